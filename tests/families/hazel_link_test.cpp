/*
 * Drives the Hazel family end to end against a simulated HazelDevice through test::StreamSession.
 * Each test builds a device from string settings, connects, and then downloads, writes through the
 * setup pane, or sends a delete or clock command. It then checks the log read back from disk, the
 * dialog and message texts, the link state and what the device itself received. Downloads are
 * compared sample by sample with the device's stored samples. Panes are always loaded with
 * load(false) and then load(true) before values are changed or a button is pressed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "families/common/segment_stream_decoder.h"
#include "families/common/stream_download.h"
#include "families/hazel/hazel_pane.h"
#include "families/hazel/hazel_texts.h"
#include "families/setup_panes.h"
#include "logdata/derived.h"
#include "sim/hazel_device.h"
#include "stream_session.h"

namespace ardeno {
namespace {

using HazelSession = test::StreamSession<sim::HazelDevice>;

// Builds the device through makeHazelDevice and takes it back as a HazelDevice so tests can reach
// its Hazel-only state. release() hands the one object over to the new unique_ptr, so it is
// deleted once. An empty settings map leaves every simulator option at its default.
std::unique_ptr<sim::HazelDevice> hazelLogger(int type, int model,
                                              std::map<std::string, std::string> settings = {}) {
  return std::unique_ptr<sim::HazelDevice>(static_cast<sim::HazelDevice*>(
      sim::makeHazelDevice(test::streamDevice(type, model, "HZ00000001", std::move(settings))).release()));
}

// back() on an empty vector is undefined, so callers use this only after an exchange that has
// opened or updated the dialog.
const std::string& lastDialogText(const sim::RecordingHost& host) {
  return host.dialogTexts.back();
}

TEST(HazelLink, Type2PackageStreamOverManyReadsGivesEverySampleWithDewPoint) {
  // Model 13: temperature, humidity and their dew point; 250 records in packages of 40, read in
  // pieces of many sizes with pauses between them, across midnight and the end of January.
  HazelSession s(hazelLogger(2, 13, {{"logs", "250"}, {"per-group", "40"}, {"reads", "700,333,10,1100,51"}}));
  // Connect must succeed before anything else: the download and every later check read state
  // filled in by the identification and configuration replies.
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.link.loggerType, 2);
  const auto saved = s.downloadAndReadBack();
  ASSERT_NE(saved, nullptr);
  // Compares every saved sample with the device's stored ones for two measured channels, with
  // computeDewPoint supplied to check the derived third value.
  test::expectSamplesAsStored(*saved, s.device.storedSamples(), 2, true, &computeDewPoint);
  // Time stamps are 14 digits: year, month, day, hour, minute, second. The first sample at
  // 2026-01-31 23:30:00 makes the later ones cross midnight and the end of January.
  EXPECT_EQ(std::string(saved->timeStamps[0].begin(), saved->timeStamps[0].end()), "20260131233000");
  EXPECT_EQ(lastDialogText(s.host), kSucceededAll);
  EXPECT_TRUE(s.host.dialogButtonsEnabled);
  // No reply is still awaited once the download has ended, so the next request is not mistaken for
  // a late answer.
  EXPECT_EQ(s.link.expectedReply, 0);
  EXPECT_GE(s.host.fileListRefreshes, 1);
  ASSERT_FALSE(s.host.redraws.empty());
  EXPECT_TRUE(std::filesystem::exists(s.data->currentFilePath));
}

TEST(HazelLink, FahrenheitLoggerHasAFahrenheitFirstChannelAndItsDewPoint) {
  HazelSession s(hazelLogger(2, 13, {{"logs", "60"}, {"unit", "0"}}));
  ASSERT_TRUE(s.connect());
  // Setting "unit" to 0 makes the first channel Fahrenheit in the identity and leaves 0 in
  // temperatureUnit, and both carry over into the saved log.
  EXPECT_EQ(s.config.identity.channelKind[0], kKindFahrenheit);
  EXPECT_EQ(s.config.temperatureUnit, 0);
  const auto saved = s.downloadAndReadBack();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->channelKind[0], kKindFahrenheit);
  test::expectSamplesAsStored(*saved, s.device.storedSamples(), 2, true, &computeDewPoint);
  // The dew point is worked out in Fahrenheit: about 21.5 F at 55 % is far below freezing, so the
  // dew point lies below the reading, in the same unit.
  EXPECT_LT(saved->sampleValues[0][2], saved->sampleValues[0][0]);
}

TEST(HazelLink, Type3SegmentStreamWithAnImpossibleStartTime) {
  // Model 37: three channels; segments of 50 samples, the third of which starts in month 0.
  HazelSession s(hazelLogger(3, 37, {{"logs", "200"}, {"per-group", "50"}, {"bad-time", "3"}}));
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.link.loggerType, 3);
  const auto saved = s.downloadAndReadBack();
  ASSERT_NE(saved, nullptr);
  // With segments of 50 samples, the third segment ("bad-time" 3) begins at sample index 100,
  // which is why that index is checked below.
  test::expectSamplesAsStored(*saved, s.device.storedSamples(), 2, true, &computeDewPoint);
  // Exactly one message is shown for the impossible time, and it does not stop the download.
  EXPECT_EQ(s.host.messageTexts(), std::vector<std::string>{kInvalidLogTime});
  // The segment's first sample too is timed from the fallback.
  EXPECT_EQ(std::string(saved->timeStamps[100].begin(), saved->timeStamps[100].end()), "20100101000000");
}

TEST(HazelLink, Type3OneChannelSegmentsCrossMidnightAndTheMonthEnd) {
  HazelSession s(
      hazelLogger(3, 38, {{"logs", "120"}, {"per-group", "30"}, {"first-time", "20240229234000"}}));
  ASSERT_TRUE(s.connect());
  const auto saved = s.downloadAndReadBack();
  ASSERT_NE(saved, nullptr);
  // Model 38 has one channel and no derived dew point, hence 1 and false.
  test::expectSamplesAsStored(*saved, s.device.storedSamples(), 1, false, &computeDewPoint);
  // Sample 20 lands on 2024-03-01 00:00:00, 20 minutes after the 23:40 start. Because 2024 is a
  // leap year, the day after 29 February is 1 March.
  EXPECT_EQ(std::string(saved->timeStamps[20].begin(), saved->timeStamps[20].end()), "20240301000000");
}

TEST(HazelLink, EmptyLoggers) {
  {
    HazelSession s(hazelLogger(2, 1, {{"logs", "0"}}));
    ASSERT_TRUE(s.connect());
    // A logger with no logs gives no saved log, so downloadAndReadBack returns null.
    EXPECT_EQ(s.downloadAndReadBack(), nullptr);
    // Type 2 ends with the plain text. Type 3, below, ends with kNoLogsFinal instead.
    EXPECT_EQ(lastDialogText(s.host), "No logs were found.");
  }
  {
    // Type 3 takes its 21 bytes for a stream; it holds no segment.
    HazelSession s(hazelLogger(3, 38, {{"logs", "0"}}));
    ASSERT_TRUE(s.connect());
    EXPECT_EQ(s.downloadAndReadBack(), nullptr);
    EXPECT_EQ(lastDialogText(s.host), kNoLogsFinal);
    // Nothing may be written for an empty logger: the log folder is either never created or left
    // empty.
    EXPECT_TRUE(!std::filesystem::exists(s.logFolder()) || std::filesystem::is_empty(s.logFolder()));
  }
}

TEST(HazelLink, SilentLoggerGetsTwoResendsThenNoLogsWereFound) {
  HazelSession s(hazelLogger(3, 38, {{"silent-download", "1"}}));
  ASSERT_TRUE(s.connect());
  // Tracing is switched on only after connect, so the count below sees the download frames alone.
  s.link.traceEnabled = true;
  EXPECT_EQ(s.downloadAndReadBack(), nullptr);
  int downloads = 0;
  for (const auto& frame : s.host.trace)
    if (frame.sent && frame.bytes.size() == 20 && frame.bytes[14] == 0x57) ++downloads;
  // Three requests are the first one plus the two re-sends. After them the link gives up with "No
  // logs were found." and unlocks the dialog buttons.
  EXPECT_EQ(downloads, 3);
  EXPECT_EQ(lastDialogText(s.host), "No logs were found.");
  EXPECT_TRUE(s.host.dialogButtonsEnabled);
}

TEST(HazelLink, StreamLongerThanTheBufferIsCutAndSaved) {
  // 600000 four-byte samples: about 2.4 MB, sent without pauses.
  HazelSession s(
      hazelLogger(3, 38, {{"logs", "600000"}, {"per-group", "250"}, {"pause", "0"}, {"reads", "4096"}}));
  ASSERT_TRUE(s.connect());
  // About 2.4 MB (600000 samples of 4 bytes) takes longer than the default wait, so a 120 s limit
  // is passed.
  const auto saved = s.downloadAndReadBack(std::chrono::seconds(120));
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(s.link.downloadCut);
  // Reception stops exactly at the download buffer's size, downloadCut records the cut, and the
  // log keeps kMaxSamples samples.
  EXPECT_EQ(s.link.receivedTotal, static_cast<int>(kDownloadBufferSize));
  EXPECT_EQ(lastDialogText(s.host), kStreamCut);
  EXPECT_EQ(saved->sampleCount, kMaxSamples);
  const auto stored = s.device.storedSamples();
  // Spot checks the first sample, one in the middle and the last one kept. Each must have its
  // stored stamp, and channel 0 must equal the raw value divided by 10.
  for (std::size_t i : {std::size_t{0}, std::size_t{1234}, std::size_t{kMaxSamples - 1}}) {
    EXPECT_EQ(std::string(saved->timeStamps[i].begin(), saved->timeStamps[i].end()), stored[i].stamp);
    EXPECT_FLOAT_EQ(saved->sampleValues[i][0], static_cast<float>(stored[i].raw[0]) / 10.0f);
  }
}

TEST(HazelLink, ConnectShowsThePaneWithTheReadValues) {
  HazelSession s(hazelLogger(2, 13, {{"sampling", "15"}, {"start-mode", "2"}, {"start-value", "170000"}}));
  ASSERT_TRUE(s.connect());
  // Connect shows exactly one pane, the Hazel one.
  EXPECT_EQ(s.host.shownPanes, std::vector<int>{kHazelPaneId});
  auto pane = makeSetupPane(kHazelPaneId, *s.controller);
  pane->load(false);
  pane->load(true);
  EXPECT_EQ(pane->value(hazel_item::kName), "Freezer 2");
  EXPECT_EQ(pane->value(hazel_item::kSerial), "HZ00000001");
  EXPECT_EQ(pane->value(hazel_item::kModel), "TH-02B");
  EXPECT_EQ(pane->value(hazel_item::kSampling), "15");  // from the separate interval read
  EXPECT_EQ(pane->value(hazel_item::kLogging), "60");
  EXPECT_EQ(pane->value(hazel_item::kTotal), "32000");
  // Start mode 2 from the device appears as kTimingToStart, with its start time shown and the
  // delay field hidden.
  EXPECT_EQ(pane->value(hazel_item::kStartMode), kTimingToStart);
  EXPECT_EQ(pane->value(hazel_item::kStartTime), "170000");
  EXPECT_TRUE(pane->findItem(hazel_item::kDelay)->hidden);
  // The name, serial, model, logging interval, total and limits are the simulator's defaults; only
  // sampling and the start fields come from this test's settings.
  EXPECT_EQ(pane->value(hazel_item::kHigh[0]), "30");  // from the 51-byte identification
  EXPECT_EQ(pane->value(hazel_item::kLow[0]), "-10");
  EXPECT_EQ(pane->value(hazel_item::kOffset[1]), "-1.0");
}

// The chained write of type 2 as the logger sees it, byte for byte, with the computer's clock held
// at 2026-02-28 23:59:58.
TEST(HazelLink, Type2WriteChainsIntervalAndClock) {
  HazelSession s(hazelLogger(2, 13));
  ASSERT_TRUE(s.connect());
  // Fixes the computer's clock so the clock frame is the same on every run. tm_year counts years
  // from 1900 (126 is 2026) and tm_mon starts at 0 (1 is February).
  setLocalClock([] {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 1;
    t.tm_mday = 28;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    return t;
  });
  auto pane = makeSetupPane(kHazelPaneId, *s.controller);
  pane->load(false);
  pane->load(true);
  pane->valueChanged(hazel_item::kSampling, "10");
  pane->valueChanged(hazel_item::kStartMode, kDelayToStart);
  pane->valueChanged(hazel_item::kDelay, "600");
  // The trace is enabled and cleared right before the button press, so only frames of the write
  // chain are compared.
  s.link.traceEnabled = true;
  s.host.trace.clear();
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  std::vector<std::vector<std::uint8_t>> sent;
  for (const auto& frame : s.host.trace)
    if (frame.sent) sent.push_back(frame.bytes);
  // Three frames in order: the configuration, then the separate interval write, then the clock.
  const std::vector<std::vector<std::uint8_t>> expected = {
      {0x01, 0x16, 0x7B, 0x28, 0x48, 0x5A, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x31, 0x55, 0x01, 0x46,
       0x72, 0x65, 0x65, 0x7A, 0x65, 0x72, 0x20, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x05, 0x00, 0xF6, 0xFF, 0x00, 0x00, 0x01,
       0x1E, 0xF6, 0x50, 0x0A, 0x01, 0x58, 0x02, 0x00, 0x00, 0xD4, 0x29, 0x7D, 0x7E, 0x04},
      {0x01, 0x16, 0x7B, 0x28, 0x48, 0x5A, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
       0x31, 0x5D, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x45, 0x29, 0x7D, 0x7E, 0x04},
      {0x01, 0x16, 0x7B, 0x28, 0x48, 0x5A, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x31,
       0x5B, 0x01, 0x58, 0x59, 0x23, 0x28, 0x02, 0x20, 0x26, 0x47, 0x29, 0x7D, 0x7E, 0x04},
  };
  EXPECT_EQ(sent, expected);
  // The write asks exactly one question before it sends anything.
  EXPECT_EQ(s.host.questions, std::vector<std::string>{hazel_text::kWriteQuestion});
  ASSERT_FALSE(s.host.messages.empty());
  EXPECT_EQ(s.host.messages.back().text, hazel_text::kAllSynchronized);
  EXPECT_EQ(s.host.messages.back().icon, MessageIcon::Information);
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  EXPECT_EQ(s.device.hazel().samplingInterval, 10);
  EXPECT_EQ(s.device.hazel().startValue, 600);
  // The clock the device stored is the seven bytes carried in the third frame.
  EXPECT_EQ(s.device.clockSet(), (std::vector<std::uint8_t>{0x58, 0x59, 0x23, 0x28, 0x02, 0x20, 0x26}));
}

TEST(HazelLink, Type2RefusedWriteEndsTheChainWithCommError) {
  // "ack-status" 0 makes the device refuse.
  HazelSession s(hazelLogger(2, 1, {{"ack-status", "0"}}));
  ASSERT_TRUE(s.connect());
  auto pane = makeSetupPane(kHazelPaneId, *s.controller);
  pane->load(false);
  pane->load(true);
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  ASSERT_FALSE(s.host.messages.empty());
  EXPECT_EQ(s.host.messages.back().text, hazel_text::kCommError);
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Failed);
  // The refusal of the first write ends the chain, so the clock step is never sent.
  EXPECT_TRUE(s.device.clockSet().empty());
}

TEST(HazelLink, Type3WriteOffersTheDeleteAndDeletes) {
  HazelSession s(hazelLogger(3, 37));
  ASSERT_TRUE(s.connect());
  auto pane = makeSetupPane(kHazelPaneId, *s.controller);
  pane->load(false);
  pane->load(true);
  // Type 3 learns neither limits nor sampling interval from the logger; they come from the pane.
  pane->valueChanged(hazel_item::kSampling, "10");
  pane->valueChanged(hazel_item::kHigh[0], "30");
  pane->valueChanged(hazel_item::kLow[0], "-10");
  pane->valueChanged(hazel_item::kHigh[1], "80");
  pane->valueChanged(hazel_item::kLow[1], "20");
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  // Three questions in this order: write, then whether to delete after writing, then the delete
  // confirmation. The single delete on the device shows that the chain went through to the end.
  EXPECT_EQ(s.host.questions,
            (std::vector<std::string>{hazel_text::kWriteQuestion, hazel_text::kWrittenAskDelete,
                                      "Do you want to Delete all logs from memory?"}));
  EXPECT_EQ(s.device.deletes(), 1);
  ASSERT_FALSE(s.host.messages.empty());
  EXPECT_EQ(s.host.messages.back().text, hazel_text::kDeleted3);
}

TEST(HazelLink, DeleteAndClockAcknowledgements) {
  struct Case {
    int type;
    const char* status;
    bool clock;
    const char* text;
  };
  // Each case is a type, the device's acknowledgement status, a clock set or a delete, and the
  // text expected last. Type 2 reports every refusal with kCommError, while type 3 has its own
  // delete and clock error texts.
  const Case cases[] = {
      {2, "1", false, hazel_text::kDeleted2}, {2, "0", false, hazel_text::kCommError},
      {3, "1", false, hazel_text::kDeleted3}, {3, "0", false, hazel_text::kDeleteError3},
      {3, "1", true, hazel_text::kClockSet},  {3, "0", true, hazel_text::kClockError3},
      {2, "1", true, hazel_text::kClockSet},  {2, "0", true, hazel_text::kCommError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.clock ? " clock " : " delete ") + c.status);
    // Each case gets a fresh session; model 1 is used for type 2 and model 38 for type 3.
    HazelSession s(hazelLogger(c.type, c.type == 2 ? 1 : 38, {{"ack-status", c.status}}));
    ASSERT_TRUE(s.connect());
    if (c.clock) {
      s.controller->setClock();
    } else {
      s.controller->deleteLogs();
    }
    ASSERT_TRUE(s.settle());
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.back().text, c.text);
    // The outcome is Succeeded only when the device acknowledges with "1".
    EXPECT_EQ(s.link.outcome,
              std::string(c.status) == "1" ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed);
  }
}

}  // namespace
}  // namespace ardeno
