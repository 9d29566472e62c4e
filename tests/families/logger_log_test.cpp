// A log read from the connected logger belongs to that logger alone: whatever file the user has open,
// a download is saved under the logger's identity, a write sends the logger's name, and every change
// of the data set reaches the chart.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "alder_session.h"
#include "families/alder/alder_family.h"
#include "families/alder/alder_pane.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"

namespace ardeno {
namespace {

using test::AlderSession;
using test::device;

// A log from another logger (serial 8000000008, eight channels) in the test data folder, opened to
// check that the connected logger's work ignores it.
const std::string kOtherLoggersFile = std::string(ARDENO_TEST_DATA) + "/eight_channels.ardx";

// The ASSERTs here end only this helper on failure, and the calling test goes on.
void openOtherLoggersFile(AlderSession& s) {
  ASSERT_TRUE(readLogFile(*s.data, s.settings, kOtherLoggersFile).ok());
  ASSERT_EQ(serialNumberText(*s.data), "8000000008");
  ASSERT_EQ(s.data->channelCount, 8u);
}

// The file is opened before connecting and again while connected. The download must still be saved
// under the logger's serial with its three channels, and the open file must not reach the pane or
// the write.
TEST(LoggerLog, AnOpenFileChangesNeitherWhatADownloadIsSavedUnderNorWhatAWriteSends) {
  sim::AlderOptions options;
  options.autoLogs = 30;
  AlderSession s(device(1, 5), options);
  openOtherLoggersFile(s);  // before Connect
  ASSERT_TRUE(s.connect());
  openOtherLoggersFile(s);  // and while connected

  s.controller->download();
  ASSERT_TRUE(s.settle());
  ASSERT_EQ(s.host.dialogTexts.back(), "\r\nSuccess.");
  const std::string saved = s.data->currentFilePath;
  // rfind at position 0 tests for a prefix, so the path must start with the log folder and the
  // logger's serial.
  ASSERT_EQ(saved.rfind(s.logFolder() + "/AL00012345_", 0), 0u) << saved;
  auto log = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*log, s.settings, saved).ok());
  EXPECT_EQ(serialNumberText(*log), "AL00012345");
  EXPECT_EQ(loggerNameText(*log), "Cold room 3");
  EXPECT_EQ(firmwareTextOf(*log), "V2.13");
  EXPECT_EQ(log->modelCode, 5);
  ASSERT_EQ(log->channelCount, 3u);
  const std::int8_t kinds[] = {0, 1, 7};
  for (std::size_t j = 0; j < 3; ++j) {
    EXPECT_EQ(log->channelKind[j], kinds[j]) << j;
    EXPECT_EQ(log->channelDecimals[j], 1) << j;
    EXPECT_TRUE(log->channelName[j].empty()) << j;
  }
  EXPECT_EQ(log->channelUnit[2], "DP");
  EXPECT_EQ(log->sampleCount, 30u);

  // The pane and the write show and send the logger's name, not the open file's "Furnace".
  openOtherLoggersFile(s);
  CPropertiesPane_Alder pane(s.config, s.settings, s.link);
  pane.load(false);
  pane.load(true);
  EXPECT_EQ(pane.value(alder_item::kName), "Cold room 3");
  EXPECT_EQ(pane.value(alder_item::kSerial), "AL00012345");
  // Limits follow the logger's three channels, not the open file's eight: index 2 is shown and
  // index 3 hidden.
  EXPECT_FALSE(pane.findItem(alder_item::kHigh[2])->hidden) << "three channels have three limits";
  EXPECT_TRUE(pane.findItem(alder_item::kHigh[3])->hidden);
  writeAlderConfiguration(*s.controller, pane);
  ASSERT_EQ(s.link.txLength, 86u);
  // Reads the name at offset 23 as a C string, so it relies on a zero byte after the name in the
  // buffer.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.link.txBuffer[23])), "Cold room 3");
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(loggerNameText(*s.data), "Furnace") << "the open file keeps its own name";
}

