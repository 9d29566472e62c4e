#include "cli/connected_logger.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "cli/cli_settings.h"

namespace ardeno::cli {

bool connectAndReadSetup(LinkSession& session) {
  if (!session.connect()) {
    if (session.host().shownTexts().empty())
      std::fprintf(stderr, "ardeno-cli: the logger did not report ready\n");
    return false;
  }
  waitForExchange(session, 10);
  // A request that gets no answer (the input-scaling read of type 12) may still be on its way;
  // the next request must not reach the logger in the same burst.
  session.loop().runFor(std::chrono::milliseconds(150));
  if (linkLost(session)) {
    failLostLink("the configuration read");
    return false;
  }
  return true;
}

bool linkLost(LinkSession& session) {
  return !session.link().connected;
}

int failLostLink(const std::string& command) {
  return fail(command + ": the link to the logger was lost");
}

bool waitForExchange(LinkSession& session, int seconds) {
  session.loop().runFor(std::chrono::milliseconds(20));
  return session.runUntil([&session] { return session.idle(); }, std::chrono::seconds(seconds));
}

std::string lastShownText(LinkSession& session) {
  const auto& shown = session.host().shownTexts();
  if (shown.empty()) return {};
  const std::string& text = shown.back();
  const auto start = text.find_first_not_of("\r\n ");
  return start == std::string::npos ? std::string() : text.substr(start);
}

bool decodesRealtimeReadings(int loggerType) {
  constexpr int kTypes[] = {1, 7, 9, 12, 17, 19, 21};
  return std::find(std::begin(kTypes), std::end(kTypes), loggerType) != std::end(kTypes);
}

}  // namespace ardeno::cli
