/*
 * Drives a simulated Spruce-T8 logger of type 17 through an AlderSession from start to finish:
 * downloading logs into a saved file, deleting them, writing the configuration through the
 * properties pane and reading it back, refusing an invalid write, and live readings. Each test
 * builds the simulator with spruceLogger, connects, and starts an action on the controller. It
 * then calls settle before checking the dialog texts, questions and files the host recorded. Model
 * 50 carries no channel names, while 80 and 81 do.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "alder_session.h"
#include "families/common/local_clock.h"
#include "families/spruce_t8/spruce_t8_family.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "logdata/log_file.h"
#include "sim/spruce_t8_device.h"

namespace ardeno {
namespace {

using test::AlderSession;

// Options shared by every test here: logger type 17 and a fixed serial, with only the model code
// varying.
sim::DeviceOptions spruceDevice(int model) {
  sim::DeviceOptions d;
  d.loggerType = 17;
  d.modelCode = model;
  d.serial = "SP00000080";
  return d;
}

// Defaulted AlderOptions and SpruceT8Options give the simulator's stock logs and configuration,
// and each test overrides only what it checks.
std::unique_ptr<sim::SpruceT8Device> spruceLogger(int model, sim::AlderOptions alder = {},
                                                  sim::SpruceT8Options spruce = {}) {
  return std::make_unique<sim::SpruceT8Device>(spruceDevice(model), alder, spruce);
}

// Returns an empty string when no dialog was shown, so a comparison fails cleanly instead of
// calling back() on an empty vector.
std::string lastDialogText(const AlderSession& s) {
  return s.host.dialogTexts.empty() ? std::string() : s.host.dialogTexts.back();
}

// A log folder that was never created yields an empty list, which the empty-logger test relies on.
std::vector<std::string> logFiles(const AlderSession& s) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(s.logFolder())) return names;
  for (const auto& entry : std::filesystem::directory_iterator(s.logFolder()))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(SpruceT8Link, DownloadSavesEveryNamedChannel) {
  struct Case {
    int model;
    bool named;
    std::size_t splitAt;  // each package reaches the program in two blocks cut here; 0: whole
  };
  // Model 80 delivers each package whole and 81 in two blocks cut after byte 37. Model 50 has no
  // channel names, so its saved file must carry empty names.
  for (const Case c : {Case{80, true, 0}, Case{81, true, 37}, Case{50, false, 0}}) {
    SCOPED_TRACE(c.model);
    sim::AlderOptions alder;
    alder.autoLogs = 230;
    // 230 logs at 50 per package arrive as four full packages and one of 30.
    alder.recordsPerPackage = 50;
    alder.splitAt = static_cast<int>(c.splitAt);
    sim::SpruceT8Options spruce;
    AlderSession s(spruceLogger(c.model, alder, spruce));
    ASSERT_TRUE(s.connect());
    ASSERT_EQ(s.link.loggerType, 17);
    // Connecting must reload exactly the Spruce-T8 pane and no other.
    EXPECT_EQ(s.host.reloadedPanes, std::vector<int>{kSpruceT8PaneId});
    s.controller->download();
    EXPECT_EQ(s.host.dialogTexts.front(), "Begin to download logs from the logger. Please wait...");
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(lastDialogText(s), "\r\nSuccess.");
    const auto files = logFiles(s);
    // A download of any model produces a single file in the log folder.
    ASSERT_EQ(files.size(), 1u);
    auto saved = std::make_unique<LogDataSet>();
    ASSERT_TRUE(readLogFile(*saved, s.settings, s.logFolder() + "/" + files[0]).ok());
    ASSERT_EQ(saved->sampleCount, 230u);
    ASSERT_EQ(saved->channelCount, 8u);
    for (std::size_t j = 0; j < 8; ++j)
      EXPECT_EQ(saved->channelName[j], c.named ? spruce.channelName[j] : "") << j;
    for (std::uint32_t i = 0; i < saved->sampleCount; ++i) {
      // Every record's time and all 8 values must survive the save; the values are the simulator's
      // raw readings taken as tenths.
      ASSERT_EQ(stampText(saved->timeStamps[i]), sim::alderRecordTime(alder, static_cast<int>(i))) << i;
      for (int j = 0; j < 8; ++j)
        ASSERT_FLOAT_EQ(saved->sampleValues[i][j], sim::alderRawValue(static_cast<int>(i), j) / 10.0f)
            << i << "/" << j;
    }
  }
}

TEST(SpruceT8Link, EmptyLoggerAndDelete) {
  sim::AlderOptions alder;
  alder.autoLogs = 0;
  AlderSession s(spruceLogger(80, alder));
  ASSERT_TRUE(s.connect());
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), "No logs.");
  EXPECT_TRUE(logFiles(s).empty());

  // The confirmation question must be the last one asked, and the plain "Success." text must
  // follow it.
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.questions.back(), "Do you want to delete all logs from memory?");
  EXPECT_EQ(lastDialogText(s), "Success.");
}

TEST(SpruceT8Link, WriteReachesTheLoggerAndIsReadBack) {
  struct Case {
    int model;
    std::uint8_t status;
    const char* answer;
  };
  // Status 1 from the simulator acknowledges the write, and status 0 must produce the ERROR004
  // text.
  const Case cases[] = {
      {81, 1, "Success!"},
      {80, 1, "Success!"},
      {50, 1, "Success!"},
      {80, 0, "ERROR004: Failed, please try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " " + c.answer);
    sim::AlderOptions alder;
    alder.ackStatus = c.status;
    AlderSession s(spruceLogger(c.model, alder));
    // A matching management password makes the offset items editable; without it they stay
    // read-only and the kOffset[6] change would not apply.
    s.settings.managementPassword = s.settings.managementPasswordExpected;
    ASSERT_TRUE(s.connect());
    CPropertiesPane_SpruceT8 pane(s.config, s.settings, s.link);
    // Loaded in the same order as PaneFixture, load(false) then load(true), before any value is
    // changed.
    pane.load(false);
    pane.load(true);
    pane.valueChanged(spruce_t8_item::kName, "Kiln 2");
    pane.valueChanged(spruce_t8_item::kSampling, "5");
    pane.valueChanged(spruce_t8_item::kLogging, "120");
    pane.valueChanged(spruce_t8_item::kOffset[6], "-0.7");
    pane.valueChanged(spruce_t8_item::kChannelName[3], "Glaze");
    pane.valueChanged(spruce_t8_item::kTemperatureType, "F");
    s.host.yesNoAnswer = false;  // the delete offered after a good write is declined
    writeSpruceT8Configuration(*s.controller, pane);
    EXPECT_EQ(s.host.progressText, "Synchronizing the configuration to the logger...");
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(lastDialogText(s), c.answer);
    std::vector<std::string> questions = {"Synchronize the configuration to the logger?"};
    // The delete question is asked only after an acknowledged write.
    if (c.status == 1) questions.push_back("Do you want to delete all logs from memory?");
    EXPECT_EQ(s.host.questions, questions);

    // Reading back shows whether the logger kept the new values; after a refused write it must
    // still hold its stock configuration ("Cold room 3", 10, 60, -2.5, "Oven 4").
    s.controller->readConfiguration();
    ASSERT_TRUE(s.settle());
    const bool written = c.status == 1;
    EXPECT_EQ(fieldText(s.config.identity.loggerName, 24), written ? "Kiln 2" : "Cold room 3");
    EXPECT_EQ(s.config.samplingInterval, written ? 5 : 10);
    EXPECT_EQ(s.config.loggingInterval, written ? 120u : 60u);
    EXPECT_FLOAT_EQ(s.config.channelOffset[6], written ? -0.7f : -2.5f);
    // Model 50 has no channel names to compare.
    if (c.model != 50) {
      EXPECT_EQ(s.config.identity.channelName[3], written ? "Glaze" : "Oven 4");
    }
    // On model 81 the unit stays 0 after choosing "F", and every channel kind becomes 5, as the
    // record parser does for a unit of 0.
    if (c.model == 81) {
      EXPECT_EQ(s.config.temperatureUnit, 0);
      EXPECT_EQ(s.config.identity.channelKind[0], 5);
    }
  }
}

TEST(SpruceT8Link, InvalidWriteSendsNothing) {
  AlderSession s(spruceLogger(80));
  ASSERT_TRUE(s.connect());
  CPropertiesPane_SpruceT8 pane(s.config, s.settings, s.link);
  pane.load(false);
  pane.load(true);
  pane.valueChanged(spruce_t8_item::kChannelName[2], "");
  // Counting understood requests before and after, with the loop run for 200 ms, shows the refused
  // write put nothing on the link.
  const int before = s.transport.requestsUnderstood();
  writeSpruceT8Configuration(*s.controller, pane);
  // This is the pane's validation refusal for an empty third channel name, shown as the write's
  // dialog text.
  EXPECT_EQ(lastDialogText(s),
            "Configuration is invalid.channel-3. Invalid configuration.The channel name  is invalid, and it "
            "must be "
            "in [1,16] Byte");
  s.loop.runFor(std::chrono::milliseconds(200));
  EXPECT_EQ(s.transport.requestsUnderstood(), before);
}

TEST(SpruceT8Link, RealtimeReadingFillsEightChannels) {
  AlderSession s(spruceLogger(80));
  ASSERT_TRUE(s.connect());
  s.controller->startLoggerLog();
  // Channel names are already in the data set right after starting, before any reading arrives.
  EXPECT_EQ(s.data->channelName[4], "Belt");
  s.send(0x67);
  // Waits up to 5 s for the first sample; each of the 8 values must equal the simulator's raw
  // value for index 600 taken as tenths.
  ASSERT_TRUE(s.loop.runUntil([&] { return s.data->sampleCount == 1; }, std::chrono::seconds(5)));
  for (int j = 0; j < 8; ++j)
    EXPECT_FLOAT_EQ(s.data->sampleValues[0][j], sim::alderRawValue(600, j) / 10.0f) << j;
}

}  // namespace
}  // namespace ardeno
