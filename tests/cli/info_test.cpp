/*
 * Checks `ardeno-cli info` in JSON and text form against known sample logs. Float fields are
 * checked against what readLogFile computes in-process. Options such as --show-dew-point and
 * --th-combined are tested against values stored with saveSettings. Failures must print nothing on
 * stdout, a message on stderr, and exit non-zero.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "info_cli_runner.h"
#include "logdata/log_file.h"
#include "logdata/settings_file.h"

namespace ardeno {
namespace {

using nlohmann::json;
using test_support::fixturePath;
using test_support::runCli;
using test_support::TempFolder;

// Prepends "info --json" to the arguments and parses stdout; a non-zero status is reported, and
// json::parse throws if stdout is not JSON.
json infoJson(const std::string& home, std::vector<std::string> args) {
  args.insert(args.begin(), {"info", "--json"});
  const auto run = runCli(home, args);
  EXPECT_EQ(run.status, 0) << run.err;
  return json::parse(run.out);
}

TEST(CliInfo, JsonOfATemperatureHumidityDewPointLog) {
  TempFolder home;
  const json info = infoJson(home.folder(), {fixturePath("th_dewpoint.ardx")});
  EXPECT_EQ(info["loggerName"], "Cold room 2");
  EXPECT_EQ(info["serialNumber"], "1234567890");
  EXPECT_EQ(info["firmwareText"], "V2.10");
  EXPECT_EQ(info["modelCode"], 6);
  EXPECT_EQ(info["channelCount"], 3);
  EXPECT_EQ(info["sampleCount"], 4);
  EXPECT_EQ(info["layoutMode"], 5);
  EXPECT_EQ(info["axisTop"], 50);
  EXPECT_EQ(info["axisBottom"], -50);
  EXPECT_EQ(info["axisStep"], 20);
  EXPECT_EQ(info["humidityAxisTop"], 100);
  EXPECT_EQ(info["humidityAxisBottom"], 0);
  EXPECT_EQ(info["humidityAxisStep"], 20);
  EXPECT_EQ(info["first"], "20240305120000");
  EXPECT_EQ(info["last"], "20240305143015");
  ASSERT_EQ(info["channels"].size(), 3u);
  const json& humidity = info["channels"][1];
  EXPECT_EQ(humidity["kind"], 1);
  EXPECT_EQ(humidity["unit"], "%RH");
  EXPECT_EQ(humidity["label"], "Humi(%RH)");
  EXPECT_EQ(humidity["decimals"], 1);
  EXPECT_EQ(humidity["name"], "");
  EXPECT_EQ(humidity["shown"], true);
  EXPECT_EQ(humidity["max"].get<double>(), 80.0);
  // These are the humidity values 45.0, 50.0, 55.5 and 80.0 of this log: max 80.0 and average
  // 230.5 / 4 = 57.625.
  EXPECT_EQ(humidity["avg"].get<double>(), 57.625);
}

TEST(CliInfo, FloatsReadBackAsTheSameThirtyTwoBitValues) {
  TempFolder home;
  LogDataSet data;
  // Reads the same file in-process with default settings, to get the values the CLI should print.
  ASSERT_TRUE(readLogFile(data, AppSettings{}, fixturePath("demo_th.ardx")).ok());
  const json info = infoJson(home.folder(), {fixturePath("demo_th.ardx")});
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    const json& channel = info["channels"][j];
    // Comparing as float means the printed decimal must read back to exactly the same 32-bit
    // value, not just a close double.
    EXPECT_EQ(channel["max"].get<float>(), data.channelMax[j]);
    EXPECT_EQ(channel["min"].get<float>(), data.channelMin[j]);
    EXPECT_EQ(channel["avg"].get<float>(), data.channelAvg[j]);
  }
}

TEST(CliInfo, NamedWideAndLegacyFiles) {
  TempFolder home;
  const json wide = infoJson(home.folder(), {fixturePath("wide_names_model39.ardx")});
  EXPECT_EQ(wide["channels"][0]["name"], "K\xC3\xA4lte");  // single-byte text shown as UTF-8
  const json legacy = infoJson(home.folder(), {fixturePath("legacy_two_channels.ardx")});
  EXPECT_EQ(legacy["serialNumber"], "AB12345678");
  EXPECT_EQ(legacy["layoutMode"], 4);
  EXPECT_EQ(legacy["channels"][1]["axisTop"], 65);
  EXPECT_EQ(legacy["channels"][1]["axisBottom"], 55);
  EXPECT_EQ(legacy["channels"][1]["axisStep"], 2);
  // A log with no samples has a null first time and a sample count of 0.
  const json empty = infoJson(home.folder(), {fixturePath("no_samples.ardx")});
  EXPECT_TRUE(empty["first"].is_null());
  EXPECT_EQ(empty["sampleCount"], 0);
}

TEST(CliInfo, OptionsOverrideTheSettingsFileForOneRun) {
  TempFolder home;
  const std::string file = fixturePath("th_dewpoint.ardx");
  // Dropping the dew point leaves 2 channels.
  EXPECT_EQ(infoJson(home.folder(), {"--show-dew-point", "0", file})["channelCount"], 2);
  // With --th-combined 0, the layout mode changes from 5 to 4 while all 3 channels stay.
  const json separate = infoJson(home.folder(), {"--th-combined", "0", file});
  EXPECT_EQ(separate["layoutMode"], 4);
  EXPECT_EQ(separate["channelCount"], 3);

  AppSettings stored = loadSettings(home.folder());
  stored.showDewPoint = 0;
  ASSERT_EQ(saveSettings(stored), "");
  // With no option, the stored showDewPoint of 0 applies; an explicit 1 on the next line overrides
  // it for that run only.
  EXPECT_EQ(infoJson(home.folder(), {file})["channelCount"], 2);
  EXPECT_EQ(infoJson(home.folder(), {"--show-dew-point", "1", file})["channelCount"], 3);
}

TEST(CliInfo, TextReportNamesTheFields) {
  TempFolder home;
  const auto run = runCli(home.folder(), {"info", fixturePath("named_model39.ardx")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The labels are padded to a fixed column, so the expected substrings include the spaces.
  for (const char* expected :
       {"Serial number:       3900000001", "Samples:             2", "Last:                20230101000100",
        "name \"Outside\"", "max 1.5, min 1.25"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
}

TEST(CliInfo, ErrorsGoToStderrWithAFailureStatus) {
  TempFolder home;
  // Twenty 0x01 bytes are not a readable log and must give the format error.
  test_support::writeBytes(home.file("broken.ardx"), std::string(20, '\x01'));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Cases: a broken file, a missing file, an out-of-range option value, and a missing file
  // argument.
  const Case cases[] = {
      {{"info", home.file("broken.ardx")}, "File format error."},
      {{"info", home.file("missing.ardx")}, "Cannot open the file"},
      {{"info", "--show-dew-point", "2", fixturePath("th_dewpoint.ardx")}, "takes 0 or 1"},
      {{"info"}, "usage: info"},
  };
  for (const Case& c : cases) {
    const auto run = runCli(home.folder(), c.args);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace ardeno
