/*
 * Drives a simulated Yew logger through a test stream session and checks what the link, the
 * controller and the setup pane do from end to end: connecting, changing the work state,
 * downloading raw streams, writing and reading the configuration, deleting logs and sampling in
 * realtime. Each test builds the simulated device from a settings map and connects. It then issues
 * controller or pane commands and waits with settle or the event loop. Finally it checks the
 * device's state, the link's fields and the texts that the recording host collected. The helpers
 * compare saved samples with the device's stored ones and count sent frames by command code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "families/common/log_saving.h"
#include "families/common/package_download.h"
#include "families/common/raw_stream_download.h"
#include "families/common/stream_download.h"
#include "families/setup_panes.h"
#include "families/yew/yew_pane.h"
#include "families/yew/yew_texts.h"
#include "link/frame_codec.h"
#include "link/realtime.h"
#include "logdata/derived.h"
#include "sim/yew_device.h"
#include "stream_session.h"

namespace ardeno {
namespace {

using YewSession = test::StreamSession<sim::YewDevice>;

// Builds the device from a stream device with type 7 and serial YW00000007, which the connect test
// checks. The factory returns a base pointer. The static_cast takes it to be a YewDevice, and
// release hands ownership to the new unique_ptr so only one owner frees it.
std::unique_ptr<sim::YewDevice> yewLogger(int model, std::map<std::string, std::string> settings = {}) {
  return std::unique_ptr<sim::YewDevice>(static_cast<sim::YewDevice*>(
      sim::makeYewDevice(test::streamDevice(7, model, "YW00000007", std::move(settings))).release()));
}

// Copies the stamp over its whole fixed range, so trailing characters are kept and compared too.
std::string stampText(const TimeStamp& s) {
  return std::string(s.begin(), s.end());
}

// Every saved sample against what the simulated logger holds: the time, and each reading as the
// float the program stores (a dew-point channel is computed from the first two readings).
void expectAsStored(const LogDataSet& saved, const std::vector<sim::StreamedSample>& stored) {
  // The count is asserted first, so the index loop below cannot run past either container.
  ASSERT_EQ(saved.sampleCount, stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(stampText(saved.timeStamps[i]), stored[i].stamp);
    for (std::size_t s = 0; s < stored[i].values.size(); ++s)
      ASSERT_FLOAT_EQ(saved.sampleValues[i][s], static_cast<float>(stored[i].values[s])) << "slot " << s;
    // Only a three-channel set whose third kind is the dew point gets this check, with reading 1
    // passed before reading 0.
    if (saved.channelCount == 3 && saved.channelKind[2] == kKindDewPoint) {
      ASSERT_FLOAT_EQ(saved.sampleValues[i][2],
                      computeDewPoint(saved, saved.sampleValues[i][1], saved.sampleValues[i][0]));
    }
  }
}

std::size_t sentWithCode(const sim::RecordingHost& host, std::uint8_t code) {
  std::size_t n = 0;
  for (const auto& frame : host.trace)
    if (frame.sent && frame.bytes.size() > kCommandOffset && frame.bytes[kCommandOffset] == code) ++n;
  return n;
}

// The device starts in state 1. Connecting must leave both the device and the link in state 2,
// shown as STANDBY, after sending the configuration read exactly once.
TEST(YewLink, ConnectingSetsStandbyThenReadsTheConfiguration) {
  YewSession s(yewLogger(1, {{"state", "1"}, {"name", "Freezer A"}}));
  s.link.traceEnabled = true;
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.link.loggerType, 7);
  // The work-state request (standby) goes first; its answer brings the configuration read.
  ASSERT_GE(s.host.trace.size(), 4u);
  // Frame 2 of the trace is compared byte for byte, and the logger's serial appears in it as
  // ASCII.
  EXPECT_EQ(s.host.trace[2].bytes,
            (std::vector<std::uint8_t>{0x01, 0x16, 0x7B, 0x28, 'Y',  'W',  '0',  '0',  '0',  '0', '0',
                                       '0',  '0',  '7',  0x57, 0x02, 0x5C, 0x29, 0x7D, 0x7E, 0x04}));
  EXPECT_EQ(sentWithCode(s.host, cmd::kReadConfig), 1u);
  EXPECT_EQ(s.device.yew().workState, 2);
  EXPECT_EQ(s.link.workState, 2);
  EXPECT_FALSE(s.link.freshConnection);
  EXPECT_EQ(std::string(s.config.identity.loggerName.data()), "Freezer A");
  EXPECT_EQ(std::string(s.config.identity.serialNumber.data()), "YW00000007");
  EXPECT_EQ(std::string(s.link.deviceAddress.begin(), s.link.deviceAddress.end()), "YW00000007");
  // These values come from the simulator itself, since the settings only set the state and the
  // name.
  EXPECT_EQ(s.config.samplingInterval, 10);
  EXPECT_EQ(s.config.loggingInterval, 60u);
  EXPECT_EQ(s.config.delayTime, 600);
  EXPECT_EQ(s.config.totalCapacity, 16000);
  EXPECT_EQ(s.config.highLimit[0], 300);
  EXPECT_EQ(s.config.lowLimit[1], 200);
  EXPECT_FLOAT_EQ(s.config.channelOffset[0], 0.5f);
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  EXPECT_EQ(s.host.reloadedPanes.back(), 166);
  EXPECT_EQ(s.host.statusTexts.back(), (std::pair<int, std::string>{4, "STANDBY"}));
}

// The checks tie work state 1 to LOG, 2 to STANDBY and 3 to STOP. The commands that the controller
// offers follow the state, and a command that is not offered sends nothing.
TEST(YewLink, LogStopAndStandbyChangeTheStateAndTheCommandsOffered) {
  YewSession s(yewLogger(1));
  ASSERT_TRUE(s.connect());
  EXPECT_TRUE(s.controller->canLogOrStop());
  EXPECT_FALSE(s.controller->canStandby());
  EXPECT_TRUE(s.controller->canDownload());

  s.controller->startLogging();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.yew().workState, 1);
  EXPECT_EQ(s.link.workState, 1);
  EXPECT_EQ(s.host.statusTexts.back().second, "LOG");
  EXPECT_FALSE(s.controller->canLogOrStop());
  EXPECT_TRUE(s.controller->canStandby());
  EXPECT_FALSE(s.controller->canDownload());
  // Log is not offered now: the command sends nothing.
  s.controller->stopLogging();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.yew().workState, 1);

  s.controller->standby();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.yew().workState, 2);
  EXPECT_EQ(s.host.statusTexts.back().second, "STANDBY");
  // From standby, stopLogging is offered and moves the logger to state 3.
  s.controller->stopLogging();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.yew().workState, 3);
  EXPECT_EQ(s.link.workState, 3);
  EXPECT_EQ(s.host.statusTexts.back().second, "STOP");
  // Reset is Standby's steps.
  s.controller->reset();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.yew().workState, 2);
  EXPECT_TRUE(s.controller->canLogOrStop());
}

// Each case gives a model and a comma list of read sizes in which the simulator hands over the
// stream. 333 logs come in groups of 40 with a pause between reads, so package and record edges
// fall at many offsets.
TEST(YewLink, RawStreamsOfEveryLayoutSplitInsideRecordsAcrossAMonthAndAYear) {
  struct Case {
    int model;
    const char* reads;
  };
  // Read sizes that cut package heads, records and trailers at many places.
  const Case cases[] = {{1, "700,17,333,10,1100,51"},
                        {69, "97,13,4000,2"},
                        {77, "21,5,640"},
                        {96, "1536,3,77"},
                        {97, "999,2,3,500,7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // All five models share the same first stamp, so the boundary checks below hold for every
    // layout.
    YewSession s(yewLogger(c.model, {{"logs", "333"},
                                     {"per-group", "40"},
                                     {"reads", c.reads},
                                     {"pause", "30"},
                                     {"first-time", "20251231220000"}}));
    ASSERT_TRUE(s.connect());
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    expectAsStored(*saved, s.device.storedSamples());
    EXPECT_EQ(stampText(saved->timeStamps[0]), "20251231220000");
    // The checks imply one minute per sample. Sample 120 then lies 120 × 60 s, which is two hours,
    // after the first, so the stamps between them cross the end of a month and of a year.
    EXPECT_EQ(stampText(saved->timeStamps[120]), "20260101000000");
    EXPECT_EQ(s.host.dialogTexts.back(), kSuccess);
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    // After a finished download, the link waits for no further reply and is back in standby.
    EXPECT_EQ(s.link.expectedReply, 0);
    EXPECT_EQ(s.link.workState, 2);
    EXPECT_EQ(s.host.redraws.back(), ChartTitle::FileName);
  }
}

TEST(YewLink, TheValueExamplesOfTheLoggersReachTheSavedLog) {
  {
    // Model 97, sample 3: the first reading FF FF is 6553.5.
    YewSession s(yewLogger(97, {{"logs", "8"}}));
    ASSERT_TRUE(s.connect());
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    EXPECT_FLOAT_EQ(saved->sampleValues[3][0], 6553.5f);
    EXPECT_EQ(saved->channelCount, 8u);
  }
  {
    // Model 69: FF FF 00 00 (sample 2) is -0.1, 00 00 01 00 (sample 4) is 0.0.
    YewSession s(yewLogger(69, {{"logs", "8"}}));
    ASSERT_TRUE(s.connect());
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    EXPECT_FLOAT_EQ(saved->sampleValues[2][0], -0.1f);
    EXPECT_FLOAT_EQ(saved->sampleValues[4][0], 0.0f);
  }
  {
    // Model 96, sample 34: latitude 5134.4658 and longitude -0007.4658 in degrees.
    YewSession s(yewLogger(96, {{"logs", "40"}}));
    ASSERT_TRUE(s.connect());
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    // The degrees are the digits before the minutes: 5134.4658 is 51 degrees and 34.4658 minutes.
    // That gives 51 + 34/60 + 0.4658/60, and 0.4658/60 is 4658/600000.
    EXPECT_FLOAT_EQ(saved->sampleValues[34][2], static_cast<float>(51.0 + 34.0 / 60.0 + 4658.0 / 600000.0));
    // The sign applies to the whole value after converting 0007.4658, which is 0 degrees and
    // 7.4658 minutes.
    EXPECT_FLOAT_EQ(saved->sampleValues[34][3], static_cast<float>(-(7.0 / 60.0 + 4658.0 / 600000.0)));
  }
}

TEST(YewLink, DownloadsThatDoNotEndInSuccess) {
  {
    // With zero logs the link never asks for log data, and no non-empty log folder is left behind.
    YewSession s(yewLogger(1, {{"logs", "0"}}));
    ASSERT_TRUE(s.connect());
    s.link.traceEnabled = true;
    EXPECT_EQ(s.downloadAndReadBack(), nullptr);
    EXPECT_EQ(s.host.dialogTexts.back(), "No logs.");
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_EQ(sentWithCode(s.host, cmd::kRequestLogData), 0u);
    EXPECT_FALSE(std::filesystem::exists(s.logFolder()) && !std::filesystem::is_empty(s.logFolder()));
  }
  {
    // A stream that ends inside the third record of its first package keeps the two before it and
    // says so.
    YewSession s(yewLogger(1, {{"logs", "50"}, {"stream-bytes", std::to_string(21 + 2 * 12 + 5)}}));
    ASSERT_TRUE(s.connect());
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->sampleCount, 2u);
    EXPECT_EQ(s.host.dialogTexts.back(), kStreamEndedInRecord);
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
  }
  {
    // A logger that never answers the download request is re-sent it twice, then reported.
    YewSession s(yewLogger(1, {{"silent-download", "1"}}));
    ASSERT_TRUE(s.connect());
    s.link.traceEnabled = true;
    EXPECT_EQ(s.downloadAndReadBack(), nullptr);
    // Three sends: the first request plus the two re-sends before the failure is reported.
    EXPECT_EQ(sentWithCode(s.host, cmd::kStartDownload), 3u);
    EXPECT_EQ(s.host.dialogTexts.back(), kNoDownloadReply);
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_EQ(s.link.expectedReply, 0);
  }
}

TEST(YewLink, WriteFromThePaneThenReadBack) {
  YewSession s(yewLogger(69));
  ASSERT_TRUE(s.connect());
  // The pane is loaded once with false and once with true before any values are changed.
  auto pane = makeSetupPane(kYewPaneId, *s.controller);
  ASSERT_NE(pane, nullptr);
  pane->load(false);
  pane->load(true);
  pane->valueChanged(yew_item::kName, "Blood bank 3");
  pane->valueChanged(yew_item::kLogging, "120");
  pane->valueChanged(yew_item::kLow[3], "-25");
  pane->valueChanged(yew_item::kOffset[2], "-1.5");
  pane->valueChanged(yew_item::kLcd, "Off");
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  // Writing asks for confirmation first. Then the configuration goes out in one write and the
  // clock is set with 7 bytes.
  EXPECT_EQ(s.host.questions.back(), "\r\nAre you sure to synchronize the configuration to the logger?");
  EXPECT_EQ(s.host.messageTexts().back(), "Successfully setup the logger.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  EXPECT_EQ(s.device.writes(), 1);
  EXPECT_EQ(s.device.clockSet().size(), 7u);
  EXPECT_EQ(s.device.yew().loggingInterval, 120u);
  EXPECT_EQ(s.device.yew().lcdOff, 1);
  // Block A as written: CH4 low at byte 22 of the block, the CH3 offset at 24.
  const auto& block = s.device.block();
  // Values are 16-bit two's complement, low byte first. -25 is 0xFFE7, giving E7 then FF. -1.5 is
  // stored as -15 tenths, 0xFFF1, giving F1 then FF.
  ASSERT_EQ(block.size(), 28u);
  EXPECT_EQ(block[22], 0xE7);  // -25
  EXPECT_EQ(block[23], 0xFF);
  EXPECT_EQ(block[24], 0xF1);  // -15 tenths
  EXPECT_EQ(block[25], 0xFF);

  // Reading back replaces the session's config with what the device now holds.
  pane->pressButton(kButtonRead);
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(std::string(s.config.identity.loggerName.data()), "Blood bank 3");
  EXPECT_EQ(s.config.loggingInterval, 120u);
  EXPECT_EQ(s.config.lcdOff, 1);
  // The 104-byte record of model 69 ends before CH4 low: it keeps the value written.
  EXPECT_EQ(s.config.lowLimit[3], -25);
}

// Sampling 100 against logging 1 breaks two rules at once, and the dialog lists both, numbered in
// order.
TEST(YewLink, AWriteThatBreaksARuleSendsNothing) {
  YewSession s(yewLogger(1));
  ASSERT_TRUE(s.connect());
  auto pane = makeSetupPane(kYewPaneId, *s.controller);
  pane->load(false);
  pane->load(true);
  pane->valueChanged(yew_item::kSampling, "100");
  pane->valueChanged(yew_item::kLogging, "1");
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.writes(), 0);
  EXPECT_EQ(s.host.dialogTexts.back(),
            "Configuration is invalid.\r\n1. Log interval must be more than Sampling interval."
            "\r\n2. Log interval must be between 2 and 86400.");
  // The user may say no to the question: nothing is sent either.
  pane->valueChanged(yew_item::kLogging, "600");
  s.host.okCancelAnswer = false;
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.writes(), 0);
}

TEST(YewLink, DeleteAsksThenErasesWithTheEraseCode) {
  YewSession s(yewLogger(1, {{"logs", "50"}}));
  ASSERT_TRUE(s.connect());
  // A "no" to the question leaves the logs in place, but the question is still shown.
  s.host.yesNoAnswer = false;
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.deletes(), 0);
  EXPECT_EQ(s.host.questions.back(), "Do you want to delete all logs from memory?");

  s.host.yesNoAnswer = true;
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.device.deletes(), 1);
  EXPECT_EQ(s.host.messageTexts().back(), "Succeeded to delete old logs.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  // After the erase, a download finds nothing and reports "No logs." instead of saving a file.
  EXPECT_EQ(s.downloadAndReadBack(), nullptr);
  EXPECT_EQ(s.host.dialogTexts.back(), "No logs.");
}

TEST(YewLink, RefusedAcknowledgementsShowTheirNumberedErrors) {
  // With ack-status 0 each acknowledgement is refused, and each operation reports its own error
  // number.
  YewSession s(yewLogger(1, {{"ack-status", "0"}}));
  ASSERT_TRUE(s.connect());
  // The refused standby of the connection leaves the configuration unread.
  EXPECT_EQ(s.host.messageTexts().back(), "Communication errorr, code 10.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Failed);
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.messageTexts().back(), "Communication errorr, code 11.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Failed);
}

// A sampling interval of 1 lets two readings arrive well within the 10-second wait.
TEST(YewLink, RealtimeReadingsOfEveryReplyLengthThenStandbySavesThem) {
  // 29 bytes (three channels, the third a dew point), 33 (four 16-bit), 37 (two 32-bit readings).
  for (int model : {1, 69, 96}) {
    SCOPED_TRACE(model);
    YewSession s(yewLogger(model, {{"sampling", "1"}}));
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(startRealtime(*s.controller));
    // Starting realtime puts the link in work state 4, from which standby is offered.
    EXPECT_EQ(s.link.workState, 4);
    EXPECT_TRUE(s.controller->canStandby());
    ASSERT_TRUE(s.loop.runUntil([&s] { return s.data->sampleCount >= 2; }, std::chrono::seconds(10)));
    for (std::uint32_t i = 0; i < 2; ++i) {
      const std::vector<double> sent = s.device.readings(static_cast<int>(i));
      for (std::size_t slot = 0; slot < sent.size(); ++slot)
        EXPECT_FLOAT_EQ(s.data->sampleValues[i][slot],
                        static_cast<float>(std::lround(sent[slot] * 10.0)) / 10.0f)
            << i << " " << slot;
    }
    if (model == 1) {
      EXPECT_FLOAT_EQ(s.data->sampleValues[0][2],
                      computeDewPoint(*s.data, s.data->sampleValues[0][1], s.data->sampleValues[0][0]));
    }
    // Standby ends realtime sampling and returns both the link and the device to state 2.
    s.controller->standby();
    ASSERT_TRUE(s.settle());
    EXPECT_FALSE(s.link.realtimeActive);
    EXPECT_EQ(s.link.workState, 2);
    EXPECT_EQ(s.device.yew().workState, 2);
    // The readings were saved when sampling ended.
    EXPECT_TRUE(std::filesystem::is_regular_file(s.data->currentFilePath));
  }
}

}  // namespace
}  // namespace ardeno
