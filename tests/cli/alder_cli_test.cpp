/*
 * Runs the ardeno-cli program through runCli against a simulated logger that SimProcess starts and
 * that the program reaches through sim.path(), each case with a fresh TempFolder as home. The
 * tests cover config read and write, download, delete and realtime, and how each ends: status 0 on
 * success, 1 when an operation fails or its values fail the configuration check, 2 when an entry
 * cannot be set at all. Results are never taken from the program's report alone: the logger is
 * read again with readConfigJson, and saved files are opened again with `info --json`.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

// Every simulated logger gets the serial CL00000042, which the tests then look for in the printed
// system block and in saved file names; type and model choose the kind of logger.
std::vector<std::string> simArgs(int type, int model, const std::vector<std::string>& settings) {
  return loggerSimArgs(type, model, "CL00000042", settings);
}

TEST(AlderCli, ConfigReadShowsThePaneAndWriteChangesTheLogger) {
  SimProcess sim(simArgs(1, 4, {"config-length=99"}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const CliRun text = runCli(home.folder(), {"config", "read", "--port", sim.path()});
  ASSERT_EQ(text.status, 0) << text.err;
  // The text output is matched as whole blocks, line breaks and two-space indents included, so any
  // change to the pane's layout fails here.
  EXPECT_NE(text.out.find("[A.System]\n  Name: Cold room 3\n  SN : CL00000042\n  Type: data logger\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  Sampling Interval(Secs): 10\n  Logging Interval(Secs): 60\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("  CH4 Low: 10\n"), std::string::npos);

  const CliRun write = runCli(home.folder(), {"config", "write", "--port", sim.path(), "name=Freezer",
                                              "sampling=5", "logging=120", "high2=40", "low4=-12"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_NE(write.out.find("Success!\n"), std::string::npos) << write.out;

  const nlohmann::json config = readConfigJson(home.folder(), sim.path());
  EXPECT_EQ(config["name"], "Freezer");
  EXPECT_EQ(config["samplingInterval"], 5);
  EXPECT_EQ(config["loggingInterval"], 120);
  // high2 and low4 change only the second and fourth entries, so channel numbers in entries count
  // from 1; the other limits and totalCapacity are the simulator's values, left as they were.
  EXPECT_EQ(config["highLimit"], nlohmann::json({30, 40, 35, 90}));
  EXPECT_EQ(config["lowLimit"], nlohmann::json({-5, 20, 0, -12}));
  EXPECT_EQ(config["totalCapacity"], 140000);
}

TEST(AlderCli, ConfigReadAsJsonCarriesANameInTheLoggersCodePage) {
  // "K\xFChlraum" is "Kuehlraum" with the u-umlaut as one byte, as the logger stores it.
  SimProcess sim(simArgs(1, 4, {"name=K\xFChlraum"}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const nlohmann::json config = readConfigJson(home.folder(), sim.path());
  // The JSON output carries the name as UTF-8: the one stored byte comes back as a two-byte
  // sequence.
  EXPECT_EQ(config["name"], "K\xC3\xBChlraum");
}

TEST(AlderCli, ConfigWriteRefusesWhatThePaneWouldRefuse) {
  SimProcess sim(simArgs(1, 5, {}));
  TempFolder home;
  const CliRun order =
      runCli(home.folder(), {"config", "write", "--port", sim.path(), "sampling=10", "logging=5"});
  // Logging shorter than sampling is a valid entry but fails the configuration check, so the
  // status is 1 and the reason is a numbered line on stdout, not stderr.
  EXPECT_EQ(order.status, 1);
  EXPECT_NE(order.out.find(
                "1. Invalid configuration. The Log interval must be more than that of Sampling interval."),
            std::string::npos)
      << order.out;
  // Without the management password the offsets are locked: status 2, and the stderr message names
  // the variable that unlocks them.
  const CliRun locked = runCli(home.folder(), {"config", "write", "--port", sim.path(), "offset2=1.5"});
  EXPECT_EQ(locked.status, 2);
  EXPECT_NE(locked.err.find("\"CH2\" cannot be changed on this logger (set ARDENO_MANAGEMENT_PASSWORD to unlock it)"),
            std::string::npos)
      << locked.err;
  const CliRun hidden = runCli(home.folder(), {"config", "write", "--port", sim.path(), "high4=1"});
  EXPECT_EQ(hidden.status, 2);  // a three-channel logger has no CH4 limits
  const CliRun unknown = runCli(home.folder(), {"config", "write", "--port", sim.path(), "colour=red"});
  EXPECT_EQ(unknown.status, 2);

  ::setenv("ARDENO_MANAGEMENT_PASSWORD", "ZEPHY", 1);
  // The password is in the environment for this one run only and is removed before any
  // expectation, so a failing check cannot leave it set for later tests.
  const CliRun unlocked = runCli(home.folder(), {"config", "write", "--port", sim.path(), "offset2=1.5"});
  ::unsetenv("ARDENO_MANAGEMENT_PASSWORD");
  EXPECT_EQ(unlocked.status, 0) << unlocked.err;
  // Index 1 is CH2; EXPECT_FLOAT_EQ lets float rounding in the stored offset pass.
  EXPECT_FLOAT_EQ(readConfigJson(home.folder(), sim.path())["channelOffset"][1].get<float>(), 1.5f);
}

TEST(AlderCli, DownloadSavesIntoTheLogFolder) {
  SimProcess sim(simArgs(1, 5, {"logs=250", "manual=5"}));
  TempFolder home;
  // Both runs share one simulator and home: the plain download must save the 250 logged samples
  // and the --manual one the 5 manual logs, each in its own file.
  for (const auto& [args, samples] : {std::pair<std::vector<std::string>, int>{{}, 250}, {{"--manual"}, 5}}) {
    std::vector<std::string> command = {"download", "--port", sim.path()};
    command.insert(command.end(), args.begin(), args.end());
    const CliRun run = runCli(home.folder(), command);
    ASSERT_EQ(run.status, 0) << run.err;
    std::smatch saved;
    // The saved path must lie in Logfiles and be named serial, eight digits, four digits, .ardx,
    // with the sample count on the next line.
    const std::regex pattern("saved: (.*/Logfiles/CL00000042_\\d{8}_\\d{4}\\.ardx)\nsamples: (\\d+)\n");
    ASSERT_TRUE(std::regex_search(run.out, saved, pattern)) << run.out;
    EXPECT_TRUE(std::filesystem::exists(saved[1].str()));
    EXPECT_EQ(std::stoi(saved[2].str()), samples);
    const CliRun info = runCli(home.folder(), {"info", "--json", saved[1].str()});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(nlohmann::json::parse(info.out)["sampleCount"], samples) << info.out;
  }
}

