/*
 * Sets a logger's clock from the computer's local time. runClock accepts only the 'set' action,
 * removes the port option and the settings overrides, then refuses anything left over. After
 * connecting it checks canSetClock, sends the set request and waits for the answer. On success it
 * prints the local time read just before sending, not a time read back from the logger.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "families/common/local_clock.h"

namespace ardeno::cli {

int runClock(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  if (args.empty() || args[0] != "set") return fail("clock: use 'clock set --port P'", 2);
  args.erase(args.begin());
  std::string error;
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("clock set: unexpected argument '" + args.front() + "'", 2);

  LinkSession session(*settings, port);
  if (!connectAndReadSetup(session)) return 1;
  if (!session.controller().canSetClock())
    return fail("clock set: logger type " + std::to_string(session.link().loggerType) +
                " takes the computer's time with 'config write'");
  // Reset so that the outcome checks judge this request rather than the earlier setup read.
  session.link().outcome = ExchangeOutcome::Pending;
  const std::tm now = localNow();
  session.controller().setClock();
  const bool ended = waitForExchange(session, 30);
  session.controller().disconnect();
  if (!ended || session.link().outcome == ExchangeOutcome::Pending)
    return fail("clock set: the logger did not answer");
  if (session.link().outcome != ExchangeOutcome::Succeeded) return 1;
  std::printf("clock: %04d-%02d-%02d %02d:%02d:%02d\n", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
              now.tm_hour, now.tm_min, now.tm_sec);
  return 0;
}

}  // namespace ardeno::cli
