// ardeno-cli watch against simulated loggers that are plugged in and pulled out on pseudo-terminals:
// every log is saved and checked, and no logger is cleared unless its log is safely stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "logdata/log_file.h"
#include "sim_cli_session.h"
#include "watch_processes.h"

namespace ardeno::test_support {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

struct Logger {
  const char* name;  // of its link, also the test's name for it
  int type;
  int model;
  const char* serial;
  std::vector<std::string> settings;
  int samples;
};

std::vector<std::string> simArgs(const Logger& logger, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = loggerSimArgs(logger.type, logger.model, logger.serial, logger.settings);
  args.insert(args.begin(), simProgram());
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The logger's log as `ardeno-cli download` brings it from a twin simulator: what the simulator stores.
std::unique_ptr<LogDataSet> storedLog(const Logger& logger) {
  std::vector<std::string> args = simArgs(logger);
  args.erase(args.begin());
  SimProcess twin(args);
  TempFolder home;
  const CliRun run = runCli(home.folder(), {"download", "--port", twin.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::smatch saved;
  auto data = std::make_unique<LogDataSet>();
  if (std::regex_search(run.out, saved, std::regex("saved: (.*\\.ardx)\n"))) {
    EXPECT_TRUE(readLogFile(*data, AppSettings{}, saved[1].str()).ok());
  }
  return data;
}

// Every stamp and value of the file the watcher saved against what the simulator stores.
void expectSameLog(const std::string& file, const LogDataSet& expected) {
  auto saved = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*saved, AppSettings{}, file).ok()) << file;
  ASSERT_EQ(saved->sampleCount, expected.sampleCount) << file;
  ASSERT_EQ(saved->channelCount, expected.channelCount) << file;
  for (std::uint32_t i = 0; i < expected.sampleCount; ++i) {
    ASSERT_EQ(saved->timeStamps[i], expected.timeStamps[i]) << file << " sample " << i;
    for (std::uint32_t c = 0; c < expected.channelCount; ++c)
      ASSERT_EQ(saved->sampleValues[i][c], expected.sampleValues[i][c]) << file << " sample " << i;
  }
}

// How many samples the logger behind `port` still holds, as a fresh download finds them. A logger
// that was still sending an answer nobody read first sends the rest of it: the first try may find
// the line busy, and is repeated.
int samplesLeft(const std::string& port) {
  std::string output;
  for (int attempt = 0; attempt < 3; ++attempt) {
    TempFolder home;
    const CliRun run = runCli(home.folder(), {"download", "--port", port});
    std::smatch samples;
    if (std::regex_search(run.out, samples, std::regex("samples: (\\d+)\n"))) return std::stoi(samples[1].str());
    output += run.out + run.err;
  }
  ADD_FAILURE() << output;
  return -1;
}

bool waitForPath(const std::string& path) {
  for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(50ms);
  return std::filesystem::exists(path);
}

std::vector<std::string> watchArgs(const TempFolder& links, const std::vector<std::string>& options) {
  std::vector<std::string> args = {cliProgram(), "watch", "--json", "--ports", links.file("logger-*")};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

const std::regex kUsualName(".*/Logfiles/[A-Z0-9]{10}_\\d{8}_\\d{4}\\.ardx");

TEST(WatchCli, LoggersOfThreeFamiliesAreSavedCheckedAndClearedOneAfterAnotherAndAtOnce) {
  const Logger loggers[] = {
      {"logger-alder", 1, 5, "WA00000001", {"logs=250"}, 250},
      {"logger-hazel", 2, 13, "WB00000002", {"logs=300", "per-group=100"}, 300},
      {"logger-yew", 7, 69, "WC00000003", {"logs=300"}, 300},
  };
  std::map<std::string, std::unique_ptr<LogDataSet>> stored;
  for (const Logger& logger : loggers) stored[logger.serial] = storedLog(logger);

  for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce ? "plugged in before the watcher starts" : "plugged in one after another");
    TempFolder home;
    TempFolder links;
    std::vector<std::unique_ptr<BackgroundProcess>> sims;
    for (std::size_t i = 0; i < std::size(loggers); ++i) {
      const std::string delay = atOnce ? "0" : std::to_string(1 + 2 * i);
      sims.push_back(std::make_unique<BackgroundProcess>(
          simArgs(loggers[i], {"--link", links.file(loggers[i].name), "--appear-after", delay})));
    }
    std::vector<json> events;
    if (atOnce) {
      for (const Logger& logger : loggers) ASSERT_TRUE(waitForPath(links.file(logger.name)));
      BackgroundProcess watch(watchArgs(links, {"--clear", "--once"}), home.folder());
      EXPECT_EQ(watch.wait(120s), 0) << watch.out() << watch.err();
      events = watchEvents(watch);
    } else {
      BackgroundProcess watch(watchArgs(links, {"--clear"}), home.folder());
      events = waitForEvents(
          watch,
          [](const std::vector<json>& e) {
            return std::count_if(e.begin(), e.end(), [](const json& x) { return x["event"] == "cleared"; }) == 3;
          },
          120s);
      watch.signal(SIGTERM);
      EXPECT_EQ(watch.wait(30s), 0) << watch.err();
    }
    for (const Logger& logger : loggers) {
      SCOPED_TRACE(logger.name);
      const auto saved = eventsOf(events, "saved", logger.serial);
      ASSERT_EQ(saved.size(), 1u) << watchEventsText(events);
      const std::string file = saved[0]["file"];
      EXPECT_TRUE(std::regex_match(file, kUsualName)) << file;
      EXPECT_EQ(saved[0]["samples"], logger.samples);
      expectSameLog(file, *stored[logger.serial]);
      EXPECT_EQ(eventsOf(events, "cleared", logger.serial).size(), 1u);
      EXPECT_TRUE(eventsOf(events, "failed", logger.serial).empty());
      EXPECT_EQ(samplesLeft(links.file(logger.name)), 0);
    }
  }
}

// Pulled out half way through its download, the logger keeps its memory; plugged in again, it is
// offloaded whole and only then cleared. The part saved before stays as it was.
TEST(WatchCli, ALoggerPulledOutMidDownloadIsOffloadedWhenPluggedInAgain) {
  const Logger logger{"logger-hazel", 2, 13, "WV00000001", {"logs=300", "per-group=100"}, 300};
  TempFolder home;
  TempFolder links;
  BackgroundProcess sim(simArgs(logger, {"--link", links.file(logger.name), "--fault", "vanish-midway",
                                         "--fault-from", "4", "--again-after", "1"}));
  BackgroundProcess watch(watchArgs(links, {"--clear"}), home.folder());
  const auto events = waitForEvents(
      watch, [&](const std::vector<json>& e) { return !eventsOf(e, "cleared", logger.serial).empty(); }, 90s);
  watch.signal(SIGTERM);
  EXPECT_EQ(watch.wait(30s), 0) << watch.err();

  std::vector<std::string> names;
  for (const json& e : events) names.push_back(e["event"]);
  const std::vector<std::string> expected = {"plugged", "identified", "saved",      "failed", "unplugged",
                                             "plugged", "identified", "saved",      "cleared"};
  ASSERT_EQ(names, expected) << watchEventsText(events);
  EXPECT_NE(events[3]["reason"].get<std::string>().find("lost"), std::string::npos) << events[3];
  const std::string partial = events[2]["file"];
  EXPECT_TRUE(std::regex_search(partial, std::regex("_incomplete\\.ardx$"))) << partial;
  const std::string whole = events[7]["file"];
  EXPECT_TRUE(std::regex_match(whole, kUsualName)) << whole;
  EXPECT_EQ(events[7]["samples"], logger.samples);
  expectSameLog(whole, *storedLog(logger));
  EXPECT_TRUE(std::filesystem::is_regular_file(partial));
  EXPECT_EQ(samplesLeft(links.file(logger.name)), 0);
}

// The database refuses the rows of one logger: its log is saved, but the logger keeps its memory,
// while the other logger of the same run is stored and cleared.
TEST(WatchCli, ALoggerWhoseRowsTheDatabaseRefusesKeepsItsMemory) {
  const Logger refused{"logger-refused", 1, 5, "WR00000001", {"logs=250"}, 250};
  const Logger taken{"logger-taken", 1, 5, "WT00000002", {"logs=250"}, 250};
  TempFolder home;
  TempFolder links;
  ASSERT_EQ(runCli(home.folder(), {"db-config", "--kind", "default"}).status, 0);
  const std::string database = home.file("rivulet8.sqlite");
  const std::string sql = "CREATE TABLE logs_WR00000001 (LOGS_TIME VARCHAR(19), LOGS_CHONE REAL CHECK "
                          "(LOGS_CHONE > 1000), LOGS_CHTWO REAL)";
  ASSERT_EQ(std::system(("sqlite3 '" + database + "' '" + sql + "'").c_str()), 0);
  BackgroundProcess simRefused(simArgs(refused, {"--link", links.file(refused.name)}));
  BackgroundProcess simTaken(simArgs(taken, {"--link", links.file(taken.name)}));
  ASSERT_TRUE(waitForPath(links.file(refused.name)) && waitForPath(links.file(taken.name)));

  BackgroundProcess watch(watchArgs(links, {"--database", "--clear", "--once"}), home.folder());
  EXPECT_EQ(watch.wait(120s), 1) << watch.out() << watch.err();
  const auto events = watchEvents(watch);
  EXPECT_EQ(eventsOf(events, "saved", refused.serial).size(), 1u) << watchEventsText(events);
  const auto failed = eventsOf(events, "failed", refused.serial);
  ASSERT_EQ(failed.size(), 1u) << watchEventsText(events);
  EXPECT_NE(failed[0]["reason"].get<std::string>().find("CHECK constraint failed"), std::string::npos) << failed[0];
  EXPECT_TRUE(eventsOf(events, "stored", refused.serial).empty());
  EXPECT_TRUE(eventsOf(events, "cleared", refused.serial).empty());
  EXPECT_EQ(samplesLeft(links.file(refused.name)), refused.samples);

  const auto stored = eventsOf(events, "stored", taken.serial);
  ASSERT_EQ(stored.size(), 1u) << watchEventsText(events);
  EXPECT_EQ(stored[0]["samples"], taken.samples);
  EXPECT_EQ(eventsOf(events, "cleared", taken.serial).size(), 1u);
  EXPECT_EQ(samplesLeft(links.file(taken.name)), 0);
}

// The log folder is a small disk of its own that is full: nothing is saved, nothing cleared.
TEST(WatchCli, AFullLogFolderKeepsTheLoggersMemory) {
  if (std::system("unshare -rm true 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespace can be made here (unshare -rm refused), so no small disk";
  const Logger logger{"logger-alder", 1, 5, "WF00000001", {"logs=2000"}, 2000};
  TempFolder home;
  TempFolder links;
  std::filesystem::create_directories(home.file("Logfiles"));
  BackgroundProcess sim(simArgs(logger, {"--link", links.file(logger.name)}));
  ASSERT_TRUE(waitForPath(links.file(logger.name)));
  // A 64 KiB tmpfs over the log folder, filled to the last byte before the watcher starts.
  std::vector<std::string> args = {"unshare", "-rm", "sh", "-c",
                                   "mount -t tmpfs -o size=64k tmpfs \"$0/Logfiles\" && "
                                   "(head -c 1M /dev/zero > \"$0/Logfiles/filler\" 2>/dev/null; exec \"$@\")",
                                   home.folder()};
  const auto watchCommand = watchArgs(links, {"--clear", "--once"});
  args.insert(args.end(), watchCommand.begin(), watchCommand.end());
  BackgroundProcess watch(args, home.folder());
  EXPECT_EQ(watch.wait(120s), 1) << watch.out() << watch.err();
  const auto events = watchEvents(watch);
  const auto failed = eventsOf(events, "failed", logger.serial);
  ASSERT_EQ(failed.size(), 1u) << watchEventsText(events);
  EXPECT_NE(failed[0]["reason"].get<std::string>().find("No space left on device"), std::string::npos) << failed[0];
  EXPECT_TRUE(eventsOf(events, "saved", logger.serial).empty());
  EXPECT_TRUE(eventsOf(events, "cleared", logger.serial).empty());
  EXPECT_EQ(samplesLeft(links.file(logger.name)), logger.samples);
}

// SIGTERM while a download runs: the watcher ends that download and exits 0; no temporary file is
// left and the logger is not cleared.
TEST(WatchCli, SigtermDuringADownloadLeavesNoTemporaryFileAndClearsNothing) {
  const Logger logger{"logger-hazel", 2, 13, "WS00000001", {"logs=3000", "per-group=100"}, 3000};
  TempFolder home;
  TempFolder links;
  BackgroundProcess sim(simArgs(logger, {"--link", links.file(logger.name), "--stall", "6000"}));
  BackgroundProcess watch(watchArgs(links, {"--clear"}), home.folder());
  auto events = waitForEvents(
      watch, [&](const std::vector<json>& e) { return !eventsOf(e, "identified", logger.serial).empty(); }, 60s);
  ASSERT_FALSE(eventsOf(events, "identified", logger.serial).empty()) << watch.err();
  std::this_thread::sleep_for(2s);  // into the logger's pause in the middle of its download
  watch.signal(SIGTERM);
  EXPECT_EQ(watch.wait(20s), 0) << watch.err();
  events = watchEvents(watch);
  const auto failed = eventsOf(events, "failed", logger.serial);
  ASSERT_EQ(failed.size(), 1u) << watchEventsText(events);
  EXPECT_NE(failed[0]["reason"].get<std::string>().find("signal"), std::string::npos) << failed[0];
  EXPECT_TRUE(eventsOf(events, "cleared", logger.serial).empty());
  std::error_code none;
  for (const auto& entry : std::filesystem::directory_iterator(home.file("Logfiles"), none)) {
    EXPECT_TRUE(std::regex_search(entry.path().string(), std::regex("_incomplete\\.ardx$"))) << entry.path();
    auto data = std::make_unique<LogDataSet>();
    EXPECT_TRUE(readLogFile(*data, AppSettings{}, entry.path().string()).ok()) << entry.path();
  }
  EXPECT_EQ(samplesLeft(links.file(logger.name)), logger.samples);
}

// Ports that cannot be offloaded end as `failed` with their reason; nothing is saved or cleared for
// them, and the watcher offloads the good logger beside them.
TEST(WatchCli, PortsThatCannotBeOffloadedFailWithTheirReason) {
  struct Case {
    const char* name;
    std::vector<std::string> sim;
    const char* reason;
  };
  const Case cases[] = {
      {"logger-silent", {"--type", "1", "--model", "5", "--serial", "WX00000001", "--fault", "silent"}, ""},
      // A model the program does not know is taken for the type its reply length names; it then
      // answers no command.
      {"logger-unknown", {"--type", "11", "--model", "90", "--serial", "WX00000002"}, "No reply from the logger."},
      {"logger-twin", {"--type", "1", "--model", "5", "--serial", "WX00000003"}, "same serial number"},
  };
  TempFolder home;
  TempFolder links;
  std::vector<std::unique_ptr<BackgroundProcess>> sims;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.sim;
    args.insert(args.begin(), simProgram());
    args.insert(args.end(), {"--link", links.file(c.name)});
    sims.push_back(std::make_unique<BackgroundProcess>(args));
  }
  // The first of the two loggers with the same serial number is offloaded, the other refused.
  sims.push_back(std::make_unique<BackgroundProcess>(std::vector<std::string>{
      simProgram(), "--type", "1", "--model", "5", "--serial", "WX00000003", "--link", links.file("logger-good")}));
  for (const char* name : {"logger-silent", "logger-unknown", "logger-twin", "logger-good"})
    ASSERT_TRUE(waitForPath(links.file(name)));
  BackgroundProcess watch(watchArgs(links, {"--clear", "--once"}), home.folder());
  EXPECT_EQ(watch.wait(120s), 1) << watch.out() << watch.err();
  const auto events = watchEvents(watch);
  std::map<std::string, std::vector<std::string>> byPort;
  for (const json& e : events) byPort[e["port"]].push_back(e["event"]);
  // Which of the two twins is offloaded depends on which identified first.
  const std::string twin = links.file("logger-twin");
  const std::string good = links.file("logger-good");
  ASSERT_FALSE(byPort[twin].empty() || byPort[good].empty()) << watchEventsText(events);
  const bool twinFirst = byPort[twin].back() == "cleared";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string port = twinFirst && c.name == std::string("logger-twin") ? good : links.file(c.name);
    ASSERT_FALSE(byPort[port].empty()) << watchEventsText(events);
    EXPECT_EQ(byPort[port].back(), "failed") << watchEventsText(events);
    for (const json& e : events) {
      if (e["port"] != port) continue;
      EXPECT_NE(e["event"], "saved");
      EXPECT_NE(e["event"], "cleared");
      if (e["event"] == "failed") {
        EXPECT_NE(e["reason"].get<std::string>().find(c.reason), std::string::npos) << e;
      }
    }
  }
  const std::string offloaded = twinFirst ? twin : good;
  EXPECT_EQ(byPort[offloaded].back(), "cleared") << watchEventsText(events);
}

}  // namespace
}  // namespace ardeno::test_support
