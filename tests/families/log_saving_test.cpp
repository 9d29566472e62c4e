/*
 * Saves a small two-channel log into a temporary data folder. The tests check the file name, which
 * is built from the serial number and the last sample's date, hour and minute. They also check how
 * a second save under that name is handled and what a failed save leaves behind. Each save gets a
 * SaveContext made from the fixture's current data set, settings, recording host and progress
 * text, so changes to the data between saves reach the next save. A download creates the missing
 * folder, but a converted log needs the folder to exist already.
 */
#include "families/common/log_saving.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "../logdata/test_files.h"
#include "logdata/log_file.h"
#include "sim/recording_host.h"

namespace ardeno {
namespace {

// A small two-channel log of serial number 1234567890 whose last sample is 2024-03-05 14:30:15.
std::unique_ptr<LogDataSet> smallLog() {
  auto data = std::make_unique<LogDataSet>();
  // The serial and time stamps are fixed-width fields copied without a terminator. The later stamp
  // is the one the file name is taken from, with seconds dropped.
  std::memcpy(data->serialNumber.data(), "1234567890", 10);
  data->channelCount = 2;
  data->channelKind = {0, 1};
  data->sampleCount = 2;
  std::memcpy(data->timeStamps[0].data(), "20240305142915", 14);
  std::memcpy(data->timeStamps[1].data(), "20240305143015", 14);
  data->sampleValues[0][0] = 21.5f;
  data->sampleValues[1][1] = 48.0f;
  return data;
}

class LogSaving : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the pattern must be a writable array; the folder it
    // creates belongs to this test alone.
    char pattern[] = "/tmp/ardeno-save-XXXXXX";
    base_ = mkdtemp(pattern);
    settings.dataFolder = base_ + "/data/";  // not created yet
  }
  void TearDown() override { std::filesystem::remove_all(base_); }
  // A new context is made for each save from the fixture's members as they stand at that moment.
  SaveContext context(bool trace = false) { return {*data, settings, host, progressText, trace}; }

  std::string base_;
  AppSettings settings;
  std::unique_ptr<LogDataSet> data = smallLog();
  sim::RecordingHost host;
  std::string progressText;
};

TEST_F(LogSaving, DownloadIsSavedUnderSerialAndLastSampleCreatingTheFolder) {
  ASSERT_TRUE(saveDownloadedLog(context(true)));
  // The name joins the serial with the last stamp's date, hour and minute, seconds dropped, and
  // the file sits under Logfiles in the data folder.
  const std::string path = base_ + "/data/Logfiles/1234567890_20240305_1430.ardx";
  EXPECT_EQ(data->currentFileName, "1234567890_20240305_1430.ardx");
  EXPECT_EQ(data->currentFilePath, path);
  EXPECT_EQ(data->reloadMark, 3u);
  EXPECT_EQ(progressText, "Save the logs to 1234567890_20240305_1430.ardx...");
  EXPECT_EQ(host.shownPanes, (std::vector<int>{kTracePane, kFileListPane}));
  EXPECT_EQ(host.fileListRefreshes, 1);
  auto back = std::make_unique<LogDataSet>();
  // Reading the file back shows the save wrote a readable log, not only a name.
  ASSERT_TRUE(readLogFile(*back, settings, path).ok());
  EXPECT_EQ(back->sampleCount, 2u);
  EXPECT_FLOAT_EQ(back->sampleValues[1][1], 48.0f);
}

// Two downloads whose last samples share the minute: the second never replaces the first.
TEST_F(LogSaving, AnotherLogOfTheSameNameIsKeptAndTheNewOneSavedBeside) {
  const std::string folder = base_ + "/data/Logfiles/";
  ASSERT_TRUE(saveDownloadedLog(context()));
  ASSERT_TRUE(saveDownloadedLog(context()));  // the same log again: written over itself, no warning
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(data->currentFilePath, folder + "1234567890_20240305_1430.ardx");

  // Changing one value makes a different log with the same name. It is saved beside the first with
  // _1 added, and the host gets a single warning.
  data->sampleValues[1][1] = 50.0f;
  ASSERT_TRUE(saveDownloadedLog(context()));
  EXPECT_EQ(data->currentFileName, "1234567890_20240305_1430_1.ardx");
  EXPECT_EQ(data->currentFilePath, folder + "1234567890_20240305_1430_1.ardx");
  EXPECT_EQ(progressText, "Save the logs to 1234567890_20240305_1430_1.ardx...");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "A different log is already saved as 1234567890_20240305_1430.ardx; this log is saved as "
            "1234567890_20240305_1430_1.ardx.");
  EXPECT_EQ(host.messages[0].icon, MessageIcon::Warning);
  auto back = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*back, settings, folder + "1234567890_20240305_1430.ardx").ok());
  EXPECT_FLOAT_EQ(back->sampleValues[1][1], 48.0f);
  ASSERT_TRUE(readLogFile(*back, settings, folder + "1234567890_20240305_1430_1.ardx").ok());
  EXPECT_FLOAT_EQ(back->sampleValues[1][1], 50.0f);
  EXPECT_TRUE(host.questions.empty());
}

