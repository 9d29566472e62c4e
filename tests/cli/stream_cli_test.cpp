// ardeno-cli against simulated streamed-download loggers: the same commands, output lines and JSON
// keys as for the packet-protocol loggers, plus each family's own settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

std::vector<std::string> simArgs(int type, int model, const std::vector<std::string>& settings) {
  // All the streamed loggers in this file share one serial number, which the serialNumber check
  // expects.
  return loggerSimArgs(type, model, "ST00000007", settings);
}

// For types 2, 3 and 4, the key list is shorter than the one in the thermocouple tests: it has no
// model, firmware, manualLogs or channelNames. Only type 4 adds fireRate. With no logs= setting,
// the simulator holds 300 stored logs.
TEST(StreamCli, ConfigReadHasTheCommonKeysAndTheFamilySettings) {
  struct Case {
    int type;
    int model;
    std::vector<std::string> family;
  };
  const Case cases[] = {{2, 13, {"temperatureUnit", "startMode", "startValue"}},
                        {3, 38, {"temperatureUnit", "startMode", "startValue"}},
                        {4, 23, {"temperatureUnit", "startMode", "startValue", "fireRate"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SimProcess sim(simArgs(c.type, c.model, {}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const nlohmann::json config = readConfigJson(home.folder(), sim.path());
    for (const char* key :
         {"loggerType", "modelCode", "name", "serialNumber", "samplingInterval", "loggingInterval",
          "storedLogs", "totalCapacity", "highLimit", "lowLimit", "channelOffset"})
      EXPECT_TRUE(config.contains(key)) << key;
    for (const std::string& key : c.family) EXPECT_TRUE(config.contains(key)) << key;
    EXPECT_EQ(config["loggerType"], c.type);
    EXPECT_EQ(config["serialNumber"], "ST00000007");
    EXPECT_EQ(config["storedLogs"], 300);
  }
}

TEST(StreamCli, ConfigWriteChangesTheLoggerAndFamilyKeysWork) {
  SimProcess sim(simArgs(2, 13, {}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  // These loggers use their own setting names: "startmode", "starttime" and "unit" rather than the
  // hyphenated ones. A value containing spaces arrives as a single argument.
  const CliRun write = runCli(
      home.folder(), {"config", "write", "--port", sim.path(), "name=Walk-in 4", "sampling=20", "logging=300",
                      "high1=40", "startmode=Timing to Start", "starttime=235900", "unit=F"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  const nlohmann::json config = readConfigJson(home.folder(), sim.path());
  EXPECT_EQ(config["name"], "Walk-in 4");
  EXPECT_EQ(config["samplingInterval"], 20);
  EXPECT_EQ(config["loggingInterval"], 300);
  // "Timing to Start" reads back as startMode 2, the start time is stored in startValue, and
  // "unit=F" reads back as temperatureUnit 0.
  EXPECT_EQ(config["startMode"], 2);
  EXPECT_EQ(config["startValue"], 235900);
  EXPECT_EQ(config["temperatureUnit"], 0);

  // fireRate belongs only to type 4, so on type 2 the CLI rejects the key itself with status 2. An
  // entry that is not in the startmode list is also a status-2 refusal.
  const CliRun unknown = runCli(home.folder(), {"config", "write", "--port", sim.path(), "firerate=50"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no setting 'firerate'"), std::string::npos) << unknown.err;
  const CliRun badList = runCli(home.folder(), {"config", "write", "--port", sim.path(), "startmode=Later"});
  EXPECT_EQ(badList.status, 2);
  // The value 250 passes the CLI, but the logger refuses it with status 1 and its range message on
  // stdout.
  const CliRun refused = runCli(home.folder(), {"config", "write", "--port", sim.path(), "high1=250"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("1. Temperature High Limit from -50 to 200."), std::string::npos) << refused.out;
}

TEST(StreamCli, InfraredLoggerWriteSetsTheFireRateAndTheClock) {
  SimProcess sim(simArgs(4, 23, {}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  // On the infrared logger, the write also sets the logger's clock, as its success line shows.
  // "startmode=Delay" reads back as startMode 1, and the delay of 120 is stored in startValue.
  const CliRun write = runCli(home.folder(), {"config", "write", "--port", sim.path(), "firerate=40",
                                              "startmode=Delay", "delay=120"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_NE(write.out.find("Successfully set the logger time."), std::string::npos) << write.out;
  const nlohmann::json config = readConfigJson(home.folder(), sim.path());
  EXPECT_EQ(config["fireRate"], 40);
  EXPECT_EQ(config["startMode"], 1);
  EXPECT_EQ(config["startValue"], 120);
}

TEST(StreamCli, DownloadDeleteAndClock) {
  struct Case {
    int type;
    int model;
    const char* stream;
  };
  const Case cases[] = {
      {2, 13, "packages with dew point"}, {3, 37, "segments"}, {4, 23, "one-channel segments"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    // 240 logs in groups of 60 make four full groups, which the "samples: 240" line must then
    // report.
    SimProcess sim(simArgs(c.type, c.model, {"logs=240", "per-group=60"}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const CliRun download = runCli(home.folder(), {"download", "--port", sim.path()});
    ASSERT_EQ(download.status, 0) << download.err;
    const auto saved = download.out.find("saved: ");
    ASSERT_NE(saved, std::string::npos) << download.out;
    // The path lies between the 7 characters of "saved: " and the end of that line, so its length
    // is the newline position minus saved minus 7.
    const std::string path = download.out.substr(saved + 7, download.out.find('\n', saved) - saved - 7);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_NE(download.out.find("samples: 240\n"), std::string::npos) << download.out;

    // Unlike thermocouple types 17 and 19, every streamed family accepts `clock set` on its own.
    const CliRun clock = runCli(home.folder(), {"clock", "set", "--port", sim.path()});
    EXPECT_EQ(clock.status, 0) << clock.err;
    EXPECT_NE(clock.out.find("clock: "), std::string::npos) << clock.out;

    const CliRun remove = runCli(home.folder(), {"delete", "--port", sim.path(), "--yes"});
    EXPECT_EQ(remove.status, 0) << remove.out << remove.err;
    const CliRun empty = runCli(home.folder(), {"download", "--port", sim.path()});
    EXPECT_EQ(empty.status, 0) << empty.err;
    // "No logs were found." (types 2 and 4, a stream of 21 bytes or less) or "No logs." (type 3).
    EXPECT_NE(empty.out.find("No logs"), std::string::npos) << empty.out;
    EXPECT_NE(empty.out.find("samples: 0\n"), std::string::npos) << empty.out;
    EXPECT_EQ(empty.out.find("saved: "), std::string::npos) << empty.out;
  }
}

}  // namespace
}  // namespace ardeno::test_support
