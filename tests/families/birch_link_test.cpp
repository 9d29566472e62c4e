/*
 * Drives simulated Birch loggers (logger type 19) end to end through a test session: connect,
 * downloads from package and streaming models, manual logs, delete, realtime logging and a
 * configuration write from the properties pane. Each test builds a device with birchLogger or
 * silentAtDownload, connects, starts a controller action, settles the session and then checks what
 * the host recorded (dialog texts, questions, sent frames) and what landed in the log folder,
 * reading saved files back with readLogFile. Tests that expect nothing saved accept an absent
 * folder as well as an empty one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "alder_session.h"
#include "families/birch/birch_family.h"
#include "families/birch/birch_pane.h"
#include "families/common/log_saving.h"
#include "families/common/package_download.h"
#include "link/frame_codec.h"
#include "link/model_catalogue.h"
#include "logdata/log_file.h"
#include "sim/alder_device.h"
#include "sim/birch_device.h"
#include "stream_session.h"

namespace ardeno {
namespace {

using test::AlderSession;

// Every test logger is type 19 with the same serial; only the model code and the simulator options
// differ. The model text is written into the caller's options before the device is built, so it
// always overrides whatever the caller passed.
std::unique_ptr<sim::BirchDevice> birchLogger(int model, sim::AlderOptions alder = {}) {
  sim::DeviceOptions d;
  d.loggerType = 19;
  d.modelCode = model;
  d.serial = "BI00000064";
  alder.modelText = "CO2-PPM";
  return std::make_unique<sim::BirchDevice>(d, alder);
}

// A logger that answers identification and the configuration read, then nothing.
std::unique_ptr<sim::BirchDevice> silentAtDownload(int model, const sim::AlderOptions& alder) {
  // Copies the normal logger's options so only the fault differs; faultFrom is 3 so that, as the
  // comment above says, identification and the configuration read are still answered.
  sim::DeviceOptions d = birchLogger(model, alder)->options();
  d.fault = sim::Fault::Silent;
  d.faultFrom = 3;
  return std::make_unique<sim::BirchDevice>(d, alder);
}

using BirchStreamSession = test::StreamSession<sim::BirchDevice>;

// Keeps only the frames the program sent, in order, dropping the logger's replies; the frame
// checks below count and index into this list.
std::vector<std::vector<std::uint8_t>> sentFrames(const sim::RecordingHost& host) {
  std::vector<std::vector<std::uint8_t>> sent;
  for (const auto& frame : host.trace)
    if (frame.sent) sent.push_back(frame.bytes);
  return sent;
}

// Returns an empty string when no dialog text was shown, so comparisons fail cleanly instead of
// reading back() of an empty vector.
std::string lastDialogText(const AlderSession& s) {
  return s.host.dialogTexts.empty() ? std::string() : s.host.dialogTexts.back();
}

// A folder that was never created counts as no files, which is how the no-download tests expect
// nothing saved.
std::vector<std::string> logFiles(const AlderSession& s) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(s.logFolder())) return names;
  for (const auto& entry : std::filesystem::directory_iterator(s.logFolder()))
    names.push_back(entry.path().filename().string());
  return names;
}

// With 175 logs and 40 records per package the logger sends five packages, the last holding 15
// records; every case must still save all 175 samples.
TEST(BirchLink, WidePackageDownloadSavesEveryConcentrationSample) {
  struct Case {
    int model;
    int values;  // value slots the records carry
    int splitAt;
  };
  // Model 129 carries no value slots, so all of its saved channels are expected to read zero; only
  // the model 64 case sets splitAt.
  for (const Case c : {Case{57, 4, 0}, Case{64, 3, 33}, Case{128, 3, 0}, Case{129, 0, 0}}) {
    SCOPED_TRACE(c.model);
    sim::AlderOptions alder;
    alder.autoLogs = 175;
    alder.recordsPerPackage = 40;
    alder.splitAt = c.splitAt;
    AlderSession s(birchLogger(c.model, alder));
    ASSERT_TRUE(s.connect());
    ASSERT_EQ(s.link.loggerType, 19);
    // Connecting a type 19 logger reloads the Birch pane and no other.
    EXPECT_EQ(s.host.reloadedPanes, std::vector<int>{kBirchPaneId});
    s.controller->download();
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
    const auto files = logFiles(s);
    ASSERT_EQ(files.size(), 1u);
    auto saved = std::make_unique<LogDataSet>();
    ASSERT_TRUE(readLogFile(*saved, s.settings, s.logFolder() + "/" + files[0]).ok());
    ASSERT_EQ(saved->sampleCount, 175u);
    // Each stamp must equal the simulator's record time for the same index, so a dropped or
    // repeated record shifts every later stamp and fails here.
    for (std::uint32_t i = 0; i < saved->sampleCount; ++i) {
      ASSERT_EQ(stampText(saved->timeStamps[i]), sim::alderRecordTime(alder, static_cast<int>(i))) << i;
      // The file keeps the logger's channels (model 128 has one).
      for (int j = 0; j < static_cast<int>(saved->channelCount); ++j)
        ASSERT_FLOAT_EQ(saved->sampleValues[i][j],
                        j < c.values ? sim::birchValue(static_cast<int>(i), j) : 0.0f)
            << i << "/" << j;
    }
  }
}

// Models 70, 71 and 72 stream their memory. The simulated logger cuts its stream into reads of
// 700, 333, 10 and 1100 bytes, which fall inside package heads and 14-byte records.
TEST(BirchLink, StreamingModelsSaveEveryRecordAsStored) {
  struct Case {
    int model;
    int logs;
    int perPackage;
  };
  // 333 logs at 40 per package give 9 packages, 230 at 100 give 3, and 97 at 255 give one, so the
  // last package is partial in every case.
  for (const Case c : {Case{70, 333, 40}, Case{71, 230, 100}, Case{72, 97, 255}}) {
    SCOPED_TRACE(c.model);
    sim::AlderOptions alder;
    alder.autoLogs = c.logs;
    alder.recordsPerPackage = c.perPackage;
    BirchStreamSession s(birchLogger(c.model, alder));
    ASSERT_TRUE(s.connect());
    ASSERT_EQ(s.link.loggerType, 19);
    // Turned on before the download so the frames it sends are in host.trace for sentFrames below.
    s.link.traceEnabled = true;
    const auto saved = s.downloadAndReadBack();
    ASSERT_NE(saved, nullptr);

    // The device's own list of stored samples is the reference for count, stamps and the three
    // values.
    const std::vector<sim::StreamedSample> stored = s.device.storedSamples();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(c.logs));
    ASSERT_EQ(saved->sampleCount, stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(stampText(saved->timeStamps[i]), stored[i].stamp);
      for (std::size_t v = 0; v < 3; ++v)
        ASSERT_FLOAT_EQ(saved->sampleValues[i][v], static_cast<float>(stored[i].values[v])) << "slot " << v;
    }
    // The saved channel kinds must equal the first three kinds of the catalogue entry for this
    // model code.
    const ModelEntry entry = lookupModel(c.model, 22, false);
    EXPECT_EQ(saved->channelCount, 3u);
    for (std::size_t ch = 0; ch < 3; ++ch) EXPECT_EQ(saved->channelKind[ch], entry.kinds[ch]) << ch;

    // The download request, then the send-stream request; never the package request.
    const auto sent = sentFrames(s.host);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), kPlainFrameLength);
    EXPECT_EQ(sent[0][kCommandOffset], cmd::kStartDownload);
    EXPECT_EQ(sent[1].size(), kPlainFrameLength + 1);
    EXPECT_EQ(sent[1][kCommandOffset], cmd::kRequestLogData);
    EXPECT_EQ(sent[1][kParameterOffset], 1);

    EXPECT_EQ(s.host.dialogTexts.front(), "Begin to download logs from the logger. Please wait...");
    EXPECT_NE(std::find(s.host.dialogTexts.begin(), s.host.dialogTexts.end(), "\r\nDownloading......"),
              s.host.dialogTexts.end());
    // The count shown last is the whole stream: a 26-byte frame around every package's records.
    const int packages = (c.logs + c.perPackage - 1) / c.perPackage;
    const std::string counted =
        "Downloading data: " + std::to_string(26 * packages + 14 * c.logs) + " bytes ...";
    // The byte count is shown repeatedly during the stream, so the search runs from the end to
    // find the last one.
    const auto lastCount =
        std::find_if(s.host.dialogTexts.rbegin(), s.host.dialogTexts.rend(),
                     [](const std::string& t) { return t.rfind("Downloading data: ", 0) == 0; });
    ASSERT_NE(lastCount, s.host.dialogTexts.rend());
    EXPECT_EQ(*lastCount, counted);
    EXPECT_EQ(s.host.dialogTexts.back(), kSuccess);
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_EQ(s.link.expectedReply, 0);
    EXPECT_EQ(s.link.workState, 2);
  }
}

// A streaming model that holds no logs says so, one that answers with another status fails, and one
// that never answers is asked three times.
TEST(BirchLink, AStreamingModelWithoutLogsOrAnswerSavesNothing) {
  struct Case {
    int logs;
    std::uint8_t status;  // of the download answer while the logger holds logs
    bool silent;
    const char* text;
    std::size_t requests;  // download requests sent, re-sends included
  };
  // An empty logger and one answering with status 2 each get a single download request; the silent
  // logger gets the first request plus two re-sends before the no-reply text.
  const Case cases[] = {
      {0, 1, false, "No logs.", 1}, {50, 2, false, "\r\nFailed.", 1}, {50, 1, true, kNoDownloadReply, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sim::AlderOptions alder;
    alder.autoLogs = c.logs;
    alder.ackStatus = c.status;
    // Model 71 is one of the streaming models; the silent variant answers the connect but never
    // the download.
    BirchStreamSession s(c.silent ? silentAtDownload(71, alder) : birchLogger(71, alder));
    ASSERT_TRUE(s.connect());
    s.link.traceEnabled = true;
    // A null result means nothing was saved, which every case here expects.
    EXPECT_EQ(s.downloadAndReadBack(), nullptr);
    EXPECT_EQ(s.host.dialogTexts.back(), c.text);
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_EQ(s.link.expectedReply, 0);
    const auto sent = sentFrames(s.host);
    ASSERT_EQ(sent.size(), c.requests);
    for (const auto& frame : sent) EXPECT_EQ(frame[kCommandOffset], cmd::kStartDownload);
    // Nothing saved means the log folder is either absent or empty.
    EXPECT_FALSE(std::filesystem::exists(s.logFolder()) && !std::filesystem::is_empty(s.logFolder()));
  }
}

// Models 57 and 129 answer with packages; a download in which no package arrives whole ends with
// what happened, and nothing is saved.
TEST(BirchLink, APackageModelWhoseFirstPackageNeverArrivesWholeSavesNothing) {
  struct Case {
    int model;
    bool silent;  // no answer at all; otherwise the first package stops half way
    const char* text;
  };
  // The byte counts in the cut-package texts differ by model (413 for 57, 93 for 129).
  const Case cases[] = {
      {57, true, "\r\nNo reply from the logger."},
      {129, true, "\r\nNo reply from the logger."},
      {57, false, "\r\nThe logger stopped sending in the middle of a package (413 bytes of it arrived)."},
      {129, false, "\r\nThe logger stopped sending in the middle of a package (93 bytes of it arrived)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.model);
    sim::AlderOptions alder;
    alder.autoLogs = 100;
    alder.recordsPerPackage = 40;
    // cutPackage 1 makes the answering logger stop part way through its first package; the silent
    // cases leave it at 0 since no package is sent at all.
    alder.cutPackage = c.silent ? 0 : 1;
    AlderSession s(c.silent ? silentAtDownload(c.model, alder) : birchLogger(c.model, alder));
    ASSERT_TRUE(s.connect());
    s.controller->download();
    ASSERT_TRUE(s.settle());
    const std::string last = lastDialogText(s);
    // Only the start of the last dialog text is compared, so wording added after the expected
    // sentence does not fail the check.
    EXPECT_EQ(last.substr(0, std::string(c.text).size()), c.text) << last;
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_EQ(s.link.expectedReply, 0);
    EXPECT_TRUE(logFiles(s).empty());
  }
}

// One session runs three actions in order: a download from an empty model 64 logger, a delete of
// all logs, then realtime logging.
TEST(BirchLink, EmptyLoggerDeleteAndRealtime) {
  sim::AlderOptions alder;
  alder.autoLogs = 0;
  AlderSession s(birchLogger(64, alder));
  ASSERT_TRUE(s.connect());
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), "No logs.");
  EXPECT_TRUE(logFiles(s).empty());

  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.questions.back(), "Do you want to Delete all logs from memory?");
  EXPECT_EQ(lastDialogText(s), "Success.");
  EXPECT_TRUE(s.host.messages.empty());  // no re-sent delete, no "not found" after the answer

  s.controller->startLoggerLog();
  // After s.send, the loop runs until the data set holds one sample or five seconds pass; that
  // sample's three values must match the simulator's values for index 600.
  s.send(0x67);
  ASSERT_TRUE(s.loop.runUntil([&] { return s.data->sampleCount == 1; }, std::chrono::seconds(5)));
  for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(s.data->sampleValues[0][j], sim::birchValue(600, j)) << j;
}

class BirchManualLogs : public testing::TestWithParam<int> {};

// Model 64 holds a concentration, a temperature and a humidity: "Show Dew Point" (the parameter)
// finds no temperature and humidity pair at the front and adds no dew point.
TEST_P(BirchManualLogs, AreFetchedAndDeletedAsOnTypeOne) {
  // The five manual logs must already show in the configuration read during connect.
  sim::AlderOptions alder;
  alder.manualLogs = 5;
  AlderSession s(birchLogger(64, alder));
  // Set before connecting so it holds for the whole session; both parameter values must produce
  // the same saved file.
  s.settings.showDewPoint = GetParam();
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.config.manualLogs, 5);
  ASSERT_TRUE(s.controller->canDownloadManual());
  s.controller->downloadManual();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.dialogTexts.front(), "\r\nDownload Manu-logs...");
  EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
  const auto files = logFiles(s);
  ASSERT_EQ(files.size(), 1u);
  auto saved = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*saved, s.settings, s.logFolder() + "/" + files[0]).ok());
  ASSERT_EQ(saved->sampleCount, 5u);
  // The first manual reading was taken before the logger's clock was set; the others at the times
  // of records 7, 14, 21 and 28, with values in tenths as type 1 sends them.
  EXPECT_EQ(stampText(saved->timeStamps[0]), "20000101000000");
  // For k = 2 the reading carries record 14's time and the raw values of index 14 divided by ten.
  for (int k = 1; k < 5; ++k) {
    EXPECT_EQ(stampText(saved->timeStamps[k]), sim::alderRecordTime(alder, 7 * k)) << k;
    for (int j = 0; j < 3; ++j)
      EXPECT_FLOAT_EQ(saved->sampleValues[k][j], sim::alderRawValue(7 * k, j) / 10.0f) << k << "/" << j;
  }

  ASSERT_TRUE(s.controller->canDeleteManual());
  s.controller->deleteManual();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
  // The configuration is read again so the manual count comes from the logger after the delete,
  // not from the count read at connect.
  s.controller->readConfiguration();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.config.manualLogs, 0);
  s.controller->downloadManual();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), "\r\nNo MANU logs.");
  // Still one file: the empty manual download must not write a second one.
  EXPECT_EQ(logFiles(s).size(), 1u);
}

// Runs the manual-log test with Show Dew Point off (0) and on (1).
INSTANTIATE_TEST_SUITE_P(ShowDewPoint, BirchManualLogs, testing::Values(0, 1));

TEST(BirchLink, WriteReachesTheLoggerAndIsReadBack) {
  // Two package models (64, 57) and one streaming model (70) go through the same write and
  // read-back.
  for (const int model : {64, 57, 70}) {
    SCOPED_TRACE(model);
    AlderSession s(birchLogger(model));
    ASSERT_TRUE(s.connect());
    CPropertiesPane_Birch pane(s.config, s.settings, s.link);
    // Loaded with false and then true, the same order PaneFixture uses before any value is edited.
    pane.load(false);
    pane.load(true);
    pane.valueChanged(birch_item::kName, "Incubator 4");
    pane.valueChanged(birch_item::kLogging, "300");
    pane.valueChanged(birch_item::kOffset[1], "-1.5");
    // Every yes/no question is answered no; the test still expects the write to report success and
    // both questions, the synchronize confirmation and the delete prompt, in that order.
    s.host.yesNoAnswer = false;
    writeBirchConfiguration(*s.controller, pane);
    EXPECT_EQ(s.host.progressText, "Synchronizing the configuration to the logger...");
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(lastDialogText(s), "Success!");
    EXPECT_EQ(s.host.questions,
              (std::vector<std::string>{"\r\nAre you sure to synchronize the configuration to the logger?",
                                        "Do you want to Delete all logs from memory?"}));
    // Reading the configuration back shows the edited values reached the simulated logger, not
    // just the local config.
    s.controller->readConfiguration();
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(fieldText(s.config.identity.loggerName, 24), "Incubator 4");
    EXPECT_EQ(s.config.loggingInterval, 300u);
    EXPECT_FLOAT_EQ(s.config.channelOffset[1], -1.5f);
    if (model == 64) {
      EXPECT_EQ(s.config.highLimit[0], 1234);
    }
    if (model == 70) {
      // The limits of channels 3 and 4 travel in thousandths.
      EXPECT_EQ(s.config.highLimit[2], 25);
      EXPECT_EQ(s.config.lowLimit[3], -2);
    }
  }
}

}  // namespace
}  // namespace ardeno
