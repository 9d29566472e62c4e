// ardeno-cli against simulated type-7 loggers: the commands, output lines and JSON keys of every
// logger, the work-state command, and names that the logger keeps as UTF-16LE.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

// The program name is not part of these arguments; each setting becomes its own "--set" pair, and
// the serial number is the same for every test in this file.
std::vector<std::string> simArgs(int model, std::vector<std::string> settings) {
  std::vector<std::string> args = {"--type", "7", "--model", std::to_string(model), "--serial", "YW00000007"};
  for (const std::string& s : settings) {
    args.push_back("--set");
    args.push_back(s);
  }
  return args;
}

// A failed read gives a null JSON value instead of parsing the error output, so the test goes on
// and reports each missing key rather than stopping on a parse exception.
nlohmann::json readConfig(const std::string& home, const std::string& port) {
  const CliRun run = runCli(home, {"config", "read", "--port", port, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
}

const char* const kChineseName = "冷库一号";  // "cold store one"

TEST(YewCli, ConfigReadHasTheCommonKeysTheFamilySettingsAndAUtf8Name) {
  SimProcess sim(simArgs(74, {std::string("name=") + kChineseName}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const nlohmann::json config = readConfig(home.folder(), sim.path());
  for (const char* key :
       {"loggerType", "modelCode", "name", "serialNumber", "samplingInterval", "loggingInterval",
        "storedLogs", "totalCapacity", "highLimit", "lowLimit", "channelOffset", "workState", "downMode",
        "startDelay", "stopWhenFull", "delayTime", "alarmOn", "lcdOff", "powerSave"})
    EXPECT_TRUE(config.contains(key)) << key;
  EXPECT_EQ(config["loggerType"], 7);
  EXPECT_EQ(config["modelCode"], 74);
  // The JSON carries the name as UTF-8 even though the logger keeps it as UTF-16LE.
  EXPECT_EQ(config["name"], kChineseName);
  EXPECT_EQ(config["serialNumber"], "YW00000007");
  EXPECT_EQ(config["workState"], 2);
  // channelOffset is an array with one entry per channel; only the name was set, so this and
  // workState are the simulator's own values.
  EXPECT_EQ(config["channelOffset"][0], 0.5);

  // The terminal listing shows the same name, whatever the site's 8-bit code page.
  const CliRun listing = runCli(home.folder(), {"config", "read", "--port", sim.path()});
  ASSERT_EQ(listing.status, 0) << listing.err;
  EXPECT_NE(listing.out.find(std::string("  Name: ") + kChineseName + "\n"), std::string::npos)
      << listing.out;
  EXPECT_NE(listing.out.find("  Mode: Standby\n"), std::string::npos) << listing.out;
}

TEST(YewCli, ConfigWriteRoundTripsAChineseNameThroughGbkAndKeepsWhatIsNotNamed) {
  SimProcess sim(simArgs(74, {"name=Old name"}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  // Read before the write, so that the keys the write does not name can be compared afterwards.
  const nlohmann::json before = readConfig(home.folder(), sim.path());
  // The numbered edits are 1-based while the JSON arrays are 0-based: high1 lands in highLimit[0]
  // and offset2 in channelOffset[1]. lcd=Off reads back as lcdOff 1, and stop-mode=FIFO reads back
  // as stopWhenFull 0.
  const CliRun write =
      runCli(home.folder(), {"config", "write", "--port", sim.path(), std::string("name=") + kChineseName,
                             "logging=120", "lcd=Off", "stop-mode=FIFO", "high1=250", "offset2=-1.5"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_NE(write.out.find("Successfully setup the logger."), std::string::npos) << write.out;
  const nlohmann::json after = readConfig(home.folder(), sim.path());
  EXPECT_EQ(after["name"], kChineseName);
  EXPECT_EQ(after["loggingInterval"], 120);
  EXPECT_EQ(after["lcdOff"], 1);
  EXPECT_EQ(after["stopWhenFull"], 0);
  EXPECT_EQ(after["highLimit"][0], 250);
  EXPECT_EQ(after["channelOffset"][1], -1.5);
  for (const char* kept : {"samplingInterval", "delayTime", "alarmOn", "powerSave", "downMode", "lowLimit"})
    EXPECT_EQ(after[kept], before[kept]) << kept;

  // A character GBK cannot hold is refused before anything is sent.
  const CliRun refused =
      runCli(home.folder(), {"config", "write", "--port", sim.path(), "name=Ice \xF0\x9F\xA7\x8A"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("(GBK) cannot hold"), std::string::npos) << refused.err;
  // The name is still the one from the earlier write, which shows that the refused command changed
  // nothing on the logger.
  EXPECT_EQ(readConfig(home.folder(), sim.path())["name"], kChineseName);
}

TEST(YewCli, AWriteThatBreaksTheRulesIsRefusedWithItsNumberedList) {
  SimProcess sim(simArgs(1, {}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  // Three edits that each break a rule; the refusal lists one numbered line per broken rule, in
  // the order checked below, with status 1 rather than the 2 used for a value a field cannot hold.
  const CliRun refused = runCli(
      home.folder(), {"config", "write", "--port", sim.path(), "sampling=100", "logging=1", "delay=50000"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("Configuration is invalid."), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("1. Log interval must be more than Sampling interval."), std::string::npos);
  EXPECT_NE(refused.out.find("2. Log interval must be between 2 and 86400."), std::string::npos);
  EXPECT_NE(refused.out.find("3. Delay time must be between 0 and 43200."), std::string::npos);
  // loggingInterval is still the simulator's own 60, not the refused 1.
  EXPECT_EQ(readConfig(home.folder(), sim.path())["loggingInterval"], 60);
}

// A name kept as UTF-16LE goes into the log in the site's code page, which every reader of the log
// decodes it with; what that code page cannot hold is said at the download.
TEST(YewCli, AWideNameIsSavedInTheSitesCodePage) {
  struct Case {
    const char* configIni;  // empty: the default code page, Windows-1252
    const char* name;
    const char* saved;  // the name info --json reads from the log
    bool warned;
  };
  // Windows-1252 holds the ü, so that name is kept without a warning. It cannot hold the four
  // Chinese characters, which are saved as four question marks with a warning on stderr. With
  // CodePage=GBK set, both names are kept.
  const Case cases[] = {{"", "K\xC3\xBChlraum", "K\xC3\xBChlraum", false},
                        {"", kChineseName, "????", true},
                        {"[Text]\r\nCodePage=GBK\r\n", kChineseName, kChineseName, false},
                        {"[Text]\r\nCodePage=GBK\r\n", "K\xC3\xBChlraum", "K\xC3\xBChlraum", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.configIni) + c.name);
    SimProcess sim(simArgs(77, {std::string("name=") + c.name, "logs=20"}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    // An empty configIni means no config.ini is written at all, so the default code page applies.
    if (*c.configIni) writeBytes(home.file("config.ini"), c.configIni);
    const CliRun download = runCli(home.folder(), {"download", "--port", sim.path()});
    ASSERT_EQ(download.status, 0) << download.err;
    const auto saved = download.out.find("saved: ");
    ASSERT_NE(saved, std::string::npos) << download.out;
    // The path runs from just after "saved: " (7 characters) to the end of that line; for "saved:
    // /x/a.ardx\n" at offset 0 the newline is at 16, giving length 16 − 0 − 7 = 9, which is
    // "/x/a.ardx".
    const std::string path = download.out.substr(saved + 7, download.out.find('\n', saved) - saved - 7);
    // The warning is told apart by its hint to set CodePage=GBK, and it must appear exactly in the
    // cases marked warned.
    EXPECT_EQ(download.err.find("CodePage=GBK") != std::string::npos, c.warned) << download.err;
    if (c.warned) EXPECT_NE(download.err.find(kChineseName), std::string::npos) << download.err;

    // info reads the name back from the saved file, not from the logger, so this checks what was
    // written into the log.
    const CliRun info = runCli(home.folder(), {"info", "--json", path});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(nlohmann::json::parse(info.out)["loggerName"], c.saved);
  }
}

TEST(YewCli, WorkStatesOneAfterTheOther) {
  SimProcess sim(simArgs(1, {}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  struct Step {
    const char* command;
    int status;
    const char* shown;
  };
  // Connecting puts the logger in standby first: Log and Stop are then offered; Standby and Reset
  // after a Log.
  const Step steps[] = {{"log", 0, "state: log\n"},
                        {"standby", 0, "state: standby\n"},
                        {"stop", 0, "state: stop\n"},
                        {"reset", 0, "state: standby\n"},
                        {"pause", 2, ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    const CliRun run = runCli(home.folder(), {"state", step.command, "--port", sim.path()});
    EXPECT_EQ(run.status, step.status) << run.err;
    if (step.status == 0) {
      EXPECT_NE(run.out.find(step.shown), std::string::npos) << run.out;
    }
  }
}

TEST(YewCli, DownloadRealtimeClockAndDelete) {
  SimProcess sim(simArgs(69, {"logs=240", "per-group=50", "sampling=1"}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const CliRun download = runCli(home.folder(), {"download", "--port", sim.path()});
  ASSERT_EQ(download.status, 0) << download.err;
  const auto saved = download.out.find("saved: ");
  ASSERT_NE(saved, std::string::npos) << download.out;
  const std::string path = download.out.substr(saved + 7, download.out.find('\n', saved) - saved - 7);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  // The download reports all 240 samples and leaves a file at the path it printed.
  EXPECT_NE(download.out.find("samples: 240\n"), std::string::npos) << download.out;

  const CliRun realtime = runCli(home.folder(), {"realtime", "--port", sim.path(), "--count", "2"});
  EXPECT_EQ(realtime.status, 0) << realtime.err;
  // --count 2 prints exactly one line per reading, so two newlines in all.
  EXPECT_EQ(std::count(realtime.out.begin(), realtime.out.end(), '\n'), 2) << realtime.out;

  const CliRun clock = runCli(home.folder(), {"clock", "set", "--port", sim.path()});
  EXPECT_EQ(clock.status, 0) << clock.err;
  EXPECT_NE(clock.out.find("clock: "), std::string::npos) << clock.out;

  // --yes answers the confirmation, since the command runs without any input.
  const CliRun remove = runCli(home.folder(), {"delete", "--port", sim.path(), "--yes"});
  EXPECT_EQ(remove.status, 0) << remove.out << remove.err;
  // After the delete, a download still succeeds, but it reports no logs, zero samples and no saved
  // file.
  const CliRun empty = runCli(home.folder(), {"download", "--port", sim.path()});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_NE(empty.out.find("No logs."), std::string::npos) << empty.out;
  EXPECT_NE(empty.out.find("samples: 0\n"), std::string::npos) << empty.out;
  EXPECT_EQ(empty.out.find("saved: "), std::string::npos) << empty.out;
}

}  // namespace
}  // namespace ardeno::test_support
