// ardeno-cli input-scaling: the input setup of the universal-input loggers read and written on a
// simulated logger over a pseudo-terminal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

// Simulator options for a given type and model, always with the same serial.
std::vector<std::string> simArgs(int type, int model) {
  return {"--type", std::to_string(type), "--model", std::to_string(model), "--serial", "VA00000051"};
}

// Returns null JSON on failure, so the caller's comparison fails instead of parse throwing on
// empty output.
nlohmann::json readScaling(const std::string& home, const std::string& port) {
  const CliRun run = runCli(home, {"input-scaling", "read", "--port", port, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
}

// What the simulated logger holds before anything is written: the reply carries thousandths,
// shown here in whole units.
const nlohmann::json kSimulatedSetup = {
    {"input1", "current"},  {"thermocouple1", "K"}, {"measure-low1", 4},
    {"measure-high1", 20},  {"display-low1", 0},    {"display-high1", 100},
    {"unit1", "mA"},        {"input2", "voltage"},  {"thermocouple2", "K"},
    {"measure-low2", 0},    {"measure-high2", 10},  {"display-low2", 0},
    {"display-high2", 50},  {"unit2", "V"},         {"input3", "thermocouple"},
    {"thermocouple3", "K"}, {"measure-low3", -20},  {"measure-high3", 30},
    {"display-low3", -20},  {"display-high3", 30},  {"unit3", "C"},
    {"input4", "rate"},     {"thermocouple4", "K"}, {"measure-low4", 0},
    {"measure-high4", 1},   {"display-low4", 0},    {"display-high4", 600},
    {"unit4", "Hz"}};

// For both models, the setup is read, six settings are written, and the setup is read back: the
// named settings change and every other key keeps its simulated value.
TEST(InputScalingCli, WriteChangesTheNamedSettingsAndKeepsTheOthers) {
  for (const int model : {51, 53}) {
    SCOPED_TRACE(model);
    SimProcess sim(simArgs(12, model));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    EXPECT_EQ(readScaling(home.folder(), sim.path()), kSimulatedSetup);

    // "°C" is two bytes in the logger's code page; the command line gives it as UTF-8.
    const CliRun write = runCli(home.folder(), {"input-scaling", "write", "--port", sim.path(),
                                                "unit3=\xC2\xB0"
                                                "C",
                                                "thermocouple3=J", "measure-high1=16", "input4=count",
                                                "display-high4=-70000", "unit2="});
    ASSERT_EQ(write.status, 0) << write.out << write.err;
    // A successful write prints exactly this line.
    EXPECT_EQ(write.out, "Sync OK.\n");

    nlohmann::json expected = kSimulatedSetup;
    // The literal is split because "\xB0C" would be read as a single hex escape, C being a hex
    // digit.
    expected["unit3"] =
        "\xC2\xB0"
        "C";
    expected["thermocouple3"] = "J";
    expected["measure-high1"] = 16;
    expected["input4"] = "count";
    // -70000 is accepted because the display-high settings take the 32-bit range, while the
    // measure and display-low settings are limited to 16 bits.
    expected["display-high4"] = -70000;
    // "unit2=" with no value clears the unit.
    expected["unit2"] = "";
    EXPECT_EQ(readScaling(home.folder(), sim.path()), expected);
  }
}

TEST(InputScalingCli, RefusedEditsSendNothing) {
  SimProcess sim(simArgs(12, 51));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  struct Case {
    const char* edit;
    const char* message;
  };
  // Each refused edit is paired with the substring expected on stderr.
  const Case cases[] = {
      {"unit1=degC", "unit1 takes at most 3 characters"},
      {"unit1=\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "unit1 takes at most 3 characters"},
      {"input2=pressure", "input2 takes one of: current voltage thermocouple rtd count rate"},
      {"thermocouple3=X", "thermocouple3 takes one of: K J E T R S B"},
      {"measure-low1=32768", "measure-low1 must be a whole number from -32768 to 32767"},
      {"display-low4=1.5", "display-low4 must be a whole number from -32768 to 32767"},
      {"display-high1=2147483648", "display-high1 must be a whole number from -2147483648 to 2147483647"},
      {"measure-high5=1", "the input setup has no setting 'measure-high5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // A valid edit beside the refused one is not sent either.
    const CliRun run =
        runCli(home.folder(), {"input-scaling", "write", "--port", sim.path(), "measure-low2=7", c.edit});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // After all the refused runs, the logger still holds its original setup, so the accompanying
  // measure-low2=7 was never sent.
  EXPECT_EQ(readScaling(home.folder(), sim.path()), kSimulatedSetup);
}

TEST(InputScalingCli, LoggersWithoutTheInputSetupAreNotAsked) {
  // Neither of these type/model pairs has an input setup: the run exits 1 and prints nothing on
  // stdout.
  for (const auto& [type, model] : {std::pair{12, 54}, std::pair{1, 4}}) {
    SCOPED_TRACE(model);
    SimProcess sim(simArgs(type, model));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const CliRun run = runCli(home.folder(), {"input-scaling", "read", "--port", sim.path(), "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("has no input setup"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(InputScalingCli, UsageErrorsNeedNoLogger) {
  TempFolder home;
  // Cases: no subcommand, an unknown subcommand, write with no edits, read given an edit, and
  // write given --json. Each is a usage error (status 2) decided without opening a port.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"input-scaling"},
                                               {"input-scaling", "erase"},
                                               {"input-scaling", "write", "--port", "/dev/null"},
                                               {"input-scaling", "read", "unit1=V"},
                                               {"input-scaling", "write", "--json", "unit1=V"}}) {
    const CliRun run = runCli(home.folder(), args);
    EXPECT_EQ(run.status, 2) << args.size();
  }
}

}  // namespace
}  // namespace ardeno::test_support
