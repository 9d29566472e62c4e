#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "families/common/log_saving.h"
#include "link/frame_codec.h"

namespace ardeno::cli {

namespace {

void sendReading(LinkController& link) {
  buildRealtimeFrame(link.link());
  link.sendFrame();
}

void printSample(const LogDataSet& data, std::uint32_t index) {
  std::string line(data.timeStamps[index].begin(), data.timeStamps[index].end());
  for (std::uint32_t c = 0; c < data.channelCount && c < kMaxChannels; ++c) {
    char value[48];
    std::snprintf(value, sizeof value, " %.*f", std::max(0, data.channelDecimals[c]),
                  data.sampleValues[index][c]);
    line += value;
    line += data.channelUnit[c];
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int runRealtime(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const auto port = takePortOption(args, error);
  const auto countText = takeOption(args, "--count", error);
  if (!error.empty()) return fail(error, 2);
  int count = 0;
  if (!countText ||
      std::from_chars(countText->data(), countText->data() + countText->size(), count).ec != std::errc() ||
      count < 1)
    return fail("realtime: --count N (N from 1) is required", 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("realtime: unexpected argument '" + args.front() + "'", 2);

  LinkSession session(*settings, port);
  if (!connectAndReadSetup(session)) return 1;
  LinkController& controller = session.controller();
  LinkState& link = session.link();
  LogDataSet& data = session.data();
  if (!controller.canStartRealtime() || !isPacketLogger(link.loggerType))
    return fail("realtime: not offered for this logger");
  const int intervalMs = std::max(1, static_cast<int>(session.config().samplingInterval)) * 1000;

  // One reading per sampling interval, each appended by the family's reply handler; a new day
  // starts a new data set (the previous one is saved), so readings are counted, not samples.
  controller.setRealtimeHooks({&sendReading, nullptr});
  controller.startLoggerLog();
  link.realtimeActive = true;
  link.workState = kWorkStateRealtime;
  sendReading(controller);
  session.loop().start(TimerId::Realtime, intervalMs);
  int printed = 0;
  std::uint32_t seen = 0;
  const auto limit = std::chrono::milliseconds(static_cast<long long>(intervalMs) * (count + 2));
  session.runUntil(
      [&] {
        if (data.sampleCount != seen) {
          seen = data.sampleCount;
          if (seen > 0) printSample(data, seen - 1);
          ++printed;
        }
        return printed >= count;
      },
      limit);
  session.loop().stop(TimerId::Realtime);
  link.realtimeActive = false;
  link.workState = kWorkStateIdle;
  if (data.sampleCount > 0 &&
      saveDownloadedLog({data, session.settings(), session.host(), link.progressText, false}))
    std::printf("saved: %s\n", data.currentFilePath.c_str());
  controller.disconnect();
  if (printed < count) return fail("realtime: the logger stopped answering");
  return 0;
}

}  // namespace ardeno::cli
