/*
 * Streams live readings from a connected logger and prints each new one as a timestamp followed by
 * one value and unit per channel. The run ends on Ctrl+C or SIGTERM, a lost link, readings that
 * cannot be decoded, or, with --count, after that many readings or a silence of three sampling
 * intervals. With --save each saved log is reported through saveAndReport; a failed save is
 * recorded in a file-level flag and turns into an error exit after the logger is stopped and
 * disconnected.
 */
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "families/common/realtime_reading.h"
#include "link/realtime.h"

namespace ardeno::cli {

namespace {

// Set only by the signal handler and read by the finish test, hence sig_atomic_t.
volatile std::sig_atomic_t interrupted = 0;
// Set from the save callback handed to useRealtime, and checked once the run is over.
bool saveFailed = false;

void onInterrupt(int) {
  interrupted = 1;
}

// Saves like the desktop program and says where the log went.
bool saveAndReport(LinkController& link) {
  if (!saveRealtimeLog(link)) {
    saveFailed = true;
    return false;
  }
  std::printf("saved: %s\n", link.data().currentFilePath.c_str());
  std::fflush(stdout);
  return true;
}

void printSample(const LogDataSet& data, std::uint32_t index) {
  std::string line = shownText(stampText(data.timeStamps[index]));
  for (std::uint32_t c = 0; c < data.channelCount && c < kMaxChannels; ++c) {
    char value[48];
    // A negative decimals count is treated as 0; with 1 decimal, 23.46 prints as " 23.5", followed
    // directly by the unit.
    std::snprintf(value, sizeof value, " %.*f", std::max(0, data.channelDecimals[c]),
                  data.sampleValues[index][c]);
    line += value;
    line += shownText(data.channelUnit[c]);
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
  const bool save = takeFlag(args, "--save");
  if (!error.empty()) return fail(error, 2);
  int count = 0;
  // count stays 0 without --count, meaning an open-ended run; 0 or a negative number given is
  // refused.
  if (countText &&
      (std::from_chars(countText->data(), countText->data() + countText->size(), count).ec != std::errc() ||
       count < 1))
    return fail("realtime: --count takes a number from 1", 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("realtime: unexpected argument '" + args.front() + "'", 2);

  LinkSession session(*settings, port);
  if (!connectAndReadSetup(session)) return 1;
  LinkController& controller = session.controller();
  LinkState& link = session.link();
  LogDataSet& data = session.data();
  useRealtime(controller, save ? &saveAndReport : nullptr);
  if (!decodesRealtimeReadings(link.loggerType) || !startRealtime(controller))
    return fail("realtime: not offered for this logger");

  // Handlers are installed only after realtime started, and reset to the defaults once the loop
  // ends.
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  // A reading is a new last sample; a day change starts a new log, so the count alone can repeat.
  int printed = 0;
  std::uint32_t seenCount = 0;
  TimeStamp seenStamp{};
  auto newReading = [&] {
    if (data.sampleCount == 0) return false;
    const TimeStamp& last = data.timeStamps[data.sampleCount - 1];
    // The same count and the same last stamp mean nothing arrived since the last check.
    if (data.sampleCount == seenCount && last == seenStamp) return false;
    seenCount = data.sampleCount;
    seenStamp = last;
    return true;
  };
  auto finished = [&] {
    if (newReading()) {
      printSample(data, data.sampleCount - 1);
      ++printed;
    }
    return interrupted != 0 || !link.connected || link.realtimeUnreadableReported ||
           (count > 0 && printed >= count);
  };
  // Silence for three sampling intervals ends a counted run; an open-ended run waits for Ctrl+C.
  const auto silence = std::chrono::milliseconds(realtimeIntervalMs(session.config()) * 3LL);
  auto lastReading = std::chrono::steady_clock::now();
  bool silent = false;
  while (!finished()) {
    const int before = printed;
    session.runUntil(finished, std::chrono::milliseconds(200));
    if (printed != before) lastReading = std::chrono::steady_clock::now();
    // With a 1000 ms interval the silence limit is 3000 ms; the link runs in 200 ms slices so this
    // check happens between them.
    if (count > 0 && std::chrono::steady_clock::now() - lastReading > silence) {
      silent = true;
      break;
    }
  }
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);

  // A lost link returns before stopRealtime and disconnect are tried.
  if (!link.connected) return fail("realtime: the link to the logger was lost");
  // A counted run may fall silent before a run of unreadable answers is long enough to report.
  const bool unreadable = link.realtimeUnreadableReported || (silent && link.realtimeUnreadableTicks > 0);
  stopRealtime(controller);
  controller.disconnect();
  // Failures are checked in this order, so a failed save is reported even when the logger also
  // fell silent.
  if (saveFailed) return fail("realtime: the readings could not be saved");
  if (unreadable) return fail("realtime: the logger answers, but its readings could not be read");
  if (silent) return fail("realtime: the logger stopped answering");
  return 0;
}

}  // namespace ardeno::cli
