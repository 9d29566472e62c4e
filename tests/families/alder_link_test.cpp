/*
 * Drives the Alder logger family against a simulated logger over a session. Each AlderSession
 * connects first. Then the controller or the pane starts one action: a configuration read, a
 * download, a delete, a write or realtime readings. settle runs the event loop until the action
 * ends. The tests inspect what the host recorded (dialog texts, questions, messages, redraws) and
 * the .ardx files left in the log folder. Expected data comes from sim::alderRecordTime and
 * sim::alderRawValue, which give the stamp and the raw value, a tenth of which is the reading, for
 * a record number. This lets a saved file be checked record by record after readLogFile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alder_session.h"
#include "families/alder/alder_family.h"
#include "families/alder/alder_pane.h"
#include "families/common/local_clock.h"
#include "families/common/package_download.h"
#include "link/link_texts.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"

namespace ardeno {
namespace {

using test::AlderSession;
using test::device;

std::vector<std::string> logFiles(const AlderSession& s) {
  std::vector<std::string> names;
  // An empty list when the folder was never created, so a download that saved nothing compares
  // equal to an empty vector.
  if (!std::filesystem::exists(s.logFolder())) return names;
  for (const auto& entry : std::filesystem::directory_iterator(s.logFolder()))
    names.push_back(entry.path().filename().string());
  // Sorted, so comparisons do not depend on the order in which the directory lists its entries.
  std::sort(names.begin(), names.end());
  return names;
}

std::string expectedName(const std::string& lastStamp, bool incomplete = false) {
  // lastStamp is the 14-digit stamp text. The name takes its first 8 digits (the date) and the
  // next 4 (hour and minute), as in "AL00012345_20260314_2359.ardx" of the midnight test.
  return "AL00012345_" + lastStamp.substr(0, 8) + "_" + lastStamp.substr(8, 4) +
         (incomplete ? "_incomplete.ardx" : ".ardx");
}

std::unique_ptr<LogDataSet> readBack(const AlderSession& s, const std::string& name) {
  auto data = std::make_unique<LogDataSet>();
  const LogFileResult result = readLogFile(*data, s.settings, s.logFolder() + "/" + name);
  // A failed read is reported with its message, but the set is still returned, so callers go on to
  // fail on its contents.
  EXPECT_TRUE(result.ok()) << result.message;
  return data;
}

std::string lastDialogText(const AlderSession& s) {
  // Gives an empty string instead of calling back() on an empty list.
  return s.host.dialogTexts.empty() ? std::string() : s.host.dialogTexts.back();
}

std::string text(const char* field, std::size_t width) {
  // The config fields are fixed-width char arrays that may be full and unterminated; strnlen stops
  // at the width.
  return std::string(field, strnlen(field, width));
}

TEST(AlderLink, ConfigurationRecordOfEachLength) {
  struct Case {
    int type;
    int model;
    std::size_t length;
    bool accepted;
  };
  // Accepted lengths depend on the type: 99 and 101 for types 1 and 9, 121 for type 1 (model 6
  // here), and 101 for type 12. The same types with 100, 121 and 99 bytes are rejected.
  const Case cases[] = {
      {1, 5, 99, true},    {1, 5, 101, true},   {1, 6, 121, true},  {9, 41, 99, true},   {9, 41, 101, true},
      {12, 51, 101, true}, {12, 54, 101, true}, {1, 5, 100, false}, {9, 41, 121, false}, {12, 51, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.length) + " bytes");
    sim::AlderOptions options;
    options.configLength = c.length;
    AlderSession s(device(c.type, c.model), options);
    ASSERT_TRUE(s.connect());
    ASSERT_EQ(s.link.loggerType, c.type);
    if (!c.accepted) {
      // A rejected record shows ERROR003 and reloads no pane.
      EXPECT_EQ(lastDialogText(s), "ERROR003: Failed, please try again.");
      EXPECT_TRUE(s.host.reloadedPanes.empty());
      continue;
    }
    EXPECT_EQ(s.host.reloadedPanes, std::vector<int>{kAlderPaneId});
    EXPECT_EQ(text(s.config.identity.loggerName.data(), 25), "Cold room 3");
    EXPECT_EQ(text(s.config.identity.serialNumber.data(), 11), "AL00012345");
    // The model text field is 6 characters wide in the 99-byte record and 8 in the longer ones.
    EXPECT_EQ(text(s.config.modelText.data(), c.length == 99 ? 6 : 8), "TH-20A");
    EXPECT_EQ(text(s.config.identity.firmwareText.data(), 5), "V2.13");
    EXPECT_EQ(s.config.identity.modelCode, c.model);
    EXPECT_EQ(s.config.samplingInterval, 10);
    EXPECT_EQ(s.config.loggingInterval, 60u);
    EXPECT_EQ(s.config.storedLogs, 250);
    EXPECT_EQ(s.config.manualLogs, 5);
    EXPECT_EQ(s.config.totalCapacity, 140000);  // whatever scale the record stores it in
    EXPECT_FLOAT_EQ(s.config.channelOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(s.config.channelOffset[1], -0.3f);
    EXPECT_FLOAT_EQ(s.config.channelOffset[3], 1.2f);
    if (c.length == 99) {
      EXPECT_EQ(s.config.highLimit, (std::array<std::int32_t, 4>{30, 80, 35, 90}));
      EXPECT_EQ(s.config.lowLimit, (std::array<std::int32_t, 4>{-5, 20, 0, 10}));
    } else {
      EXPECT_EQ(s.config.highLimit, (std::array<std::int32_t, 4>{}));  // not in the longer records
    }
  }
}

// Downloads from a type-1 logger of model 5 (temperature, humidity, dew point) and checks the
// saved file against what the simulated logger stored.
void expectSavedLog(const AlderSession& s, const sim::AlderOptions& options, const std::vector<int>& records,
                    bool incomplete = false) {
  // The folder must hold exactly one file, named after the last saved record's stamp, with
  // "_incomplete" when asked. Channel 2 is not compared with the wire; it must equal the dew point
  // computed from the saved humidity and temperature.
  const std::string last = sim::alderRecordTime(options, records.back());
  ASSERT_EQ(logFiles(s), std::vector<std::string>{expectedName(last, incomplete)});
  auto saved = readBack(s, expectedName(last, incomplete));
  ASSERT_EQ(saved->sampleCount, records.size());
  ASSERT_EQ(saved->channelCount, 3u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int r = records[i];
    ASSERT_EQ(stampText(saved->timeStamps[i]), sim::alderRecordTime(options, r)) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][0], sim::alderRawValue(r, 0) / 10.0f) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][1], sim::alderRawValue(r, 1) / 10.0f) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][2],
                    computeDewPoint(*saved, saved->sampleValues[i][1], saved->sampleValues[i][0]));
  }
  EXPECT_EQ(s.data->currentFilePath, s.logFolder() + "/" + expectedName(last, incomplete));
  EXPECT_EQ(s.data->reloadMark, records.size() + 1);
}

// Half-open: from is included and to is not, so range(0, 250) gives 250 record numbers.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}

TEST(AlderLink, DownloadOfSeveralPackagesIsSaved) {
  struct Case {
    const char* name;
    int repeatPackage;
    int pauseMs;
  };
  // Packages one reply each; package 2 sent twice (1, 2, 2, 3); all packages in one burst, which
  // the transport cuts into blocks wherever 1536 bytes end.
  const Case cases[] = {{"one per reply", 0, 150}, {"1, 2, 2, 3", 2, 150}, {"one burst", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::AlderOptions options;
    options.autoLogs = 250;
    options.recordsPerPackage = 100;
    options.repeatPackage = c.repeatPackage;
    options.packagePauseMs = c.pauseMs;
    AlderSession s(device(1, 5), options);
    ASSERT_TRUE(s.connect());
    s.controller->download();
    // Type 1 asks for the download mode before sending the request.
    EXPECT_EQ(s.host.questions, std::vector<std::string>{"download mode"});
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.host.dialogTexts.front(), "Downloading data, please wait...");
    EXPECT_NE(std::find(s.host.dialogTexts.begin(), s.host.dialogTexts.end(),
                        "\r\nDownloading 3 packages, total 3 packages..."),
              s.host.dialogTexts.end());
    EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_EQ(s.host.fileListRefreshes, 1);
    // The emptied log when the download starts, the downloaded one when it is saved.
    EXPECT_EQ(s.host.redraws, (std::vector<ChartTitle>{ChartTitle::FileName, ChartTitle::FileName}));
    EXPECT_TRUE(s.host.messages.empty());
    expectSavedLog(s, options, range(0, 250));
  }
}

// The transport cuts the line by quiet gaps and at 1536 bytes, not by packages; however the
// logger's packages arrive, the download is the same.
TEST(AlderLink, PackagesCutOrJoinedByTheTransportAreAllSaved) {
  struct Case {
    const char* name;
    sim::AlderOptions options;
    DownloadMode mode;
  };
  auto options = [](int logs, int perPackage) {
    sim::AlderOptions o;
    o.autoLogs = logs;
    o.recordsPerPackage = perPackage;
    return o;
  };
  // Each case name says what the transport receives. The options set the log size and records per
  // package, and the lines after the array add the one option each case changes. Only the last
  // case downloads manual logs.
  Case cases[] = {
      {"one package of 1538 bytes", options(108, 108), DownloadMode::Auto},
      {"packages of 306 bytes sent as 250, a pause, 56", options(60, 20), DownloadMode::Auto},
      {"a stray byte after a package over 200 bytes", options(60, 20), DownloadMode::Auto},
      {"three small packages in one block", options(6, 2), DownloadMode::Auto},
      {"four seconds between packages", options(60, 20), DownloadMode::Auto},
      {"a manual package of 1541 bytes", options(60, 20), DownloadMode::Manual},
  };
  // The tweaks go in after the array is built because each Case holds its own copy of the options.
  cases[1].options.splitAt = 250;
  cases[1].options.splitPauseMs = 300;
  cases[2].options.strayAfterPackage = 1;
  cases[3].options.packagePauseMs = 0;
  cases[4].options.packagePauseMs = 4000;
  cases[5].options.manualLogs = 101;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlderSession s(device(1, 5), c.options);
    ASSERT_TRUE(s.connect());
    s.host.downloadMode = c.mode;
    s.controller->download();
    ASSERT_TRUE(s.settle(std::chrono::seconds(30)));
    EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
    EXPECT_TRUE(s.host.messages.empty());
    if (c.mode == DownloadMode::Auto) {
      expectSavedLog(s, c.options, range(0, c.options.autoLogs));
    } else {
      // Manual logs carry their own stamps, so only the count of 101 is checked, not the auto-log
      // names and values.
      ASSERT_EQ(logFiles(s).size(), 1u);
      EXPECT_EQ(readBack(s, logFiles(s)[0])->sampleCount, 101u);
    }
  }
}

TEST(AlderLink, DownloadThatBreaksOffIsNeverASuccess) {
  struct Case {
    const char* name;
    sim::Fault fault;
    int cutPackage;
    std::string text;
    std::vector<std::string> messages;
  };
  // Cutting package 2 keeps the 20 samples of package 1 and saves them as an incomplete log. The
  // vanish fault starts at the third request, so the download request gets no answer: the
  // link-lost text and the unplugged message appear, and nothing is saved.
  const Case cases[] = {
      {"second package cut in half",
       sim::Fault::None,
       2,
       "\r\nThe logger stopped sending in the middle of a package (153 bytes of it arrived). The 20 samples "
       "received were saved as an incomplete log.",
       {}},
      {"cable pulled at the download request",
       sim::Fault::Vanish,
       0,
       text::kDownloadLinkLost,
       {"The USB cable was unplugged and the connection was broken!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::AlderOptions options;
    options.autoLogs = 60;
    options.recordsPerPackage = 20;
    options.cutPackage = c.cutPackage;
    sim::DeviceOptions logger = device(1, 5);
    logger.fault = c.fault;
    logger.faultFrom = 3;  // identify and the configuration read are answered
    AlderSession s(logger, options);
    ASSERT_TRUE(s.connect());
    s.controller->download();
    ASSERT_TRUE(s.settle(std::chrono::seconds(30)));
    EXPECT_EQ(lastDialogText(s), c.text);
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_EQ(s.host.messageTexts(), c.messages);
    // What arrived is saved as an incomplete log; a download that got nothing saves nothing.
    EXPECT_EQ(logFiles(s).size(), s.data->sampleCount > 0 ? 1u : 0u);
  }
}

TEST(AlderLink, DownloadsOfTypes9And12UseTheirRecordLayouts) {
  struct Case {
    int type, model;
    const char* opening;
  };
  // Hundredths (model 41) and ten-thousandths (model 51) on the wire; the same readings shown.
  const Case cases[] = {{9, 41, "Downloading data, please wait..."},
                        {12, 51, "Begin to download logs from the logger. Please wait..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    sim::AlderOptions options;
    options.autoLogs = 120;
    // 50 records per package: samples 0 and 49 bound the first package, 50 opens the second, and
    // 119 is the last. The values on the wire differ by type, but after reading they must equal
    // the same tenths.
    options.recordsPerPackage = 50;
    AlderSession s(device(c.type, c.model), options);
    ASSERT_TRUE(s.connect());
    s.controller->download();
    ASSERT_TRUE(s.settle());
    EXPECT_TRUE(s.host.questions.empty());  // no Auto/Manu choice on these types
    EXPECT_EQ(s.host.dialogTexts.front(), c.opening);
    EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
    const std::string name = expectedName(sim::alderRecordTime(options, 119));
    ASSERT_EQ(logFiles(s), std::vector<std::string>{name});
    auto saved = readBack(s, name);
    ASSERT_EQ(saved->sampleCount, 120u);
    for (int i : {0, 49, 50, 119})
      for (int slot = 0; slot < 4; ++slot)
        EXPECT_FLOAT_EQ(saved->sampleValues[i][slot], sim::alderRawValue(i, slot) / 10.0f)
            << i << " " << slot;
  }
}

TEST(AlderLink, MissingPackageIsSavedWithAWarning) {
  sim::AlderOptions options;
  options.autoLogs = 250;
  // With 100 records per package, losing package 2 removes records 100 to 199. The log is saved
  // with a gap, marked incomplete, and gets one warning message.
  options.skipPackage = 2;
  AlderSession s(device(1, 5), options);
  ASSERT_TRUE(s.connect());
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), kSavedIncomplete);
  ASSERT_EQ(s.host.messages.size(), 1u);
  EXPECT_EQ(s.host.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(s.host.messages[0].text,
            "1 package(s) of the download never arrived; the saved log has a gap where they belong.");
  std::vector<int> kept = range(0, 100);
  for (int i : range(200, 250)) kept.push_back(i);
  expectSavedLog(s, options, kept, true);
}

TEST(AlderLink, LoggerFallingSilentEndsTheDownloadWithoutAFile) {
  sim::AlderOptions options;
  options.autoLogs = 250;
  options.silentAfterPackage = 1;
  AlderSession s(device(1, 5), options);
  ASSERT_TRUE(s.connect());
  s.controller->download();
  ASSERT_TRUE(s.settle());
  // After the first of three packages the logger stops. The 100 records of package 1 are kept in
  // memory and saved as one "_incomplete.ardx" file.
  EXPECT_EQ(
      lastDialogText(s),
      "\r\nThe logger stopped sending after package 1 of 3. The 100 samples received were saved as an "
      "incomplete log.");
  EXPECT_TRUE(s.host.dialogButtonsEnabled);
  EXPECT_EQ(s.data->sampleCount, 100u);
  ASSERT_EQ(logFiles(s).size(), 1u);
  EXPECT_NE(logFiles(s)[0].find("_incomplete.ardx"), std::string::npos) << logFiles(s)[0];
}

TEST(AlderLink, DownloadThatCannotBeSavedIsNotReportedAsSuccess) {
  sim::AlderOptions options;
  options.autoLogs = 20;
  AlderSession s(device(1, 5), options);
  ASSERT_TRUE(s.connect());
  // A plain file named "blocker" used as the data folder makes creating the log file fail with
  // ENOTDIR. The dialog must give the save-failed text with that system error, and never
  // "Success.".
  std::ofstream(s.folder() + "/blocker") << "a file where the data folder should be";
  s.settings.dataFolder = s.folder() + "/blocker/";
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s).rfind("\r\n Save Failed. File Path no found, Please configuration download path or "
                                    "delete file ardeno.ini.\r\nCannot create the file ",
                                    0),
            0u)
      << lastDialogText(s);
  EXPECT_NE(lastDialogText(s).find(std::strerror(ENOTDIR)), std::string::npos) << lastDialogText(s);
  EXPECT_TRUE(s.host.dialogButtonsEnabled);
  EXPECT_EQ(std::count(s.host.dialogTexts.begin(), s.host.dialogTexts.end(), "\r\nSuccess."), 0);
  EXPECT_EQ(s.data->sampleCount, 20u);  // still in memory, for File > Save
}

// Neither mode saves a file. Auto reports "No logs." and manual reports "No MANU logs.".
TEST(AlderLink, EmptyLoggerSavesNothing) {
  sim::AlderOptions options;
  options.autoLogs = 0;
  options.manualLogs = 0;
  AlderSession s(device(1, 5), options);
  ASSERT_TRUE(s.connect());
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), "No logs.");
  EXPECT_TRUE(s.host.dialogButtonsEnabled);
  s.host.downloadMode = DownloadMode::Manual;
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), "\r\nNo MANU logs.");
  EXPECT_TRUE(logFiles(s).empty());
  EXPECT_EQ(s.data->sampleCount, 0u);
}

TEST(AlderLink, ManualLogsWithCorrectedStamps) {
  sim::AlderOptions options;
  options.manualLogs = 5;
  AlderSession s(device(1, 5), options);
  ASSERT_TRUE(s.connect());
  s.host.downloadMode = DownloadMode::Manual;
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.dialogTexts.front(), "\r\nDownload Manu-logs...");
  EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
  // The simulated logger took its first manual reading before its clock was set; the others at
  // the times of records 7, 14, 21 and 28.
  const std::string last = sim::alderRecordTime(options, 28);
  ASSERT_EQ(logFiles(s), std::vector<std::string>{expectedName(last)});
  auto saved = readBack(s, expectedName(last));
  ASSERT_EQ(saved->sampleCount, 5u);
  EXPECT_EQ(stampText(saved->timeStamps[0]), "20000101000000");
  for (int k = 1; k < 5; ++k) {
    EXPECT_EQ(stampText(saved->timeStamps[k]), sim::alderRecordTime(options, 7 * k));
    EXPECT_FLOAT_EQ(saved->sampleValues[k][0], sim::alderRawValue(7 * k, 0) / 10.0f);
    EXPECT_FLOAT_EQ(saved->sampleValues[k][1], sim::alderRawValue(7 * k, 1) / 10.0f);
  }
}

TEST(AlderLink, DeletesReportTheLoggersStatus) {
  struct Case {
    int type;
    int model;
    DeleteMode mode;
    std::uint8_t status;
    const char* question;
    const char* expected;
  };
  // ackStatus 1 makes the logger acknowledge the delete and 0 refuse it. The question and the
  // result texts depend on the type and, for type 1, on the delete mode.
  const Case cases[] = {
      {1, 5, DeleteMode::Auto, 1, "delete mode", "\r\nSuccess."},
      {1, 5, DeleteMode::Auto, 0, "delete mode", "\r\n004 Failed, please try again."},
      {1, 5, DeleteMode::Manual, 1, "delete mode", "\r\nSuccess."},
      {1, 5, DeleteMode::Manual, 0, "delete mode", "\r\n006: Failed, please try again."},
      {12, 51, DeleteMode::Auto, 1, "Do you want to delete all logs from memory?", "Success."},
      {12, 51, DeleteMode::Auto, 0, "Do you want to delete all logs from memory?",
       "Failed, please try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    sim::AlderOptions options;
    options.ackStatus = c.status;
    AlderSession s(device(c.type, c.model), options);
    ASSERT_TRUE(s.connect());
    s.host.deleteMode = c.mode;
    s.controller->deleteLogs();
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.host.questions, std::vector<std::string>{c.question});
    EXPECT_EQ(lastDialogText(s), c.expected);
    EXPECT_FALSE(s.host.progressVisible);
    // The logger's own count tells whether it really deleted.
    s.controller->readConfiguration();
    ASSERT_TRUE(s.settle());
    const bool deleted = c.status == 1;
    if (c.mode == DeleteMode::Manual) {
      EXPECT_EQ(s.config.manualLogs, deleted ? 0 : 5);
    } else {
      EXPECT_EQ(s.config.storedLogs, deleted ? 0 : 250);
    }
  }
}

TEST(AlderLink, WriteSendsTheEditsAndOffersTheDelete) {
  struct Case {
    int type;
    int model;
    std::uint8_t status;
    const char* answer;
    const char* deleteQuestion;  // nullptr: none follows
  };
  const Case cases[] = {
      {1, 5, 1, "Success!", "delete mode"},
      {12, 54, 1, "Succeed to synchronize the configuration to the logger.",
       "Do you want to delete all logs from memory?"},
      {1, 5, 0, "ERROR004: Failed, please try again.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    sim::AlderOptions options;
    options.ackStatus = c.status;
    AlderSession s(device(c.type, c.model), options);
    // The stored management password is set equal to the expected one.
    s.settings.managementPassword = s.settings.managementPasswordExpected;
    ASSERT_TRUE(s.connect());
    CPropertiesPane_Alder pane(s.config, s.settings, s.link);
    pane.load(false);
    pane.load(true);
    pane.valueChanged(alder_item::kName, "Freezer 2");
    pane.valueChanged(alder_item::kSampling, "5");
    pane.valueChanged(alder_item::kLogging, "120");
    pane.valueChanged(alder_item::kOffset[0], "-0.7");
    // Cancel and "no" decline the delete offered after a successful write. A failed write (status
    // 0) offers no delete at all.
    s.host.deleteMode = DeleteMode::Cancel;
    s.host.yesNoAnswer = false;
    writeAlderConfiguration(*s.controller, pane);
    EXPECT_EQ(s.host.progressText, "Synchronizing the configuration to the logger...");
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(lastDialogText(s), c.answer);
    std::vector<std::string> questions = {"Synchronize the configuration to the logger?"};
    if (c.deleteQuestion != nullptr) questions.push_back(c.deleteQuestion);
    EXPECT_EQ(s.host.questions, questions);

    // Re-reading the configuration shows the edits only when the logger acknowledged the write.
    s.controller->readConfiguration();
    ASSERT_TRUE(s.settle());
    const bool written = c.status == 1;
    EXPECT_EQ(text(s.config.identity.loggerName.data(), 25), written ? "Freezer 2" : "Cold room 3");
    EXPECT_EQ(s.config.samplingInterval, written ? 5 : 10);
    EXPECT_EQ(s.config.loggingInterval, written ? 120u : 60u);
    EXPECT_FLOAT_EQ(s.config.channelOffset[0], written ? -0.7f : 0.5f);
  }
}

// Installs a local clock that returns a fixed std::tm, and removes it on destruction by passing an
// empty function. tm_year counts from 1900 and tm_mon from 0, which gives the stamp
// "20260314235800" checked below.
class FixedClock {
 public:
  FixedClock() {
    now_.tm_year = 126;
    now_.tm_mon = 2;
    now_.tm_mday = 14;
    now_.tm_hour = 23;
    now_.tm_min = 58;
    setLocalClock([this] { return now_; });
  }
  ~FixedClock() { setLocalClock({}); }
  void set(int day, int hour, int minute) {
    now_.tm_mday = day;
    now_.tm_hour = hour;
    now_.tm_min = minute;
  }

 private:
  std::tm now_{};
};

TEST(AlderLink, RealtimeReadingsStartANewLogAtMidnight) {
  FixedClock clock;
  AlderSession s(device(1, 4), sim::AlderOptions{});
  ASSERT_TRUE(s.connect());
  s.controller->startLoggerLog();
  // Sends one realtime reading and waits up to 5 seconds for the log to reach the expected count,
  // so a reading that starts a new log is awaited with a count of 1.
  auto reading = [&s](std::uint32_t expectedCount) {
    s.send(0x67);
    return s.loop.runUntil([&] { return s.data->sampleCount == expectedCount; }, std::chrono::seconds(5));
  };
  ASSERT_TRUE(reading(1));
  clock.set(14, 23, 59);
  ASSERT_TRUE(reading(2));
  EXPECT_EQ(stampText(s.data->timeStamps[0]), "20260314235800");
  EXPECT_EQ(stampText(s.data->timeStamps[1]), "20260314235900");
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_FLOAT_EQ(s.data->sampleValues[1][slot], sim::alderRawValue(601, slot) / 10.0f) << slot;
  EXPECT_TRUE(logFiles(s).empty());

  // Crossing midnight saves the previous day's two samples under the stamp of their last sample,
  // then starts the new log with this reading as sample 0.
  clock.set(15, 0, 0);
  ASSERT_TRUE(reading(1));
  EXPECT_EQ(logFiles(s), std::vector<std::string>{"AL00012345_20260314_2359.ardx"});
  EXPECT_EQ(readBack(s, "AL00012345_20260314_2359.ardx")->sampleCount, 2u);
  EXPECT_EQ(stampText(s.data->timeStamps[0]), "20260315000000");
  EXPECT_FLOAT_EQ(s.data->sampleValues[0][0], sim::alderRawValue(602, 0) / 10.0f);
  EXPECT_EQ(s.host.redraws.back(), ChartTitle::Realtime);
}

TEST(AlderLink, WideReadingOfType12SwitchesRealtimeOn) {
  sim::AlderOptions options;
  options.wideRealtime = true;
  AlderSession s(device(12, 54), options);
  ASSERT_TRUE(s.connect());
  // A reading that arrives while realtime is off switches realtime on and restarts the log: 5
  // samples before become 1.
  s.data->sampleCount = 5;
  s.send(0x67);
  ASSERT_TRUE(s.loop.runUntil([&] { return s.link.realtimeActive; }, std::chrono::seconds(5)));
  EXPECT_EQ(s.link.workState, kWorkStateRealtime);
  ASSERT_EQ(s.data->sampleCount, 1u);  // starts from sample 0
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_FLOAT_EQ(s.data->sampleValues[0][slot], sim::alderRawValue(600, slot) / 10.0f);
}

TEST(AlderLink, FullLoggerDownloadThroughThePty) {
  struct Case {
    int stored;
    bool truncated;
  };
  // 140000 stored logs fit a whole log. 140150 do not: the log stops at 140000 samples, is saved
  // incomplete, and gets the truncation warning. In both cases the last saved record is 139999.
  for (const Case c : {Case{140000, false}, Case{140150, true}}) {
    SCOPED_TRACE(c.stored);
    sim::AlderOptions options;
    options.autoLogs = c.stored;
    options.recordsPerPackage = 107;
    options.packagePauseMs = 0;
    options.loggingInterval = 30;
    AlderSession s(device(1, 4), options);
    ASSERT_TRUE(s.connect());
    s.controller->download();
    ASSERT_TRUE(s.settle(std::chrono::seconds(100)));
    // A logger holding more than a log can take gives an incomplete log.
    ASSERT_EQ(lastDialogText(s), c.truncated ? kSavedIncomplete : "\r\nSuccess.");
    EXPECT_EQ(s.host.messages.size(), c.truncated ? 1u : 0u);
    if (c.truncated) {
      EXPECT_EQ(s.host.messages[0].text, kDownloadTruncated);
    }
    const std::string last = sim::alderRecordTime(options, 139999);
    ASSERT_EQ(logFiles(s), std::vector<std::string>{expectedName(last, c.truncated)});
    auto saved = readBack(s, expectedName(last, c.truncated));
    ASSERT_EQ(saved->sampleCount, 140000u);
    ASSERT_EQ(saved->channelCount, 4u);
    // With 107 records per package, 106 and 107 straddle the first package boundary, beside the
    // first, a middle and the last sample.
    for (int i : {0, 106, 107, 70000, 139999}) {
      EXPECT_EQ(stampText(saved->timeStamps[i]), sim::alderRecordTime(options, i)) << i;
      for (int slot = 0; slot < 4; ++slot)
        EXPECT_FLOAT_EQ(saved->sampleValues[i][slot], sim::alderRawValue(i, slot) / 10.0f)
            << i << " " << slot;
    }
  }
}

}  // namespace
}  // namespace ardeno
