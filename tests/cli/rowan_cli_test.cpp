// ardeno-cli against a simulated type-21 logger: the shared commands with the keys of every logger,
// and the channel setup read and written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

// Turns each setting into a "--set" pair after the fixed type, model and serial. For example,
// {"name=Pump 7"} appends "--set", "name=Pump 7"; an empty list gives the simulator its defaults.
std::vector<std::string> simArgs(std::vector<std::string> settings) {
  std::vector<std::string> args = {"--type", "21", "--model", "21", "--serial", "RW00000021"};
  for (const std::string& s : settings) {
    args.push_back("--set");
    args.push_back(s);
  }
  return args;
}

// A failed run is recorded as a test failure without stopping the test. It returns an empty json
// instead of parsing error output, so later checks fail on values rather than on a parse
// exception.
nlohmann::json readJson(const std::string& home, std::vector<std::string> args) {
  const CliRun run = runCli(home, args);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
}

TEST(RowanCli, ConfigReadAndWriteWithTheKeysOfEveryLogger) {
  SimProcess sim(simArgs({"name=Pump 7"}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const std::vector<std::string> read = {"config", "read", "--port", sim.path(), "--json"};
  const nlohmann::json config = readJson(home.folder(), read);
  for (const char* key :
       {"loggerType", "modelCode", "name", "serialNumber", "samplingInterval", "loggingInterval",
        "storedLogs", "totalCapacity", "highLimit", "lowLimit", "channelOffset", "workState"})
    EXPECT_TRUE(config.contains(key)) << key;
  EXPECT_EQ(config["loggerType"], 21);
  EXPECT_EQ(config["name"], "Pump 7");
  // Only the name was set, so 0.3 is the simulator's own starting offset for the first channel.
  EXPECT_EQ(config["channelOffset"][0], 0.3f);

  const CliRun write = runCli(
      home.folder(), {"config", "write", "--port", sim.path(), "logging=120", "high2=950", "offset2=-1.5"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_NE(write.out.find("Success!"), std::string::npos) << write.out;
  const nlohmann::json after = readJson(home.folder(), read);
  EXPECT_EQ(after["loggingInterval"], 120);
  // Keys are counted from one while the arrays start at zero: high2 lands in highLimit[1] and
  // offset2 in channelOffset[1].
  EXPECT_EQ(after["highLimit"][1], 950);
  EXPECT_EQ(after["channelOffset"][1], -1.5);
  // Type 21 has no offsets beyond the fourth channel.
  const CliRun refused = runCli(home.folder(), {"config", "write", "--port", sim.path(), "offset5=1"});
  // The refusal happens before anything is sent, with the usage status 2 and not the failure
  // status 1.
  EXPECT_EQ(refused.status, 2) << refused.out;
}

TEST(RowanCli, ChannelSetupReadAndWritten) {
  SimProcess sim(simArgs({}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const std::vector<std::string> read = {"channels", "read", "--port", sim.path(), "--json"};
  const nlohmann::json before = readJson(home.folder(), read);
  // Channel setup values come back as strings, not numbers. The multiplier always has four
  // decimals, so writing 0.25 reads back as "0.2500".
  EXPECT_EQ(before["current-low1"], "4");
  EXPECT_EQ(before["display-low2"], "-20");
  EXPECT_EQ(before["unit2"], "PSI");
  EXPECT_EQ(before["mode"], "RATE");
  EXPECT_EQ(before["multiplier"], "1.5000");

  const CliRun write =
      runCli(home.folder(), {"channels", "write", "--port", sim.path(), "unit1=bar", "display-high1=4000",
                             "mode=COUNT", "multiplier=0.25", "unit3=µs"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_NE(write.out.find("Succeeded to setup rowan channels setup."), std::string::npos) << write.out;
  const nlohmann::json after = readJson(home.folder(), read);
  EXPECT_EQ(after["unit1"], "bar");
  EXPECT_EQ(after["display-high1"], "4000");
  EXPECT_EQ(after["mode"], "COUNT");
  EXPECT_EQ(after["multiplier"], "0.2500");
  // "µs" is two characters and three UTF-8 bytes, so it fits the 3-character unit limit either
  // way. "mbar", refused below, does not.
  EXPECT_EQ(after["unit3"], "µs");
  // unit2 was not named in the write, so it keeps its earlier value.
  EXPECT_EQ(after["unit2"], "PSI");

  // The terminal listing shows the same keys.
  const CliRun listing = runCli(home.folder(), {"channels", "read", "--port", sim.path()});
  ASSERT_EQ(listing.status, 0) << listing.err;
  EXPECT_NE(listing.out.find("unit1: bar\n"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("mode: COUNT\n"), std::string::npos) << listing.out;

  struct Refusal {
    std::vector<std::string> edits;
    int status;
    const char* says;
  };
  // Status 1 marks values whose field cannot hold them. Status 2 marks usage errors: an unknown
  // mode choice, an unknown key, or an entry without '='.
  const Refusal refusals[] = {
      {{"unit2=mbar"}, 1, "Error: The UNIT SYMBOL must be no more than 3 characters."},
      {{"mode=SLOW"}, 2, "mode takes one of: COUNT, RATE"},
      {{"gain=2"}, 2, "there is no channel setting 'gain'"},
      {{"unit1"}, 2, "is not KEY=VALUE"},
      // Numbers their fields cannot hold: nothing is sent, not even the valid unit beside them.
      {{"unit2=V", "current-high1=300"}, 1, "CH1 Current(High) must be a number from 0 to 255."},
      {{"unit2=V", "display-high1=40000"}, 1, "CH1 Display(High) must be a number from -32768 to 32767."},
      {{"unit2=V", "multiplier=2,5"}, 1, "Multiplier Factor must be a number from -214748.3648 to 214748.3647."},
      {{"unit2=V", "display-low2="}, 1, "CH2 Display(Low) must be a number from -32768 to 32767."},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.says);
    std::vector<std::string> args = {"channels", "write", "--port", sim.path()};
    args.insert(args.end(), r.edits.begin(), r.edits.end());
    const CliRun run = runCli(home.folder(), args);
    EXPECT_EQ(run.status, r.status);
    // A message may go to either stream depending on its status, so the search covers standard
    // output and standard error joined.
    EXPECT_NE((run.out + run.err).find(r.says), std::string::npos) << run.out << run.err;
  }
  // Four refusals paired unit2=V with a bad number. unit2 still reading PSI shows that none of
  // those writes sent the valid unit either.
  EXPECT_EQ(readJson(home.folder(), read)["unit2"], "PSI");
}

// The logger logs (1), stands by (2) or is stopped (3): every command works in each state.
class RowanCliInState : public testing::TestWithParam<int> {};

// Parameterised over the three work states. Each instance downloads, reads live values, sets the
// clock, deletes and downloads again on a fresh simulator.
TEST_P(RowanCliInState, DownloadRealtimeClockAndDelete) {
  const std::string state = std::to_string(GetParam());
  SimProcess sim(simArgs({"logs=240", "per-group=50", "sampling=1", "unit1=bar", "state=" + state}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const CliRun download = runCli(home.folder(), {"download", "--port", sim.path()});
  ASSERT_EQ(download.status, 0) << download.err;
  const auto saved = download.out.find("saved: ");
  ASSERT_NE(saved, std::string::npos) << download.out;
  const std::string path = download.out.substr(saved + 7, download.out.find('\n', saved) - saved - 7);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_NE(download.out.find("samples: 240\n"), std::string::npos) << download.out;
  // The saved log names its channels by the logger's unit symbols.
  const nlohmann::json info = readJson(home.folder(), {"info", "--json", path});
  // The unit symbol set as unit1=bar must appear as a quoted JSON string somewhere in the saved
  // file's info.
  EXPECT_NE(info.dump().find("\"bar\""), std::string::npos) << info.dump();

  const CliRun realtime = runCli(home.folder(), {"realtime", "--port", sim.path(), "--count", "2"});
  EXPECT_EQ(realtime.status, 0) << realtime.err;
  // --count 2 must print exactly two readings, one line each.
  EXPECT_EQ(std::count(realtime.out.begin(), realtime.out.end(), '\n'), 2) << realtime.out;

  const CliRun clock = runCli(home.folder(), {"clock", "set", "--port", sim.path()});
  EXPECT_EQ(clock.status, 0) << clock.err;
  EXPECT_NE(clock.out.find("clock: "), std::string::npos) << clock.out;

  const CliRun remove = runCli(home.folder(), {"delete", "--port", sim.path(), "--yes"});
  EXPECT_EQ(remove.status, 0) << remove.out << remove.err;
  const CliRun empty = runCli(home.folder(), {"download", "--port", sim.path()});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_NE(empty.out.find("No logs."), std::string::npos) << empty.out;
  EXPECT_NE(empty.out.find("samples: 0\n"), std::string::npos) << empty.out;
}

INSTANTIATE_TEST_SUITE_P(WorkStates, RowanCliInState, testing::Values(1, 2, 3));

TEST(RowanCli, StateCommandSaysTheStateTheLoggerStaysIn) {
  struct Case {
    const char* loggerState;
    const char* asked;
    int status;
    const char* printed;
  };
  // Per the class comment, state 1 is log, 2 is standby and 3 is stop. Asking for the state the
  // logger is already in exits 0. Asking for any other state exits 1, and both print the state the
  // logger stays in.
  const Case cases[] = {{"1", "standby", 1, "state: log\n"},
                        {"1", "log", 0, "state: log\n"},
                        {"3", "log", 1, "state: stop\n"},
                        {"2", "standby", 0, "state: standby\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.loggerState) + " " + c.asked);
    SimProcess sim(simArgs({std::string("state=") + c.loggerState}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const CliRun run = runCli(home.folder(), {"state", c.asked, "--port", sim.path()});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.printed);
    if (c.status != 0) {
      EXPECT_NE(run.err.find("takes no work-state request"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace ardeno::test_support
