/*
 * Runs `ardeno-cli identify` against a real ardeno-sim process on a pseudo-terminal, with the
 * simulated logger set up through its own options (type, model, baud, serial, injected faults,
 * ready status). Successful runs are checked as JSON or plain text. Failures must exit 1 with a
 * known text on a known stream; a port name the command refuses outright is a usage error with
 * status 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

TEST(IdentifyCli, FindsTheSimulatedLoggerAndPrintsItsIdentity) {
  SimProcess sim({"--type", "1", "--model", "6", "--baud", "38400", "--serial", "AB12345678"});
  // An empty path means the simulator did not start or printed no port.
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const CliRun run =
      runCli(home.folder(), {"identify", "--port", sim.path(), "--json", "--show-dew-point", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["port"], sim.path());
  EXPECT_EQ(json["baud"], 38400);
  EXPECT_EQ(json["loggerType"], 1);
  EXPECT_EQ(json["modelCode"], 6);
  EXPECT_EQ(json["address"], "AB12345678");
  ASSERT_EQ(json["channelCount"], 4);
  // Channel kinds alternate 0, 1, 0, 1 for this type and model; every channel has one decimal and
  // a non-empty unit.
  const int kinds[] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(json["channels"][i]["kind"], kinds[i]);
    EXPECT_EQ(json["channels"][i]["decimals"], 1);
    EXPECT_FALSE(json["channels"][i]["unit"].get<std::string>().empty());
  }
}

TEST(IdentifyCli, PlainTextNamesTypeModelAndChannels) {
  SimProcess sim({"--type", "19", "--model", "64"});
  TempFolder home;
  const CliRun run = runCli(home.folder(), {"identify", "--port", sim.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("logger type: 19\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("model code: 64\n"), std::string::npos);
  EXPECT_NE(run.out.find("channels: 3\n"), std::string::npos);
  EXPECT_NE(run.out.find("channel 1: kind 2,"), std::string::npos);
  EXPECT_NE(run.out.find("decimals 0\n"), std::string::npos);
}

TEST(IdentifyCli, FailuresPrintTheExactTextAndFail) {
  struct Case {
    std::vector<std::string> simArgs;
    std::string stream;  // "err" or "out"
    std::string text;
  };
  // Each fault is injected into the simulated logger's reply; a bad check value and a wrong reply
  // length give different messages.
  const Case cases[] = {
      {{"--type", "1", "--model", "4", "--fault", "bad-check"}, "err", "CRC is invalid!\n"},
      {{"--type", "1", "--model", "4", "--fault", "wrong-length"},
       "err",
       "Failed to connect to the logger.\n"},
  };
  for (const Case& c : cases) {
    SimProcess sim(c.simArgs);
    TempFolder home;
    const CliRun run = runCli(home.folder(), {"identify", "--port", sim.path()});
    EXPECT_EQ(run.status, 1);
    // The expected text is looked up in whichever captured stream the case names.
    const std::string& stream = c.stream == "err" ? run.err : run.out;
    EXPECT_NE(stream.find(c.text), std::string::npos) << stream;
  }
}

TEST(IdentifyCli, UnopenablePortAndBadPortText) {
  TempFolder home;
  const CliRun missing = runCli(home.folder(), {"identify", "--port", "/dev/ardeno-no-such-port"});
  EXPECT_EQ(missing.status, 1);
  // A missing device gives status 1 and this exact text on stdout, not stderr.
  EXPECT_EQ(missing.out, "\r\n Connect failed: port /dev/ardeno-no-such-port can not be opened.\n");
  const CliRun bad = runCli(home.folder(), {"identify", "--port", "COM99"});
  // "COM99" is refused as a usage error (status 2), and the message names --port.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--port"), std::string::npos);
}

TEST(IdentifyCli, LoggerNotReadyFailsWithoutALoggerMessage) {
  // The simulated logger reports status 0, so identify fails with nothing on stdout.
  SimProcess sim({"--type", "1", "--model", "4", "--status", "0"});
  TempFolder home;
  const CliRun run = runCli(home.folder(), {"identify", "--port", sim.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("did not report ready"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace ardeno::test_support
