#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "logdata/log_folder.h"
#include "test_files.h"

namespace ardeno {
namespace {

LogDataSet logEndingAt(const char* serial, const char* lastStamp) {
  LogDataSet data;
  std::memcpy(data.serialNumber.data(), serial, std::min<std::size_t>(std::strlen(serial), 10));
  data.sampleCount = 2;
  std::memcpy(data.timeStamps[0].data(), "20000101000000", kStampLength);
  std::memcpy(data.timeStamps[1].data(), lastStamp, kStampLength);
  return data;
}

TEST(LogFileNames, SerialNumberDateAndMinuteOfTheLastSample) {
  const LogDataSet data = logEndingAt("1234567890", "20240305143015");
  EXPECT_EQ(downloadFileName(data), "1234567890_20240305_1430.ardx");
  EXPECT_EQ(convertedFileName(data), "1234567890_20240305_1430_C.ardx");
}

TEST(LogFileNames, NamesNeverLeaveTheLogFolder) {
  EXPECT_EQ(downloadFileName(logEndingAt("12345", "20240305143015")), "12345_20240305_1430.ardx");
  EXPECT_EQ(downloadFileName(logEndingAt("../../etc/", "2024/3/5143015")), "..-..-etc-_2024-3-5_1430.ardx");
}

TEST(LogFolder, PathsAndCreation) {
  test_support::TempFolder temp;
  const std::string dataFolder = temp.folder() + "nested/data/";
  EXPECT_EQ(logFolder(dataFolder), dataFolder + "Logfiles");
  EXPECT_EQ(logFilePath(dataFolder, "a_b.ardx"), dataFolder + "Logfiles/a_b.ardx");
  ASSERT_TRUE(ensureLogFolder(dataFolder));
  EXPECT_TRUE(std::filesystem::is_directory(dataFolder + "Logfiles"));
  EXPECT_TRUE(ensureLogFolder(dataFolder));  // already there
  test_support::writeBytes(temp.file("plain"), "x");
  EXPECT_FALSE(ensureLogFolder(temp.file("plain") + "/"));
}

}  // namespace
}  // namespace ardeno