// A command whose exchange does not complete fails, says why, and claims no file.
TEST(AlderCli, CommandsWhoseExchangeBreaksOffFail) {
  struct Case {
    const char* name;
    std::vector<std::string> sim;  // extra ardeno-sim arguments
    std::vector<std::string> command;
    const char* reason;  // expected on stderr
  };
  // Each case gives the simulator a fault kind and the point in the exchange where it starts, as
  // the case names describe.
  const Case cases[] = {
      {"config read, logger gone at the read",
       {"--fault", "vanish", "--fault-from", "2"},
       {"config", "read"},
       "the link to the logger was lost"},
      {"config read, answered by 17 bytes",
       {"--fault", "short", "--fault-from", "2"},
       {"config", "read", "--json"},
       "did not answer the configuration request"},
      {"download, logger gone at the request",
       {"--fault", "vanish", "--fault-from", "3"},
       {"download"},
       "download: the link to the logger was lost"},
      {"delete, logger gone at the request",
       {"--fault", "vanish", "--fault-from", "3"},
       {"delete", "--yes"},
       "delete: the link to the logger was lost"},
      {"realtime, logger gone at the first reading",
       {"--fault", "vanish", "--fault-from", "3"},
       {"realtime", "--count", "3"},
       "realtime: the link to the logger was lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = simArgs(1, 5, {});
    args.insert(args.end(), c.sim.begin(), c.sim.end());
    SimProcess sim(args);
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    std::vector<std::string> command = c.command;
    // --port goes right after the subcommand, which is two words for config and one otherwise:
    // {"config", "read", "--json"} becomes {"config", "read", "--port", path, "--json"}.
    command.insert(command.begin() + (command[0] == "config" ? 2 : 1), {"--port", sim.path()});
    const CliRun run = runCli(home.folder(), command);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    // A broken exchange may claim no partial result: neither a saved file nor a printed
    // configuration.
    EXPECT_EQ(run.out.find("saved:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\"name\""), std::string::npos) << "no configuration printed: " << run.out;
  }
}

TEST(AlderCli, ReadingsThatCannotBeSavedFailTheRealtimeCommand) {
  SimProcess sim(simArgs(1, 4, {"sampling=1"}));
  TempFolder home;
  // A plain file named Logfiles stands where the log folder would go, so saving must fail;
  // home.folder() ends in a separator, as this concatenation relies on.
  std::ofstream(home.folder() + "Logfiles") << "a file where the log folder should be";
  const CliRun run = runCli(home.folder(), {"realtime", "--port", sim.path(), "--count", "1", "--save"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(run.out.find("saved:"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("realtime: the readings could not be saved"), std::string::npos) << run.err;
}

TEST(AlderCli, DeleteNeedsConfirmationAndReportsTheLoggersAnswer) {
  SimProcess sim(simArgs(1, 5, {"logs=30"}));
  TempFolder home;
  // Only when stdin is not a terminal can no confirmation arrive without --yes; then the delete
  // must be refused and all 30 logs must remain.
  if (!::isatty(STDIN_FILENO)) {
    const CliRun refused = runCli(home.folder(), {"delete", "--port", sim.path()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("not confirmed"), std::string::npos) << refused.err;
    EXPECT_EQ(readConfigJson(home.folder(), sim.path())["storedLogs"], 30);
  }
  const CliRun deleted = runCli(home.folder(), {"delete", "--port", sim.path(), "--yes"});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_NE(deleted.out.find("\r\nSuccess.\n"), std::string::npos) << deleted.out;
  const CliRun empty = runCli(home.folder(), {"download", "--port", sim.path()});
  EXPECT_EQ(empty.status, 0);
  EXPECT_NE(empty.out.find("No logs.\nsamples: 0\n"), std::string::npos) << empty.out;

  // ack-status=0 makes the simulator answer the delete with a failure, which the CLI prints as the
  // logger's message and turns into status 1.
  SimProcess failing(simArgs(1, 5, {"ack-status=0"}));
  const CliRun failed = runCli(home.folder(), {"delete", "--port", failing.path(), "--yes", "--manual"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("\r\n006: Failed, please try again.\n"), std::string::npos) << failed.out;
}

TEST(AlderCli, ManualLogsAreOnlyAskedOfTypeOne) {
  // To a type-9 logger the manual-log command codes mean something else: nothing is sent.
  SimProcess sim(simArgs(9, 41, {"logs=20"}));
  TempFolder home;
  const std::vector<std::vector<std::string>> commands = {
      {"download", "--port", sim.path(), "--manual"}, {"delete", "--port", sim.path(), "--manual", "--yes"}};
  for (const std::vector<std::string>& command : commands) {
    const CliRun run = runCli(home.folder(), command);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_NE(run.err.find("--manual is for the loggers that keep manual logs"), std::string::npos) << run.err;
  }
  // All 20 stored logs are still there after both refusals.
  EXPECT_EQ(readConfigJson(home.folder(), sim.path())["storedLogs"], 20);
}

TEST(AlderCli, RealtimePrintsOneLinePerReadingAndSavesOnlyWhenAsked) {
  SimProcess sim(simArgs(1, 4, {"sampling=1"}));
  // One simulator serves both runs, but each gets a fresh home, so whether Logfiles exists tells
  // about that run alone.
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "--save" : "no --save");
    TempFolder home;
    std::vector<std::string> args = {"realtime", "--port", sim.path(), "--count", "3"};
    if (save) args.push_back("--save");
    const CliRun run = runCli(home.folder(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    int readings = 0;
    std::string saved;
    // A reading line is a 14-digit time followed by four values such as " -3.5oC", and counts only
    // if the whole line matches.
    const std::regex reading("\\d{14}( -?\\d+\\.\\doC){4}");
    while (std::getline(lines, line)) {
      if (std::regex_match(line, reading)) ++readings;
      if (line.rfind("saved: ", 0) == 0) saved = line.substr(7);
    }
    EXPECT_EQ(readings, 3) << run.out;
    const bool logFolderExists = std::filesystem::exists(home.folder() + "Logfiles");
    if (save) {
      ASSERT_FALSE(saved.empty()) << run.out;
      EXPECT_EQ(saved.rfind(home.folder() + "Logfiles/CL00000042_", 0), 0u) << saved;
      const CliRun info = runCli(home.folder(), {"info", "--json", saved});
      ASSERT_EQ(info.status, 0) << info.err;
      EXPECT_EQ(nlohmann::json::parse(info.out)["sampleCount"], 3);
    } else {
      EXPECT_TRUE(saved.empty()) << run.out;
      // Without --save the Logfiles folder must not even be created.
      EXPECT_FALSE(logFolderExists);
    }
  }
}

}  // namespace
}  // namespace ardeno::test_support
