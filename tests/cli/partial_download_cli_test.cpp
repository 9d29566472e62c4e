// ardeno-cli download when only part of the log arrives: what did arrive is saved and reported,
// and the command fails with the reason, so that a script never takes the file for the whole log.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

TEST(PartialDownloadCli, WhatArrivedIsSavedAndTheCommandFails) {
  const std::vector<std::string> threePackages = {"logs=300", "per-group=100"};
  struct Case {
    const char* name;
    int type;
    int model;
    std::vector<std::string> settings;
    const char* fault;
    const char* fromRequest;  // the download's own request, counted from the identify request
    int samples;
    const char* reason;
  };
  const Case cases[] = {
      {"package stream, logger pulled out half way", 2, 13, threePackages, "vanish-midway", "4", 149,
       "download: the link to the logger was lost"},
      {"package stream cut half way", 2, 13, threePackages, "cut", "4", 149,
       "download: the saved log is incomplete"},
      {"segment stream cut half way", 3, 37, threePackages, "cut", "3", 148,
       "download: the saved log is incomplete"},
      {"raw stream cut half way", 7, 69, {"logs=300"}, "cut", "5", 149, "download: the saved log is incomplete"},
      {"one package of three missing", 1, 5, {"logs=300"}, "drop", "3", 200,
       "download: the saved log is incomplete"},
      // The samples of a package download that stopped are saved, not only shown.
      {"package download cut half way", 1, 5, {"logs=300"}, "cut", "3", 100,
       "download: the saved log is incomplete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = loggerSimArgs(c.type, c.model, "PD00000001", c.settings);
    args.insert(args.end(), {"--fault", c.fault, "--fault-from", c.fromRequest});
    SimProcess sim(args);
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const CliRun run = runCli(home.folder(), {"download", "--port", sim.path()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    std::smatch saved;
    ASSERT_TRUE(std::regex_search(run.out, saved, std::regex("saved: (.*\\.ardx)\nsamples: (\\d+)\n"))) << run.out;
    EXPECT_EQ(std::stoi(saved[2].str()), c.samples);
    // The file says it is incomplete long after the command's message is gone.
    EXPECT_TRUE(std::regex_search(saved[1].str(), std::regex("_incomplete\\.ardx$"))) << saved[1];
    const CliRun info = runCli(home.folder(), {"info", "--json", saved[1].str()});
    ASSERT_EQ(info.status, 0) << info.err;
    const nlohmann::json json = nlohmann::json::parse(info.out);
    EXPECT_EQ(json["sampleCount"], c.samples) << info.out;
    EXPECT_EQ(json["incomplete"], true) << info.out;
  }
}

// A logger that pauses part way through its stream for longer than the download timer's period:
// the download waits for it, saves the whole log under its plain name and succeeds.
TEST(PartialDownloadCli, ALoggerThatPausesIsWaitedFor) {
  std::vector<std::string> args =
      loggerSimArgs(5, 13, "PD00000002", {"logs=2000", "per-package=100", "piece=1026", "pause=300"});
  args.insert(args.end(), {"--stall", "7000"});
  SimProcess sim(args);
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const CliRun run = runCli(home.folder(), {"download", "--port", sim.path()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::smatch saved;
  ASSERT_TRUE(std::regex_search(run.out, saved, std::regex("saved: (.*\\.ardx)\nsamples: (\\d+)\n"))) << run.out;
  EXPECT_EQ(std::stoi(saved[2].str()), 2000);
  EXPECT_EQ(saved[1].str().find("_incomplete"), std::string::npos) << saved[1];
  const CliRun info = runCli(home.folder(), {"info", "--json", saved[1].str()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(nlohmann::json::parse(info.out)["incomplete"], false) << info.out;
}

}  // namespace
}  // namespace ardeno::test_support
