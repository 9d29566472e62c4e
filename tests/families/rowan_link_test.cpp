/*
 * Drives a simulated Rowan logger through a test StreamSession and checks the link from end to
 * end: connecting, streamed downloads, setup pane writes, channel-setup writes and reads, deletes,
 * refusals and realtime sampling. Each test builds the device from a map of simulation settings
 * with rowanLogger and calls connect first. It then starts a command and lets the session settle,
 * or runs its loop, before checking the session's config, settings, link state, the host's
 * recorded output and the device's record of what it received. sentCodes reads the command byte of
 * each frame the host sent, taken from a trace that is only filled when traceEnabled is set before
 * connecting.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "families/common/log_saving.h"
#include "families/common/raw_stream_download.h"
#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_family.h"
#include "families/rowan/rowan_pane.h"
#include "families/setup_panes.h"
#include "link/frame_codec.h"
#include "link/realtime.h"
#include "logdata/log_file.h"
#include "sim/rowan_device.h"
#include "stream_session.h"

namespace ardeno {
namespace {

using RowanSession = test::StreamSession<sim::RowanDevice>;

// The factory returns a generic device pointer, which is released and cast so the tests can reach
// RowanDevice members such as storedSamples; ownership moves into the new unique_ptr. Keys in the
// settings map, such as logs, reads or state, shape what the simulation does.
std::unique_ptr<sim::RowanDevice> rowanLogger(std::map<std::string, std::string> settings = {}) {
  return std::unique_ptr<sim::RowanDevice>(static_cast<sim::RowanDevice*>(
      sim::makeRowanDevice(test::streamDevice(21, 21, "RW00000021", std::move(settings))).release()));
}

// Copies every character of the fixed-size stamp, so it compares directly with the simulated
// logger's stamp text.
std::string stampText(const TimeStamp& s) {
  return std::string(s.begin(), s.end());
}

// Keeps the order the frames were sent in and skips received frames, as well as any frame too
// short to hold a byte at kCommandOffset.
std::vector<std::uint8_t> sentCodes(const sim::RecordingHost& host) {
  std::vector<std::uint8_t> codes;
  for (const auto& frame : host.trace)
    if (frame.sent && frame.bytes.size() > kCommandOffset) codes.push_back(frame.bytes[kCommandOffset]);
  return codes;
}

// Connecting with state 1 and a name must leave the link in that work state and fill both the
// configuration and the channel setup, reloading the main pane first and then the channel-setup
// pane.
TEST(RowanLink, ConnectingReadsTheConfigurationThenTheChannelSetup) {
  RowanSession s(rowanLogger({{"state", "1"}, {"name", "Pump 7"}}));
  // The trace must be on before connect, or sentCodes would find no frames.
  s.link.traceEnabled = true;
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.link.loggerType, 21);
  // The configuration reply is followed by the channel-setup read.
  EXPECT_EQ(sentCodes(s.host),
            (std::vector<std::uint8_t>{cmd::kIdentify, cmd::kReadConfig, cmd::kReadChannelSetup}));
  EXPECT_EQ(s.link.workState, 1);
  EXPECT_EQ(std::string(s.config.identity.loggerName.data()), "Pump 7");
  EXPECT_EQ(s.config.loggingInterval, 30u);
  EXPECT_EQ(s.config.totalCapacity, 20000);
  EXPECT_EQ(s.config.highLimit[0], 2000);
  EXPECT_EQ(s.config.lowLimit[1], 10);
  EXPECT_FLOAT_EQ(s.config.channelOffset[1], -0.2f);
  EXPECT_EQ(s.host.reloadedPanes, (std::vector<int>{kRowanPaneId, kChannelSetupPaneId}));
  const ChannelSetup& cs = s.config.channelSetup;
  EXPECT_EQ(cs.currentLow[0], 4);
  EXPECT_EQ(cs.displayLow[1], -20);
  EXPECT_EQ(cs.displayHigh[0], 1000);
  EXPECT_EQ(cs.workMode, 1);
  EXPECT_EQ(cs.multiplierTenThousandths, 15000);
  // The custom unit symbols are filled by the channel-setup read that follows the configuration
  // reply.
  EXPECT_EQ(s.settings.customUnitText, (std::array<std::string, 3>{"mA", "PSI", "rpm"}));
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
}

// For every read pattern the saved file must hold each stored sample with the same stamp and all
// three values. Units 1 and 3 are set on the device while unit 2 keeps PSI, so the saved units
// show each channel's own symbol.
TEST(RowanLink, RawStreamSplitInsideRecordsIsSavedWithItsCustomUnits) {
  // Read sizes that cut package heads, records and trailers at many places.
  for (const char* reads : {"700,17,333,10,1100,51", "21,5,640", "1536,3,77"}) {
    SCOPED_TRACE(reads);
    RowanSession s(rowanLogger({{"logs", "333"},
                                {"per-group", "40"},
                                {"reads", reads},
                                {"pause", "30"},
                                {"first-time", "20251231220000"},
                                {"unit1", "bar"},
                                {"unit3", "Hz"}}));
    ASSERT_TRUE(s.connect());
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    const std::vector<sim::StreamedSample> stored = s.device.storedSamples();
    ASSERT_EQ(saved->sampleCount, stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(stampText(saved->timeStamps[i]), stored[i].stamp);
      for (std::size_t v = 0; v < 3; ++v)
        ASSERT_FLOAT_EQ(saved->sampleValues[i][v], static_cast<float>(stored[i].values[v])) << v;
    }
    EXPECT_EQ(stampText(saved->timeStamps[120]), "20260101000000");
    EXPECT_EQ(saved->channelCount, 3u);
    EXPECT_EQ(saved->channelUnit[0], "bar");
    EXPECT_EQ(saved->channelUnit[1], "PSI");
    EXPECT_EQ(saved->channelLabel[2], "Hz");
    EXPECT_EQ(s.host.dialogTexts.back(), kSuccess);
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    // No reply is left pending once the stream has been saved, and the logger's work state reads 2
    // afterwards.
    EXPECT_EQ(s.link.expectedReply, 0);
    EXPECT_EQ(s.link.workState, 2);
  }
}

// A count of exactly 90 shows the stream was taken once, not doubled by the re-send armed for the
// channel-setup read.
TEST(RowanLink, ADownloadRightAfterTheChannelSetupReadIsStreamedOnce) {
  RowanSession s(rowanLogger({{"logs", "90"}, {"per-group", "40"}}));
  ASSERT_TRUE(s.connect());
  // The channel-setup read waits for its answer with a re-send armed; the download goes out at once.
  readRowanChannelSetup(*s.controller);
  const auto saved = s.downloadAndReadBack();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->sampleCount, 90u);
  EXPECT_EQ(s.host.dialogTexts.back(), kSuccess);
}

// Three ways a download ends without a whole log, each with its own dialog text, and in each case
// the dialog buttons are enabled again.
TEST(RowanLink, DownloadsThatDoNotEndInSuccess) {
  {
    RowanSession s(rowanLogger({{"logs", "0"}}));
    ASSERT_TRUE(s.connect());
    EXPECT_EQ(s.downloadAndReadBack(), nullptr);
    EXPECT_EQ(s.host.dialogTexts.back(), "No logs.");
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
  }
  {
    // A stream no longer than one package head is no log at all.
    RowanSession s(rowanLogger({{"logs", "5"}, {"stream-bytes", "21"}}));
    ASSERT_TRUE(s.connect());
    EXPECT_EQ(s.downloadAndReadBack(), nullptr);
    EXPECT_EQ(s.host.dialogTexts.back(), "No logs were found.");
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
  }
  {
    // A stream that ends inside the third record keeps the two before it and says so.
    RowanSession s(rowanLogger({{"logs", "50"}, {"stream-bytes", std::to_string(21 + 2 * 12 + 5)}}));
    ASSERT_TRUE(s.connect());
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->sampleCount, 2u);
    EXPECT_EQ(s.host.dialogTexts.back(), kStreamEndedInRecord);
  }
}

// The second value of each pair lands in the written block little-endian: high limit 950 is
// 0x03B6, sent as B6 03, and offset -1.5 goes out as -15 tenths, 0xFFF1 in two's complement, sent
// as F1 FF. Sync Time then sets a seven-byte clock, and Read brings the written values back into
// the configuration.
TEST(RowanLink, PaneWriteSyncTimeAndReadBack) {
  RowanSession s(rowanLogger());
  ASSERT_TRUE(s.connect());
  auto pane = makeSetupPane(kRowanPaneId, *s.controller);
  ASSERT_NE(pane, nullptr);
  pane->load(false);
  pane->load(true);
  pane->valueChanged(yew_item::kName, "Dosing line");
  pane->valueChanged(yew_item::kLogging, "120");
  pane->valueChanged(yew_item::kHigh[1], "950");
  pane->valueChanged(yew_item::kOffset[1], "-1.5");
  pane->pressButton(kButtonWrite);
  // Each button only starts an exchange, so its results are checked after settle succeeds.
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.dialogTexts.back(), "Success!");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  EXPECT_EQ(s.device.writes(), 1);
  EXPECT_EQ(s.device.rowan().loggingInterval, 120u);
  const auto& block = s.device.block();
  ASSERT_EQ(block.size(), 16u);
  EXPECT_EQ(block[8], 0xB6);  // 950
  EXPECT_EQ(block[9], 0x03);
  EXPECT_EQ(block[14], 0xF1);  // -15 tenths
  EXPECT_EQ(block[15], 0xFF);

  pane->pressButton(kButtonSyncTime);
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.messageTexts().back(), "Success to setup time!");
  EXPECT_EQ(s.device.clockSet().size(), 7u);

  pane->pressButton(kButtonRead);
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(std::string(s.config.identity.loggerName.data()), "Dosing line");
  EXPECT_EQ(s.config.highLimit[1], 950);
  EXPECT_FLOAT_EQ(s.config.channelOffset[1], -1.5f);
}

// Writes an edited form, checks the exact segment bytes the device received and that the channel-3
// symbol was cut to three characters, then reads back. Multiplier 0.25 becomes 2500
// ten-thousandths.
TEST(RowanLink, ChannelSetupWrittenThenReadBack) {
  RowanSession s(rowanLogger());
  ASSERT_TRUE(s.connect());
  rowan::ChannelSetupForm form = rowan::formOf(s.config.channelSetup, s.settings.customUnitText);
  form.currentLow = {"0", "4"};
  form.displayLow = {"-20", "4000"};
  form.displayHigh = {"500", "100"};
  form.unitSymbol = {"mA", "PSI", "rpm!"};
  form.workMode = 0;
  form.multiplier = "0.25";
  ASSERT_TRUE(writeRowanChannelSetup(*s.controller, form));
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.messageTexts().back(), "Succeeded to setup rowan channels setup.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  EXPECT_EQ(s.device.segments(),
            (std::vector<std::uint8_t>{0x8C, 0xD2, 0x05, 0x0B, 0x00, 0xD0, 0x21, 0x53, 0xA8, 0xB0, 0x40}));
  EXPECT_EQ(s.device.rowan().units[2], "rpm");
  EXPECT_EQ(s.device.rowan().multiplierTenThousandths, 2500);

  // Both local copies are cleared, so the read-back values can only come from the device.
  s.settings.customUnitText = {};
  s.config.channelSetup = {};
  readRowanChannelSetup(*s.controller);
  ASSERT_TRUE(s.settle());
  const ChannelSetup& cs = s.config.channelSetup;
  EXPECT_EQ(cs.currentLow, (std::array<std::int32_t, 2>{0, 4}));
  EXPECT_EQ(cs.displayLow, (std::array<std::int16_t, 2>{-20, 4000}));
  EXPECT_EQ(cs.displayHigh, (std::array<std::int16_t, 2>{500, 100}));
  EXPECT_EQ(cs.workMode, 0);
  EXPECT_EQ(cs.multiplierTenThousandths, 2500);
  EXPECT_EQ(s.settings.customUnitText, (std::array<std::string, 3>{"mA", "PSI", "rpm"}));

  // A symbol too long for the display is refused before anything is sent.
  form.unitSymbol[1] = "mbar";
  EXPECT_FALSE(writeRowanChannelSetup(*s.controller, form));
  EXPECT_EQ(s.host.dialogTexts.back(), "Error: The UNIT SYMBOL must be no more than 3 characters.");
  // The count stays at the single write made above, which proves the refused form sent nothing.
  EXPECT_EQ(s.device.channelSetupWrites(), 1);
}

// With ack-status 0 the simulated logger refuses what follows connect. The property write, the
// delete, the channel-setup write and the clock set each show a different text, word for word, and
// the write outcomes read Failed.
TEST(RowanLink, RefusalsShowTheirOwnTexts) {
  RowanSession s(rowanLogger({{"ack-status", "0"}, {"logs", "20"}}));
  ASSERT_TRUE(s.connect());
  auto pane = makeSetupPane(kRowanPaneId, *s.controller);
  pane->load(false);
  pane->load(true);
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.dialogTexts.back(), "ERROR004: Failed, please try again.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Failed);

  // Answering No to the confirmation sends no delete, so the device counts none.
  s.host.yesNoAnswer = false;
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.questions.back(), "Do you want to Delete all logs from memory?");
  EXPECT_EQ(s.device.deletes(), 0);
  s.host.yesNoAnswer = true;
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.dialogTexts.back(), "Failed, please try again.");
  EXPECT_EQ(s.device.rowan().workState, 2);

  ASSERT_TRUE(
      writeRowanChannelSetup(*s.controller, rowan::formOf(s.config.channelSetup, s.settings.customUnitText)));
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.messageTexts().back(), "Communication errorr, code 13.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Failed);

  s.controller->setClock();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.messageTexts().back(), "COMM error!");
}

// A delete that succeeds leaves the device with no logs, so the next download ends with No logs.
TEST(RowanLink, DeleteErasesTheLogs) {
  RowanSession s(rowanLogger({{"logs", "20"}}));
  ASSERT_TRUE(s.connect());
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.deletes(), 1);
  EXPECT_EQ(s.host.dialogTexts.back(), "Success.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  EXPECT_EQ(s.downloadAndReadBack(), nullptr);
  EXPECT_EQ(s.host.dialogTexts.back(), "No logs.");
}

// For each of the three work states, connecting shows the state's name in status field 4 and
// offers every command. While realtime runs, download, delete, property and clock commands are
// withheld, and neither realtime nor a later download changes the work state the logger reported.
TEST(RowanLink, EveryCommandIsOfferedInEachWorkStateAndLeavesTheStateAsTheLoggerReported) {
  const std::pair<std::uint8_t, const char*> states[] = {{1, "LOG"}, {2, "STANDBY"}, {3, "STOP"}};
  for (const auto& [state, shown] : states) {
    SCOPED_TRACE(shown);
    RowanSession s(rowanLogger({{"state", std::to_string(state)}, {"sampling", "1"}, {"logs", "30"}}));
    ASSERT_TRUE(s.connect());
    EXPECT_EQ(s.link.workState, state);
    ASSERT_FALSE(s.host.statusTexts.empty());
    EXPECT_EQ(s.host.statusTexts.back(), (std::pair<int, std::string>{4, shown}));
    LinkController& c = *s.controller;
    EXPECT_TRUE(c.canDownload() && c.canDelete() && c.canProperty() && c.canStartRealtime() && c.canSetClock());

    ASSERT_TRUE(startRealtime(c));
    EXPECT_FALSE(c.canDownload() || c.canDelete() || c.canProperty() || c.canSetClock());
    // Waits up to ten seconds for the first realtime sample before stopping.
    ASSERT_TRUE(s.loop.runUntil([&s] { return s.data->sampleCount >= 1; }, std::chrono::seconds(10)));
    stopRealtime(c);
    EXPECT_EQ(s.link.workState, state);

    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->sampleCount, 30u);
    EXPECT_EQ(s.link.workState, state);
  }
}

// Takes at least two realtime samples, then checks that the last sample's two values come from the
// last reply's readings at bytes 17 and 21. It also checks that stopping wrote a log file that
// reads back with two channels.
TEST(RowanLink, RealtimeReadingsThenStopSavesThem) {
  RowanSession s(rowanLogger({{"sampling", "1"}}));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(startRealtime(*s.controller));
  ASSERT_TRUE(s.loop.runUntil([&s] { return s.data->sampleCount >= 2; }, std::chrono::seconds(10)));
  stopRealtime(*s.controller);
  // The last reply's readings, as the logger laid them out, are those of the last sample.
  const std::vector<std::uint8_t>& reply = s.device.lastRealtimeReply();
  ASSERT_EQ(reply.size(), 29u);
  const std::uint32_t last = s.data->sampleCount - 1;
  // Reads a signed little-endian 16-bit value from bytes i and i + 1 and scales it to tenths;
  // bytes D2 04 give 1234, which is 123.4.
  auto at = [&reply](std::size_t i) {
    return static_cast<float>(static_cast<std::int16_t>(reply[i] | reply[i + 1] << 8)) / 10.0f;
  };
  EXPECT_FLOAT_EQ(s.data->sampleValues[last][0], at(17));
  EXPECT_FLOAT_EQ(s.data->sampleValues[last][1], at(21));
  EXPECT_FLOAT_EQ(s.data->sampleValues[0][0], static_cast<float>(s.device.storedSamples().at(0).values[0]));
  // The reading ends on the check byte where value 3 would: the log has no channel 3.
  EXPECT_EQ(s.data->channelCount, 2u);
  // Stopping realtime leaves the samples in the file at currentFilePath, which readLogFile must
  // parse with the same settings.
  ASSERT_TRUE(std::filesystem::is_regular_file(s.data->currentFilePath));
  LogDataSet saved;
  ASSERT_TRUE(readLogFile(saved, s.settings, s.data->currentFilePath).ok());
  EXPECT_EQ(saved.channelCount, 2u);
}

}  // namespace
}  // namespace ardeno
