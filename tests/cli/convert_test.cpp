/*
 * Runs `convert` on fixture logs and checks where the converted log is written and what it holds.
 * The new file goes into Logfiles under the data folder, taken from the saved settings, with a
 * name built from the log and ending in _C, and is read back with readLogFile. A log already
 * converted, and one not all in Celsius, are refused with status 1.
 */
#include <gtest/gtest.h>

#include "info_cli_runner.h"
#include "logdata/log_file.h"
#include "logdata/settings_file.h"

namespace ardeno {
namespace {

using test_support::fixturePath;
using test_support::runCli;
using test_support::TempFolder;

TEST(CliConvert, WritesTheConvertedLogIntoTheLogFolder) {
  TempFolder home;
  const auto run = runCli(home.folder(), {"convert", fixturePath("named_model39.ardx")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The name comes from the log's contents, not from the fixture's file name.
  const std::string expected = home.folder() + "Logfiles/3900000001_20230101_0001_C.ardx";
  EXPECT_EQ(run.out, expected + "\n");

  LogDataSet converted;
  ASSERT_TRUE(readLogFile(converted, AppSettings{}, expected).ok());
  // A named-channel file stores names instead of kinds, so the unit text is what keeps the "F".
  EXPECT_EQ(converted.channelKind[0], 0);
  EXPECT_EQ(converted.channelUnit[1], "F");
  EXPECT_EQ(converted.channelName[1], "Outside");
  EXPECT_EQ(converted.sampleValues[0][0], 34.25f);
  EXPECT_EQ(converted.sampleValues[0][1], 18.5f);
  // The converted log is marked as not convertible, which is why converting it again fails.
  EXPECT_FALSE(converted.conversionAllowed);

  const auto again = runCli(home.folder(), {"convert", expected});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already been converted"), std::string::npos) << again.err;
}

TEST(CliConvert, UsesTheDataFolderOfTheSettings) {
  TempFolder home;
  AppSettings stored = loadSettings(home.folder());
  stored.dataFolder = home.folder() + "elsewhere/";
  // saveSettings returns an empty string when it succeeds.
  ASSERT_EQ(saveSettings(stored), "");
  const auto run = runCli(home.folder(), {"convert", fixturePath("named_model39.ardx")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, home.folder() + "elsewhere/Logfiles/3900000001_20230101_0001_C.ardx\n");
}

TEST(CliConvert, RefusesLogsThatAreNotAllCelsius) {
  TempFolder home;
  const auto run = runCli(home.folder(), {"convert", fixturePath("th_dewpoint.ardx")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("C/F conversion is not allowed"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace ardeno
