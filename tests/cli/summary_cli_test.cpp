/*
 * Runs `ardeno-cli summary` over fixture logs and checks both its JSON and its text lines: time
 * span, interval, gaps, per-channel extremes, average and MKT, and events beyond the given limits.
 * The tests also cover how the activation energy is taken from config.ini or the command line,
 * which arguments are refused, what an empty log gives, and what happens to limits for channels
 * the log lacks. A final test checks that `info --json` embeds the same summary after its existing
 * keys. summaryJson is the shared helper: it puts "summary --json" before the arguments and parses
 * stdout.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "info_cli_runner.h"

namespace ardeno {
namespace {

using nlohmann::json;
using test_support::fixturePath;
using test_support::runCli;
using test_support::TempFolder;
using test_support::writeBytes;

// The arguments are taken by value so that the subcommand can be prepended to them. json::parse
// throws on output that is not JSON, and gtest reports the throw as a test failure.
json summaryJson(const std::string& home, std::vector<std::string> args) {
  args.insert(args.begin(), {"summary", "--json"});
  const auto run = runCli(home, args);
  EXPECT_EQ(run.status, 0) << run.err;
  return json::parse(run.out);
}

// cold_chain.ardx: 12 samples every 5 minutes from 08:00 with 15 minutes missing after 08:30; the
// temperature is above 8 at 08:10 and 08:15 and below 2 at 08:30.
TEST(CliSummary, JsonOfACold_chainTripWithDecimalLimits) {
  TempFolder home;
  const json s =
      summaryJson(home.folder(), {fixturePath("cold_chain.ardx"), "--high", "8.5,70", "--low", "1.5,40"});
  // Without --activation-energy, the value used is 83.144.
  EXPECT_EQ(s["first"], "20240305080000");
  EXPECT_EQ(s["last"], "20240305090500");
  EXPECT_EQ(s["sampleCount"], 12);
  EXPECT_EQ(s["intervalSeconds"], 300);
  // The trip runs from 08:00 to 09:05, which is 3900 s, while the duration equals 12 samples × 300
  // s = 3600. The only gap runs from 08:30 to 08:45, which is 900 s.
  EXPECT_EQ(s["tripSeconds"], 3900);
  EXPECT_EQ(s["durationSeconds"], 3600);
  EXPECT_EQ(s["gapCount"], 1);
  EXPECT_EQ(s["longestGapSeconds"], 900);
  EXPECT_EQ(s["activationEnergy"], 83.144);
  EXPECT_EQ(s["verdict"], "limits exceeded");
  ASSERT_EQ(s["channels"].size(), 2u);
  const json& t = s["channels"][0];
  EXPECT_EQ(t["label"], "Temp(oC)");
  EXPECT_EQ(t["max"], 9.0);
  EXPECT_EQ(t["maxAt"], "20240305081500");
  EXPECT_EQ(t["min"], 1.5);
  EXPECT_EQ(t["minAt"], "20240305083000");
  EXPECT_EQ(t["avg"], 5.38);
  EXPECT_EQ(t["mkt"], 5.63);
  // 8.5 is not above 8.5, 1.5 not below 1.5: one sample above the high limit, none below the low.
  EXPECT_EQ(t["high"], json({{"limit", 8.5},
                             {"events", 1},
                             {"secondsBeyond", 300},
                             {"longestSeconds", 300},
                             {"longestStart", "20240305081500"},
                             {"firstCrossed", "20240305081500"}}));
  EXPECT_EQ(t["low"]["events"], 0);
  EXPECT_TRUE(t["low"]["firstCrossed"].is_null());
  EXPECT_EQ(t["verdict"], "limits exceeded");
  // The humidity channel has limits of 70 and 40, which it stays within, and it gets no MKT
  // because it is not a temperature.
  const json& h = s["channels"][1];
  EXPECT_TRUE(h["mkt"].is_null());
  EXPECT_EQ(h["temperature"], false);
  EXPECT_EQ(h["verdict"], "within limits");
}

TEST(CliSummary, TextLinesNameEveryFigure) {
  TempFolder home;
  // With a high limit of 8, both the 08:10 and 08:15 samples are above it. They form one event of
  // two 300 s samples, 00:10:00 long and starting at 08:10, and the low limit of 2 is first
  // crossed at 08:30. Giving 0 for both limits of channel 2 shows as "none" and "no limits set".
  const auto run = runCli(home.folder(), {"summary", fixturePath("cold_chain.ardx"), "--high", "8,0", "--low",
                                          "2,0", "--activation-energy", "83.144"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"Logger name:             Cold room 3\n",
                           "First sample:            2024-03-05 08:00:00\n",
                           "Interval:                00:05:00\n",
                           "Trip length:             01:05:00\n",
                           "Gaps:                    1\n",
                           "Longest gap:             00:15:00\n",
                           "Verdict:                 limits exceeded\n",
                           "Channel 1: Temp(oC)\n",
                           "  MKT:                     5.63\n",
                           "  Events above high:       1\n",
                           "  Time above high:         00:10:00\n",
                           "  Longest above high from: 2024-03-05 08:10:00\n",
                           "  First below low:         2024-03-05 08:30:00\n",
                           "Channel 2: Humi(%RH)\n",
                           "  High limit:              none\n",
                           "  Verdict:                 no limits set\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
}

TEST(CliSummary, ActivationEnergyFromConfigAndCommandLine) {
  TempFolder home;
  const std::string file = fixturePath("cold_chain.ardx");
  // The MKT with the default activation energy serves as the reference for the changed settings
  // below.
  const double standard = summaryJson(home.folder(), {file})["channels"][0]["mkt"];
  // The [Offset] section shows that other sections in config.ini do not stop [Summary] from being
  // read. A higher activation energy gives a higher MKT for this log.
  writeBytes(home.file("config.ini"), "[Offset]\r\nShow=1\r\n[Summary]\r\nActivationEnergy=150\r\n");
  const json fromConfig = summaryJson(home.folder(), {file});
  EXPECT_EQ(fromConfig["activationEnergy"], 150.0);
  EXPECT_GT(fromConfig["channels"][0]["mkt"].get<double>(), standard);
  // While config.ini still says 150, the command-line value wins and restores the reference MKT.
  EXPECT_EQ(summaryJson(home.folder(), {file, "--activation-energy", "83.144"})["channels"][0]["mkt"], standard);
  // A value out of range in config.ini is not used.
  writeBytes(home.file("config.ini"), "[Summary]\r\nActivationEnergy=-4\r\n");
  EXPECT_EQ(summaryJson(home.folder(), {file})["activationEnergy"], 83.144);
}

// Every refusal must exit with status 2, name the argument and its limit on stderr, and print
// nothing on stdout. The range 1 to 1000 also rejects "nan". With nine values given to both
// options, the message checked is the one for --low.
TEST(CliSummary, RefusedArgumentsNameTheFieldAndItsLimit) {
  TempFolder home;
  const std::string file = fixturePath("cold_chain.ardx");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--activation-energy", "0"}, "--activation-energy takes kJ/mol from 1 to 1000, not '0'"},
      {{"--activation-energy", "nan"}, "--activation-energy takes kJ/mol from 1 to 1000, not 'nan'"},
      {{"--high", "8,x", "--low", "2,1"}, "--high takes up to 8 numbers separated by commas, not '8,x'"},
      {{"--high", "8,9", "--low", "2"}, "--low and --high need the same number of channels"},
      {{"--high", "1,2,3,4,5,6,7,8,9", "--low", "1,2,3,4,5,6,7,8,9"}, "--low takes up to 8 numbers"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"summary", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = runCli(home.folder(), args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(CliSummary, EmptyLogAndLimitsForChannelsTheLogLacks) {
  TempFolder home;
  // A log without samples still gives a summary: null times, no channels, and a note that appears
  // in the JSON and as a "note:" line in the text.
  const json empty = summaryJson(home.folder(), {fixturePath("no_samples.ardx")});
  EXPECT_EQ(empty["verdict"], "no samples");
  EXPECT_TRUE(empty["first"].is_null());
  EXPECT_TRUE(empty["intervalSeconds"].is_null());
  EXPECT_EQ(empty["channels"].size(), 0u);
  EXPECT_EQ(empty["notes"], json::array({"The log has no samples."}));
  const auto text = runCli(home.folder(), {"summary", fixturePath("no_samples.ardx")});
  EXPECT_NE(text.out.find("note: The log has no samples.\n"), std::string::npos) << text.out;

  // Three limit pairs for a two-channel log ignore the third pair, count it in limitsIgnored and
  // explain it in the notes.
  const json extra = summaryJson(home.folder(), {fixturePath("cold_chain.ardx"), "--high", "8,70,1", "--low",
                                                 "2,40,0"});
  EXPECT_EQ(extra["limitsIgnored"], 1);
  EXPECT_EQ(extra["channels"].size(), 2u);
  EXPECT_NE(extra["notes"].dump().find("Limits given for 1 channels the log does not have are ignored."),
            std::string::npos);
}

TEST(CliSummary, InfoJsonCarriesTheSameSummaryAndKeepsItsKeys) {
  TempFolder home;
  const std::string file = fixturePath("cold_chain.ardx");
  const auto run = runCli(home.folder(), {"info", "--json", file});
  ASSERT_EQ(run.status, 0) << run.err;
  // ordered_json keeps the keys in the order the CLI printed them, which the key list below needs.
  // Converting info["summary"] to json lets it compare equal to the standalone summary.
  const nlohmann::ordered_json info = nlohmann::ordered_json::parse(run.out);
  EXPECT_EQ(json(info["summary"]), summaryJson(home.folder(), {file}));
  // The keys every script already reads come first and in their order.
  std::vector<std::string> keys;
  for (const auto& item : info.items()) keys.push_back(item.key());
  // The list must match exactly, so a new top-level key anywhere in it, or after "summary", fails
  // this test.
  EXPECT_EQ(keys, (std::vector<std::string>{"loggerName", "serialNumber", "firmwareText", "modelCode",
                                            "channelCount", "sampleCount", "layoutMode", "axisTop", "axisBottom",
                                            "axisStep", "humidityAxisTop", "humidityAxisBottom",
                                            "humidityAxisStep", "first", "last", "incomplete", "channels",
                                            "summary"}));
}

}  // namespace
}  // namespace ardeno