// A save that fails part way (the disk fills up) keeps the earlier log of that name and leaves no
// broken file behind.
TEST_F(LogSaving, FailedSaveKeepsTheEarlierLogAndLeavesNoBrokenFile) {
  ASSERT_TRUE(saveDownloadedLog(context()));
  const std::string path = base_ + "/data/Logfiles/1234567890_20240305_1430.ardx";
  std::ifstream in(path, std::ios::binary);
  const std::string earlier{std::istreambuf_iterator<char>(in), {}};
  data->sampleCount = 3000;  // about 66 KiB
  for (std::uint32_t i = 0; i < data->sampleCount; ++i)
    std::memcpy(data->timeStamps[i].data(), "20240305143015", 14);
  {
    // The 16 KiB limit stops the larger log part way, and the limit is lifted when the block ends,
    // before the file checks. The save targets the _1 name because its content differs from the
    // file already there.
    test_support::FileSizeLimit full(16 * 1024);
    EXPECT_FALSE(saveDownloadedLog(context()));
  }
  EXPECT_EQ(host.dialogTexts.back(),
            std::string(kSaveFailedBecause) + "Cannot write the file " + base_ +
                "/data/Logfiles/1234567890_20240305_1430_1.ardx: " + std::strerror(EFBIG))
      << "the folder is there: the system's reason, no advice about the download path";
  EXPECT_EQ(data->currentFilePath, path) << "still the file saved before";
  std::ifstream again(path, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(again), {}) == earlier);
  // Only the earlier name is left, so the part-written _1 file is gone.
  EXPECT_EQ(test_support::namesIn(base_ + "/data/Logfiles"),
            std::vector<std::string>{"1234567890_20240305_1430.ardx"});
}

TEST_F(LogSaving, FolderThatCannotBeMadeLeavesTheDataSetAlone) {
  // A plain file where the folder should be makes creating Logfiles under it fail with ENOTDIR.
  // That failure brings the advice about the download path, which the failure above does not.
  std::ofstream(base_ + "/blocker") << "a file where the data folder should be";
  settings.dataFolder = base_ + "/blocker/";
  data->currentFilePath = "/earlier/file.ardx";
  EXPECT_FALSE(saveDownloadedLog(context()));
  EXPECT_EQ(host.dialogTexts.back(),
            "\r\n Save Failed. File Path no found, Please configuration download path or delete file "
            "ardeno.ini.\r\nCannot create the file " +
                base_ + "/blocker/Logfiles/1234567890_20240305_1430.ardx: " + std::strerror(ENOTDIR));
  // A failed save leaves the data set's current file and the file list as they were.
  EXPECT_EQ(data->currentFilePath, "/earlier/file.ardx");
  EXPECT_EQ(host.fileListRefreshes, 0);
}

TEST_F(LogSaving, ConvertedLogNeedsTheExistingFolder) {
  data->currentFilePath = "/earlier/file.ardx";
  // A converted log never creates the folder. With Logfiles missing, the save fails with ENOENT
  // and makes nothing.
  EXPECT_FALSE(saveConvertedLog(context()));
  EXPECT_EQ(host.dialogTexts.back(),
            "\r\n Failed. Cannot create the file " + base_ +
                "/data/Logfiles/1234567890_20240305_1430_C.ardx: " + std::strerror(ENOENT));
  EXPECT_FALSE(std::filesystem::exists(base_ + "/data/Logfiles"));
  EXPECT_EQ(data->currentFilePath, "/earlier/file.ardx");

  // Once the folder exists, the same call succeeds under the _C name.
  std::filesystem::create_directories(base_ + "/data/Logfiles");
  ASSERT_TRUE(saveConvertedLog(context()));
  EXPECT_EQ(data->currentFilePath, base_ + "/data/Logfiles/1234567890_20240305_1430_C.ardx");
  EXPECT_TRUE(std::filesystem::exists(data->currentFilePath));
  EXPECT_EQ(data->reloadMark, 3u);
}

}  // namespace
}  // namespace ardeno