TEST(LoggerLog, WriteAfterDisconnectSendsNothingAndNeverReconnects) {
  AlderSession s(device(1, 5), sim::AlderOptions{});
  ASSERT_TRUE(s.connect());
  CPropertiesPane_Alder pane(s.config, s.settings, s.link);
  pane.load(false);
  pane.load(true);
  // After disconnect the pane can no longer be used, and the write and the read below must do
  // nothing at all.
  s.controller->disconnect();
  ASSERT_FALSE(s.controller->canUseSetupPane());
  s.host.questions.clear();
  s.host.trace.clear();
  s.link.traceEnabled = true;

  writeAlderConfiguration(*s.controller, pane);
  s.controller->readConfiguration();
  EXPECT_TRUE(s.host.questions.empty()) << "not even the question is asked";
  EXPECT_TRUE(s.host.trace.empty());
  EXPECT_FALSE(s.loop.isRunning(TimerId::Reply));
  // Three virtual seconds give any pending timer or reconnect time to act; the link must still be
  // closed afterwards.
  s.loop.runFor(std::chrono::milliseconds(3000));
  EXPECT_FALSE(s.link.connected);
  EXPECT_FALSE(s.transport.isOpen());
}

// How a download that does not end in a saved log leaves the data set: the logger's channel set,
// no file to reload, and a chart drawn from exactly what is in memory.
struct UnsavedDownload {
  const char* name;
  DownloadMode mode;
  bool unwritableFolder;
  std::uint32_t samplesLeft;
};

class DownloadWithoutAFile : public ::testing::TestWithParam<UnsavedDownload> {};

TEST_P(DownloadWithoutAFile, LeavesNoFileToReloadAndRedrawsWhatIsInMemory) {
  const UnsavedDownload& c = GetParam();
  sim::AlderOptions options;
  options.autoLogs = 250;
  AlderSession s(device(1, 5), options);
  ASSERT_TRUE(s.connect());
  // The other logger's file is opened first, so an empty current path afterwards shows that the
  // download cleared it instead of keeping it.
  openOtherLoggersFile(s);
  ASSERT_EQ(s.data->currentFilePath, kOtherLoggersFile);
  if (c.unwritableFolder) {
    // A plain file where the data folder should be makes the save fail.
    std::ofstream(s.folder() + "/blocker") << "a file where the data folder should be";
    s.settings.dataFolder = s.folder() + "/blocker/";
  }
  std::vector<std::uint32_t> drawnCounts;
  // Records the sample count at each redraw; the last one must equal the final count.
  s.host.onRedraw = [&] { drawnCounts.push_back(s.data->sampleCount); };

  s.host.downloadMode = c.mode;
  s.controller->download();
  ASSERT_TRUE(s.settle());

  EXPECT_EQ(s.data->sampleCount, c.samplesLeft);
  EXPECT_TRUE(s.data->currentFilePath.empty()) << "a reload must not bring back another file";
  EXPECT_TRUE(s.data->currentFileName.empty());
  EXPECT_LE(s.data->reloadMark, s.data->sampleCount) << "a right-click in the plot must not reload";
  EXPECT_EQ(s.data->channelCount, 3u);
  EXPECT_EQ(serialNumberText(*s.data), "AL00012345");
  ASSERT_FALSE(drawnCounts.empty());
  EXPECT_EQ(drawnCounts.back(), s.data->sampleCount) << "the chart shows what hover and exports use";
  if (c.samplesLeft > 0) {
    // A copy with freshly computed statistics serves as the reference, and the data set's own
    // values must already match it.
    auto expected = std::make_unique<LogDataSet>(*s.data);
    computeStatistics(*expected, s.settings);
    EXPECT_EQ(s.data->channelMax, expected->channelMax) << "the statistics are those of these samples";
    EXPECT_EQ(s.data->axisTop, expected->axisTop);
    EXPECT_EQ(s.data->axisBottom, expected->axisBottom);
  }
}

// Exiting at the download choice keeps no samples, while an automatic download whose save fails
// keeps all 250. The lambda names each case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DownloadWithoutAFile,
    ::testing::Values(UnsavedDownload{"ExitAtTheChoice", DownloadMode::Exit, false, 0},
                      UnsavedDownload{"SaveFails", DownloadMode::Auto, true, 250}),
    [](const ::testing::TestParamInfo<UnsavedDownload>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardeno
