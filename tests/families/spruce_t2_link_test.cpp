/*
 * Drives a simulated two-channel logger through whole sessions: connect, streamed download,
 * delete, clock set, and a configuration write followed by a read back. Each test wraps a
 * SpruceT2Device in an AlderSession, starts controller actions, then calls settle() so the
 * asynchronous exchanges finish before anything is checked. Results are read from what the host
 * recorded (dialog texts, questions, messages), and downloads are checked by reading the single
 * saved log file back into a LogDataSet and comparing each stamp and value with what the simulator
 * generates for that record index.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "alder_session.h"
#include "families/spruce_t2/spruce_t2_family.h"
#include "families/spruce_t2/spruce_t2_pane.h"
#include "logdata/log_file.h"
#include "sim/spruce_t2_device.h"

namespace ardeno {
namespace {

using test::AlderSession;

// Every test uses this logger; the download test checks that connect() reports the same logger
// type 16 in link.loggerType.
std::unique_ptr<sim::SpruceT2Device> spruceLogger(sim::SpruceT2Options spruce = {}) {
  sim::DeviceOptions d;
  d.loggerType = 16;
  d.modelCode = 39;
  d.serial = "ST00000039";
  return std::make_unique<sim::SpruceT2Device>(d, spruce);
}

// Gives an empty string when no dialog was shown, so an assertion fails with a readable value
// instead of calling back() on an empty vector.
std::string lastDialogText(const AlderSession& s) {
  return s.host.dialogTexts.empty() ? std::string() : s.host.dialogTexts.back();
}

// A log folder that does not exist yet means nothing was saved; returning early avoids
// directory_iterator throwing on a missing path.
std::vector<std::string> logFiles(const AlderSession& s) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(s.logFolder())) return names;
  for (const auto& entry : std::filesystem::directory_iterator(s.logFolder()))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(SpruceT2Link, StreamedDownloadSavesEverySampleWithTheChannelNames) {
  // The stream reaches the program in blocks of many sizes, cut inside records and the head.
  struct Case {
    int logs;
    std::size_t chunk;
  };
  // Each case sets the record count and the block size the simulator sends in; the trace labels a
  // failure with the block size.
  for (const Case c : {Case{30, 7}, Case{400, 500}, Case{400, 1536}}) {
    SCOPED_TRACE(c.chunk);
    sim::SpruceT2Options spruce;
    spruce.logs = c.logs;
    spruce.chunk = c.chunk;
    AlderSession s(spruceLogger(spruce));
    ASSERT_TRUE(s.connect());
    ASSERT_EQ(s.link.loggerType, 16);
    // Connecting must reload exactly one pane, the Spruce T2 one.
    EXPECT_EQ(s.host.reloadedPanes, std::vector<int>{kSpruceT2PaneId});
    s.controller->download();
    EXPECT_EQ(s.host.dialogTexts.front(), "Begin to download logs from the logger. Please wait...");
    // The download is asynchronous; 400 records need a longer wait than the default settle.
    ASSERT_TRUE(s.settle(std::chrono::seconds(60)));
    EXPECT_EQ(lastDialogText(s), "Succeeded to download all the logs.");
    const auto files = logFiles(s);
    ASSERT_EQ(files.size(), 1u);
    auto saved = std::make_unique<LogDataSet>();
    ASSERT_TRUE(readLogFile(*saved, s.settings, s.logFolder() + "/" + files[0]).ok());
    ASSERT_EQ(saved->sampleCount, static_cast<std::uint32_t>(c.logs));
    EXPECT_EQ(saved->channelName[0], "Probe A");
    EXPECT_EQ(saved->channelName[1], "Probe B");
    for (std::uint32_t i = 0; i < saved->sampleCount; ++i) {
      // Raw values are tenths, so a raw 251 must be saved as 25.1.
      ASSERT_EQ(stampText(saved->timeStamps[i]), sim::spruceT2RecordTime(spruce, static_cast<int>(i))) << i;
      for (int j = 0; j < 2; ++j)
        ASSERT_FLOAT_EQ(saved->sampleValues[i][j], sim::spruceT2RawValue(static_cast<int>(i), j) / 10.0f)
            << i;
    }
  }
}

TEST(SpruceT2Link, EmptyLoggerDeleteAndClock) {
  sim::SpruceT2Options spruce;
  spruce.logs = 0;
  AlderSession s(spruceLogger(spruce));
  ASSERT_TRUE(s.connect());
  s.controller->download();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(lastDialogText(s), "No logs were found.");
  EXPECT_TRUE(logFiles(s).empty());

  // Deleting first asks the host for confirmation; the question text is checked after settling.
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.questions.back(), "Do you want to Delete all logs from memory?");
  s.controller->setClock();
  ASSERT_TRUE(s.settle());
  const std::vector<std::string> said = {"Success!", "Success to setup time!"};
  EXPECT_EQ(s.host.messageTexts(), said);
  // Zero means no reply is still awaited once every exchange has finished.
  EXPECT_EQ(s.link.expectedReply, 0);
}

TEST(SpruceT2Link, WriteReachesTheLoggerAndIsReadBack) {
  // Status 1 makes the simulator accept the write and 0 refuse it; the refused case shows the
  // logger keeps its old configuration.
  for (const std::uint8_t status : {std::uint8_t{1}, std::uint8_t{0}}) {
    SCOPED_TRACE(int{status});
    sim::SpruceT2Options spruce;
    spruce.ackStatus = status;
    AlderSession s(spruceLogger(spruce));
    ASSERT_TRUE(s.connect());
    CPropertiesPane_SpruceT2 pane(s.config, s.settings, s.link);
    pane.load(false);
    pane.load(true);
    pane.valueChanged(spruce_t2_item::kName, "Van 12");
    pane.valueChanged(spruce_t2_item::kLogging, "600");
    pane.valueChanged(spruce_t2_item::kStartMode, "Start Now");
    pane.valueChanged(spruce_t2_item::kChannelName[1], "Door");
    pane.valueChanged(spruce_t2_item::kOffset[0], "-0.7");
    // The confirmation question and the progress text are already there before settle() runs.
    writeSpruceT2Configuration(*s.controller, pane);
    EXPECT_EQ(s.host.questions,
              std::vector<std::string>{"Are you sure to set new configuration to the logger?"});
    EXPECT_EQ(s.host.progressText, "Begin to set new configuration to the logger...");
    ASSERT_TRUE(s.settle());
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.back().text, status == 1 ? "Success to setup the logger.." : "COMM error!");

    // The read back overwrites config from the logger, so the checks below show what the logger
    // stored, not what the pane edited; after a refused write they are the logger's earlier
    // values.
    s.controller->readConfiguration();
    ASSERT_TRUE(s.settle());
    const bool written = status == 1;
    EXPECT_EQ(fieldText(s.config.identity.loggerName, 24), written ? "Van 12" : "Cool box 7");
    EXPECT_EQ(s.config.loggingInterval, written ? 600u : 300u);
    // "Start Now" is stored as start mode 0.
    EXPECT_EQ(s.config.startMode, written ? 0 : 1);
    EXPECT_EQ(s.config.identity.channelName[1], written ? "Door" : "Probe B");
    EXPECT_FLOAT_EQ(s.config.channelOffset[0], written ? -0.7f : 0.4f);
  }
}

}  // namespace
}  // namespace ardeno
