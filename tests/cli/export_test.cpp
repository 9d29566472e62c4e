#include <gtest/gtest.h>

#include "info_cli_runner.h"
#include "logdata/settings_file.h"

namespace ardeno {
namespace {

using test_support::fixturePath;
using test_support::readBytes;
using test_support::runCli;
using test_support::TempFolder;

TEST(CliExport, CsvOfAFileFromAnotherWriter) {
  TempFolder home;
  const std::string out = home.file("th.csv");
  const auto run = runCli(home.folder(), {"export", fixturePath("th_dewpoint.ardx"), "--csv", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Save logs to " + out + " successfully!\n");
  EXPECT_EQ(readBytes(out),
            "Logger Name:,Cold room 2\r\n"
            "Serial Number:,1234567890\r\n"
            "Logs Amount:,4\r\n"
            "SN,DATE,TIME,oC,%RH,DP\r\n"
            "1,2024-03-05,12:00:00,21.5,45.0,9.1\r\n"
            "2,2024-03-05,12:15:00,22.0,50.0,11.1\r\n"
            "3,2024-03-05,12:30:00,19.5,55.5,10.4\r\n"
            "4,2024-03-05,14:30:15,-3.2,80.0,-6.2\r\n");
}

TEST(CliExport, DewPointOptionDropsTheThirdColumn) {
  TempFolder home;
  const std::string out = home.file("th.csv");
  const auto run = runCli(home.folder(),
                          {"export", "--show-dew-point", "0", fixturePath("th_dewpoint.ardx"), "--csv", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readBytes(out).find("SN,DATE,TIME,oC,%RH\r\n1,2024-03-05,12:00:00,21.5,45.0\r\n"),
            std::string::npos);
}

TEST(CliExport, ExcelCommaSwitchesTheStoredOption) {
  TempFolder home;
  const std::string out = home.file("legacy.csv");
  const std::string file = fixturePath("legacy_two_channels.ardx");
  // Channel 1 has no decimals: the plain form pads to width 3, the comma form does not.
  ASSERT_EQ(runCli(home.folder(), {"export", file, "--csv", out}).status, 0);
  EXPECT_NE(readBytes(out).find("1,2008-07-04,10:10:10,25.5, 60\r\n"), std::string::npos);
  ASSERT_EQ(runCli(home.folder(), {"export", file, "--csv", out, "--excel-comma"}).status, 0);
  EXPECT_NE(readBytes(out).find("1,2008-07-04,10:10:10,25.5,60\r\n"), std::string::npos);

  AppSettings stored = loadSettings(home.folder());
  stored.showExcelComma = 1;
  ASSERT_EQ(saveSettings(stored), "");
  ASSERT_EQ(runCli(home.folder(), {"export", file, "--csv", out}).status, 0);
  EXPECT_NE(readBytes(out).find("25.5,60\r\n"), std::string::npos);
  ASSERT_EQ(runCli(home.folder(), {"export", file, "--csv", out, "--excel-comma"}).status, 0);
  EXPECT_NE(readBytes(out).find("25.5, 60\r\n"), std::string::npos);
}

TEST(CliExport, Failures) {
  TempFolder home;
  const std::string file = fixturePath("th_dewpoint.ardx");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"export", file}, "usage: export"},
      {{"export", file, "--csv"}, "--csv needs a value"},
      {{"export", file, "--csv", "/nonexistent-folder/x.csv"}, "Failed to save to excel file."},
      {{"export", fixturePath("no_samples.ardx"), "--csv", home.file("x.csv")}, "no samples"},
  };
  for (const Case& c : cases) {
    const auto run = runCli(home.folder(), c.args);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace ardeno
