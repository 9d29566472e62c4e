// ardeno-cli against simulated loggers of types 5, 6 and 18: the same commands, output lines and
// JSON keys as for every logger type, plus the type-5/6 settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

// Every maple test uses this one serial, so the serialNumber check compares against the same
// literal; only the type, the model and the extra simulator settings change from call to call.
std::vector<std::string> simArgs(int type, int model, const std::vector<std::string>& settings) {
  return loggerSimArgs(type, model, "MP00012345", settings);
}

// Each case starts its own simulator and its own empty home folder, so a write in one case never
// shows in the next. The trace labels a failure with the case's config length.
TEST(MapleCli, ConfigReadAndWriteOfEachVariant) {
  struct Case {
    int type;
    int model;
    int record;
    int variant;
  };
  // Each case gives the logger type, the model code, the config record length the simulator is
  // told to send, and the configVariant the CLI must report for that length. For example, type 5
  // with 101 gives 40 and type 5 with 72 gives 10.
  const Case cases[] = {{5, 13, 101, 40}, {5, 2, 72, 10}, {6, 32, 74, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SimProcess sim(simArgs(c.type, c.model, {"config-length=" + std::to_string(c.record)}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    nlohmann::json config = readConfigJson(home.folder(), sim.path());
    // The first eleven keys are the same ones the light-logger test requires. The last five are
    // required here only for types 5 and 6.
    for (const char* key :
         {"loggerType", "modelCode", "name", "serialNumber", "samplingInterval", "loggingInterval",
          "storedLogs", "totalCapacity", "highLimit", "lowLimit", "channelOffset", "temperatureUnit",
          "configVariant", "hasSamplingInterval", "startMode", "startValue"})
      EXPECT_TRUE(config.contains(key)) << key;
    EXPECT_EQ(config["loggerType"], c.type);
    EXPECT_EQ(config["serialNumber"], "MP00012345");
    EXPECT_EQ(config["name"], "Linden 5");
    EXPECT_EQ(config["configVariant"], c.variant);
    // The simulator starts at unit 1. Writing unit=F must read back as 0, so the check after the
    // write proves the value changed.
    EXPECT_EQ(config["temperatureUnit"], 1);

    // One write carries four settings at once. A fresh read afterwards checks that each of them
    // landed.
    const CliRun write = runCli(home.folder(), {"config", "write", "--port", sim.path(), "name=Walk-in 9",
                                                "logging=300", "unit=F", "offset1=-1.5"});
    ASSERT_EQ(write.status, 0) << write.out << write.err;
    config = readConfigJson(home.folder(), sim.path());
    EXPECT_EQ(config["name"], "Walk-in 9");
    EXPECT_EQ(config["loggingInterval"], 300);
    EXPECT_EQ(config["temperatureUnit"], 0);
    // offset1 is counted from one, so it lands in element 0 of the channelOffset array.
    EXPECT_FLOAT_EQ(config["channelOffset"][0].get<float>(), -1.5f);
  }
}

TEST(MapleCli, LightLoggerWriteKeepsWhatIsNotNamed) {
  // Both are simulator settings. The CLI reads the offset back as 2.5, so the simulator takes its
  // offset in tenths (25 / 10 = 2.5).
  SimProcess sim(simArgs(18, 22, {"logging=900", "offset1=25"}));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  nlohmann::json config = readConfigJson(home.folder(), sim.path());
  for (const char* key :
       {"loggerType", "modelCode", "name", "serialNumber", "samplingInterval", "loggingInterval",
        "storedLogs", "totalCapacity", "highLimit", "lowLimit", "channelOffset"})
    EXPECT_TRUE(config.contains(key)) << key;
  EXPECT_EQ(config["loggerType"], 18);
  EXPECT_EQ(config["loggingInterval"], 900);

  // Only the name is written. The checks after it show that the logging interval and offset, which
  // the command did not name, stay as they were.
  const CliRun name = runCli(home.folder(), {"config", "write", "--port", sim.path(), "name=Greenhouse"});
  ASSERT_EQ(name.status, 0) << name.out << name.err;
  config = readConfigJson(home.folder(), sim.path());
  EXPECT_EQ(config["name"], "Greenhouse");
  EXPECT_EQ(config["loggingInterval"], 900);
  EXPECT_FLOAT_EQ(config["channelOffset"][0].get<float>(), 2.5f);

  const CliRun offset = runCli(home.folder(), {"config", "write", "--port", sim.path(), "offset1=-3"});
  ASSERT_EQ(offset.status, 0) << offset.out << offset.err;
  config = readConfigJson(home.folder(), sim.path());
  EXPECT_EQ(config["name"], "Greenhouse");
  EXPECT_FLOAT_EQ(config["channelOffset"][0].get<float>(), -3.0f);

  // The light logger has no sampling interval to set.
  const CliRun sampling = runCli(home.folder(), {"config", "write", "--port", sim.path(), "sampling=20"});
  EXPECT_EQ(sampling.status, 2);
}

TEST(MapleCli, RefusedSettings) {
  SimProcess sim(simArgs(5, 13, {"config-length=71"}));  // variant 30: no sampling interval to set
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const CliRun sampling = runCli(home.folder(), {"config", "write", "--port", sim.path(), "sampling=20"});
  EXPECT_EQ(sampling.status, 2);
  const CliRun unit = runCli(home.folder(), {"config", "write", "--port", sim.path(), "unit=K"});
  EXPECT_EQ(unit.status, 2);
  EXPECT_NE(unit.err.find("unit takes one of: F, C"), std::string::npos) << unit.err;
  // logging=1 is well formed, so it passes the CLI's own checks and fails with status 1 instead of
  // 2. Its numbered range message goes to standard output, not standard error.
  const CliRun logging = runCli(home.folder(), {"config", "write", "--port", sim.path(), "logging=1"});
  EXPECT_EQ(logging.status, 1);
  EXPECT_NE(logging.out.find("1. The Record interval is invalid, and it must be in [10,86400]."),
            std::string::npos)
      << logging.out;
}

// Each logger type goes through download, clock set, delete and a second download. The expected
// sample count always equals the logs= setting, and pause=0 is set in every case.
TEST(MapleCli, DownloadDeleteAndClock) {
  struct Case {
    int type;
    int model;
    const char* serial;
    std::vector<std::string> settings;
    const char* samples;
  };
  const Case cases[] = {
      {5, 13, "MP00012345", {"logs=250", "per-package=37", "pause=0"}, "samples: 250\n"},
      {6, 32, "MP00012345", {"logs=260", "per-segment=100", "pause=0"}, "samples: 260\n"},
      {18,
       22,
       "MP00012345",
       {"logs=144", "first=20260301000000", "pause=0"},
       "samples: 144\n"},  // dark records are readings too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SimProcess sim(simArgs(c.type, c.model, c.settings));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const CliRun download = runCli(home.folder(), {"download", "--port", sim.path()});
    ASSERT_EQ(download.status, 0) << download.err;
    const auto saved = download.out.find("saved: ");
    ASSERT_NE(saved, std::string::npos) << download.out;
    // The path starts 7 characters after the match (the length of "saved: ") and runs to the next
    // newline. For "saved: /h/a.ardx\n" found at 0, the newline is at 16, so the path starts at 7
    // with length 16 - 0 - 7 = 9.
    const std::string path = download.out.substr(saved + 7, download.out.find('\n', saved) - saved - 7);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_NE(download.out.find(c.samples), std::string::npos) << download.out;

    const CliRun clock = runCli(home.folder(), {"clock", "set", "--port", sim.path()});
    EXPECT_EQ(clock.status, 0) << clock.err;
    EXPECT_NE(clock.out.find("Succeeded to setup logger time."), std::string::npos) << clock.out;

    const CliRun remove = runCli(home.folder(), {"delete", "--port", sim.path(), "--yes"});
    EXPECT_EQ(remove.status, 0) << remove.out << remove.err;
    // After the delete, a download still exits 0 but reports 0 samples and writes no file, so no
    // "saved: " line may appear.
    const CliRun empty = runCli(home.folder(), {"download", "--port", sim.path()});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.out.find("samples: 0\n"), std::string::npos) << empty.out;
    EXPECT_EQ(empty.out.find("saved: "), std::string::npos) << empty.out;
  }
}

}  // namespace
}  // namespace ardeno::test_support
