// ardeno-cli against simulated thermocouple, named-channel and concentration loggers (types 17, 16
// and 19): the same commands, output lines and JSON keys as for every logger type, with the
// channel names in the text code page of the site.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/log_file.h"
#include "sim/alder_device.h"
#include "sim/birch_device.h"
#include "sim/spruce_t2_device.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

// Every simulated logger in this file gets the same serial number, and both the file-name pattern
// in savedPath and the serialNumber checks depend on it, so changing it here means changing them
// too.
std::vector<std::string> simArgs(int type, int model, const std::vector<std::string>& settings) {
  return loggerSimArgs(type, model, "SB00000017", settings);
}

// The path of the "saved:" line, checked to be followed by the sample count.
std::string savedPath(const CliRun& run, std::uint32_t samples) {
  std::smatch saved;
  // The "saved:" line must be followed directly by the "samples:" line. The path must end in
  // Logfiles/<serial>_<8 digits>_<4 digits>, with an optional _N suffix, and ".ardx". Group 1 is
  // the path, group 2 the optional suffix and group 3 the count. For example, "saved:
  // /h/Logfiles/SB00000017_20240305_0800.ardx\nsamples: 230\n" gives that path and 230.
  const std::regex pattern("saved: (.*/Logfiles/SB00000017_\\d{8}_\\d{4}(_\\d+)?\\.ardx)\nsamples: (\\d+)\n");
  // No match gives an empty path without failing here. Each caller turns the empty path into its
  // own failed expectation, showing the whole output.
  if (!std::regex_search(run.out, saved, pattern)) return {};
  EXPECT_EQ(std::stoul(saved[3].str()), samples);
  return saved[1].str();
}

// Downloads from a simulated logger with ardeno-cli and reads the saved file back; nullptr (with a
// failed expectation) when the command failed, printed no "saved:" line followed by `samples`, or
// the file cannot be read.
std::unique_ptr<LogDataSet> downloadAndReadBack(int type, int model, const std::vector<std::string>& settings,
                                                std::uint32_t samples) {
  // Starts a separate simulator process for this one download. An empty device path means it did
  // not come up, and returning early keeps runCli from being given an empty --port.
  SimProcess sim(simArgs(type, model, settings));
  EXPECT_FALSE(sim.path().empty());
  if (sim.path().empty()) return nullptr;
  // A fresh home folder for each download, so no config.ini left by another case affects how the
  // CLI runs.
  TempFolder home;
  const CliRun download = runCli(home.folder(), {"download", "--port", sim.path()});
  EXPECT_EQ(download.status, 0) << download.out << download.err;
  const std::string path = savedPath(download, samples);
  EXPECT_FALSE(path.empty()) << download.out;
  // Both the exit status and the path are checked before reading anything, because a failed run
  // can still print text.
  if (download.status != 0 || path.empty()) return nullptr;
  auto saved = std::make_unique<LogDataSet>();
  // The file is read back with default application settings, and only the ok() of the read result
  // decides success.
  const bool read = readLogFile(*saved, AppSettings{}, path).ok();
  EXPECT_TRUE(read) << path;
  // The std::move is required: inside a conditional expression the named unique_ptr is an lvalue,
  // and it cannot be copied into the return value.
  return read ? std::move(saved) : nullptr;
}

// These are the keys that `config read --json` must carry for every logger type in this file. Each
// case's `family` list adds the keys of its own type.
const char* const kCommonKeys[] = {
    "loggerType",       "modelCode",       "name",        "serialNumber", "model",         "firmware",
    "samplingInterval", "loggingInterval", "storedLogs",  "manualLogs",   "totalCapacity", "highLimit",
    "lowLimit",         "channelOffset",   "channelNames"};

// Each case starts its own simulator and writes a config.ini only when the case selects a text
// code page. It then checks the JSON keys, the type, the model, the serial and the channel names,
// converted from the logger's bytes to UTF-8.
TEST(SpruceBirchCli, ConfigReadGivesTheCommonKeysAndTheChannelNamesAsUtf8) {
  // GBK: the two characters of "cold store" as the logger keeps them, and as UTF-8.
  const std::string gbkName = "\xC0\xE4\xBF\xE2";
  const std::string gbkUtf8 = "\xE5\x86\xB7\xE5\xBA\x93";
  struct Case {
    const char* name;
    int type;
    int model;
    std::vector<std::string> sim;
    const char* configIni;
    std::vector<std::string> names;
    std::vector<std::string> family;  // keys of the family beside the common ones
  };
  // Channel-name settings count from 1, so channel-name3 replaces the third entry (index 2) and
  // channel-name8 the last. With no config.ini, the name set in the first case comes back
  // re-encoded as UTF-8. Channels without names come back as empty strings, one for each channel:
  // 8 for type 17 and 3 for type 19.
  const Case cases[] = {
      {"8 named channels",
       17,
       80,
       {"channel-name3=K\xFChler"},
       "",
       {"Oven 1", "Oven 2", "K\xC3\xBChler", "Oven 4", "Belt", "Cooler", "Intake", "Exhaust"},
       {"temperatureUnit"}},
      {"8 named channels in GBK",
       17,
       81,
       {"channel-name8=" + gbkName},
       "[Text]\r\nCodePage=GBK\r\n",
       {"Oven 1", "Oven 2", "Oven 3", "Oven 4", "Belt", "Cooler", "Intake", gbkUtf8},
       {"temperatureUnit"}},
      {"8 channels without names", 17, 50, {}, "", std::vector<std::string>(8), {"temperatureUnit"}},
      {"2 named channels",
       16,
       39,
       {"channel-name2=Fl\xE4sche"},
       "",
       {"Probe A", "Fl\xC3\xA4sche"},
       {"temperatureUnit", "startMode", "startValue"}},
      {"concentration", 19, 64, {}, "", std::vector<std::string>(3), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimProcess sim(simArgs(c.type, c.model, c.sim));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    // Only cases with config.ini text write the file. An empty configIni, whose first character is
    // the terminator, leaves the home folder without one.
    if (*c.configIni) writeBytes(home.file("config.ini"), c.configIni);
    const nlohmann::json config = readConfigJson(home.folder(), sim.path());
    // If the read failed, readConfigJson has returned an empty value, and contains() is false for
    // it, so each missing key is reported by name.
    for (const char* key : kCommonKeys) EXPECT_TRUE(config.contains(key)) << key;
    for (const std::string& key : c.family) EXPECT_TRUE(config.contains(key)) << key;
    EXPECT_EQ(config["loggerType"], c.type);
    EXPECT_EQ(config["modelCode"], c.model);
    EXPECT_EQ(config["serialNumber"], "SB00000017");
    // The vector becomes a JSON array, so the number of names, their order and every byte must all
    // match.
    EXPECT_EQ(config["channelNames"], nlohmann::json(c.names));
  }
}

// Each case writes its edits through the CLI and then reads the configuration back. Only the keys
// listed in `expected` are checked, but channelNames is compared in full. That also proves that
// the names which were not edited kept their defaults, and the GBK case shows that loggingInterval
// stays at 60 when it is not edited.
TEST(SpruceBirchCli, ConfigWriteChangesWhatIsNamedAndKeepsTheRest) {
  struct Case {
    const char* name;
    int type;
    int model;
    const char* configIni;
    std::vector<std::string> edits;
    nlohmann::json expected;  // keys of the configuration read afterwards
  };
  // Worked values from the cases: "temperature-unit=F" reads back as temperatureUnit 0, and
  // "start-mode=Start Now" reads back as startMode 0. "offset2=-2.5" changes only the second of
  // eight offsets, so the first keeps the simulator's 0.4.
  const Case cases[] = {
      {"8 named channels",
       17,
       81,
       "",
       {"channel-name2=S\xC3\xA4ule", "logging=120", "temperature-unit=F", "name=Ofen"},
       {{"loggingInterval", 120},
        {"temperatureUnit", 0},
        {"name", "Ofen"},
        {"channelNames",
         {"Oven 1", "S\xC3\xA4ule", "Oven 3", "Oven 4", "Belt", "Cooler", "Intake", "Exhaust"}}}},
      {"8 named channels in GBK",
       17,
       80,
       "[Text]\r\nCodePage=GBK\r\n",
       {"channel-name1=\xE5\x86\xB7\xE5\xBA\x93"},
       {{"loggingInterval", 60},
        {"channelNames",
         {"\xE5\x86\xB7\xE5\xBA\x93", "Oven 2", "Oven 3", "Oven 4", "Belt", "Cooler", "Intake", "Exhaust"}}}},
      {"2 named channels",
       16,
       39,
       "",
       {"channel-name1=Deckel", "start-mode=Start Now", "sampling=20", "offset2=-2.5"},
       {{"samplingInterval", 20},
        {"loggingInterval", 300},
        {"startMode", 0},
        {"channelOffset", {0.4f, -2.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"channelNames", {"Deckel", "Probe B"}}}},
      {"concentration",
       19,
       64,
       "",
       {"logging=900", "name=Lager"},
       {{"loggingInterval", 900}, {"name", "Lager"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulator starts with no settings, so every change seen afterwards comes from the CLI
    // write.
    SimProcess sim(simArgs(c.type, c.model, {}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    if (*c.configIni) writeBytes(home.file("config.ini"), c.configIni);
    std::vector<std::string> command = {"config", "write", "--port", sim.path()};
    // Each edit follows the port as a separate KEY=VALUE argument.
    command.insert(command.end(), c.edits.begin(), c.edits.end());
    const CliRun write = runCli(home.folder(), command);
    // ASSERT leaves the whole test, so a failed write also skips the remaining cases.
    ASSERT_EQ(write.status, 0) << write.out << write.err;
    const nlohmann::json config = readConfigJson(home.folder(), sim.path());
    for (const auto& [key, value] : c.expected.items()) {
      // Offsets are floats. An exact JSON comparison would compare the double form of 0.4f with
      // whatever the CLI prints, so each entry is compared with EXPECT_FLOAT_EQ. Only as many
      // entries as the expected array holds are checked.
      if (key == "channelOffset") {
        for (std::size_t i = 0; i < value.size(); ++i)
          EXPECT_FLOAT_EQ(config[key][i].get<float>(), value[i].get<float>()) << i;
      } else {
        EXPECT_EQ(config[key], value) << key;
      }
    }
  }
}

// Each case makes an edit that must be refused. For status 1 the logger's own message appears on
// stdout; for status 2 the CLI refuses and explains on stderr. A following read then shows the
// defaults unchanged.
TEST(SpruceBirchCli, ConfigWriteRefusesWhatThePaneRefuses) {
  struct Case {
    int type;
    int model;
    std::vector<std::string> edits;
    int status;
    const char* text;  // on stdout (the logger's own words) for status 1, on stderr for status 2
  };
  // The empty name and the name longer than 16 bytes both fall outside the [1,16]-byte rule, and
  // the message is matched exactly, including its double space. Model 50 has no channel names, so
  // naming one is a status-2 refusal. The last case uses a character that the logger's code page
  // cannot hold.
  const Case cases[] = {
      {17,
       80,
       {"channel-name3="},
       1,
       "channel-3. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte"},
      {17,
       80,
       {"channel-name5=Seventeen bytes!!!"},
       1,
       "channel-5. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte"},
      {17,
       50,
       {"logging=1"},
       1,
       "1. Invalid configuration. The Log interval must be more than that of Sampling interval."},
      {17, 50, {"channel-name1=Oven"}, 2, "cannot be changed on this logger"},
      {16,
       39,
       {"channel-name2="},
       1,
       "channel-2. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte"},
      {16,
       39,
       {"sampling=10", "logging=5"},
       1,
       "1. Invalid configuration. The Log interval must be more than that of Sampling interval."},
      {17, 80, {"channel-name1=\xE2\x98\x83"}, 2, "cannot hold"},
  };
  for (const Case& c : cases) {
    // Cases have no name, so the first edit labels the trace; every case lists at least one edit,
    // so front() is valid.
    SCOPED_TRACE(c.edits.front());
    SimProcess sim(simArgs(c.type, c.model, {}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    std::vector<std::string> command = {"config", "write", "--port", sim.path()};
    command.insert(command.end(), c.edits.begin(), c.edits.end());
    const CliRun write = runCli(home.folder(), command);
    EXPECT_EQ(write.status, c.status);
    const std::string& shown = c.status == 1 ? write.out : write.err;
    EXPECT_NE(shown.find(c.text), std::string::npos) << write.out << write.err;
    // Nothing reached the logger.
    const nlohmann::json config = readConfigJson(home.folder(), sim.path());
    // The simulator defaults are 300 for type 16 and 60 for the other types; anything else would
    // mean a refused write changed the logger.
    EXPECT_EQ(config["loggingInterval"], c.type == 16 ? 300 : 60);
    // Only model 80 starts with channel names, so only there can the first name be checked against
    // its default.
    if (c.model == 80) {
      EXPECT_EQ(config["channelNames"][0], "Oven 1");
    }
  }
}

// Every sample and time stamp of the saved file is the one the simulated logger holds.
TEST(SpruceBirchCli, DownloadSavesEverySample) {
  struct Case {
    const char* name;
    int type;
    int model;
    int values;  // value slots the records carry
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"8 named thermocouples",
       17,
       80,
       8,
       {"Oven 1", "Oven 2", "Oven 3", "Oven 4", "Belt", "Cooler", "Intake", "Exhaust"}},
      {"8 thermocouples", 17, 50, 8, {}},
      {"streamed 2 named channels", 16, 39, 2, {"Probe A", "Probe B"}},
      {"concentration, 4 values", 19, 57, 4, {}},
      {"concentration, 3 values", 19, 64, 3, {}},
  };
  // With 60 records per package, 230 logs arrive as packages of 60, 60, 60 and 50, so the last
  // package is a partial one.
  constexpr int kLogs = 230;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> settings = {"logs=" + std::to_string(kLogs)};
    // Type 16 streams its memory, so it takes no per-package setting.
    if (c.type != 16) settings.push_back("per-package=60");  // the others send several packages
    const auto saved = downloadAndReadBack(c.type, c.model, settings, kLogs);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->sampleCount, static_cast<std::uint32_t>(kLogs));
    // Names are checked only for cases that list them, because the unnamed cases leave `names`
    // empty.
    for (std::size_t j = 0; j < c.names.size(); ++j) EXPECT_EQ(saved->channelName[j], c.names[j]) << j;
    // The expected time stamps come from the simulator's own functions, with options that match
    // how the process was started: only the log count is set, and everything else stays at its
    // default. The alder options serve both type 17 and type 19.
    sim::AlderOptions alder;
    alder.autoLogs = kLogs;
    sim::SpruceT2Options spruce;
    spruce.logs = kLogs;
    for (int i = 0; i < kLogs; ++i) {
      const std::string stamp =
          c.type == 16 ? sim::spruceT2RecordTime(spruce, i) : sim::alderRecordTime(alder, i);
      // ASSERT stops at the first mismatched record, so one shifted stamp does not flood the
      // output.
      ASSERT_EQ(stampText(saved->timeStamps[static_cast<std::size_t>(i)]), stamp) << i;
      for (int j = 0; j < c.values; ++j) {
        // Types 16 and 17 keep raw values in tenths, so a raw 253 is expected as 25.3.
        // Concentration values are compared exactly as the simulator gives them.
        const float expected = c.type == 16   ? sim::spruceT2RawValue(i, j) / 10.0f
                               : c.type == 19 ? sim::birchValue(i, j)
                                              : sim::alderRawValue(i, j) / 10.0f;
        ASSERT_FLOAT_EQ(saved->sampleValues[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                        expected)
            << i << "/" << j;
      }
    }
  }
}

// Model codes 70, 71 and 72 stream their memory: every sample of the saved file is the one the
// simulated logger holds, with the same output lines as every other logger.
TEST(SpruceBirchCli, StreamingConcentrationModelsDownloadEverySample) {
  constexpr int kLogs = 230;
  for (const int model : {70, 71, 72}) {
    SCOPED_TRACE(model);
    const std::vector<std::string> settings = {"logs=" + std::to_string(kLogs), "per-package=60"};
    const auto saved = downloadAndReadBack(19, model, settings, kLogs);
    ASSERT_NE(saved, nullptr);
    // The same logger in this process holds the same records.
    sim::DeviceOptions device;
    device.loggerType = 19;
    device.modelCode = model;
    device.familyOptions = {{"logs", std::to_string(kLogs)}, {"per-package", "60"}};
    const auto logger = sim::makeBirchDevice(device);
    // The static_cast relies on makeBirchDevice returning a BirchDevice for type 19.
    const auto stored = static_cast<const sim::BirchDevice&>(*logger).storedSamples();
    // The count is compared with the stored record count rather than kLogs, and only the first
    // three values of each record are compared.
    ASSERT_EQ(saved->sampleCount, stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      ASSERT_EQ(stampText(saved->timeStamps[i]), stored[i].stamp) << i;
      for (std::size_t j = 0; j < 3; ++j)
        ASSERT_FLOAT_EQ(saved->sampleValues[i][j], static_cast<float>(stored[i].values[j])) << i << "/" << j;
    }
  }
}

// Each logger starts with 30 logs. After `delete --yes` it must report its own success wording,
// with type 16 using different punctuation, and show storedLogs 0. A following download must print
// the empty message directly before "samples: 0" and save no file.
TEST(SpruceBirchCli, DeleteEmptiesTheLogger) {
  struct Case {
    int type;
    int model;
    const char* answer;
    const char* empty;
  };
  const Case cases[] = {{17, 80, "Success.", "No logs."},
                        {16, 39, "Success!", "No logs were found."},
                        {19, 64, "Success.", "No logs."},
                        {19, 70, "Success.", "No logs."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SimProcess sim(simArgs(c.type, c.model, {"logs=30"}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const CliRun remove = runCli(home.folder(), {"delete", "--port", sim.path(), "--yes"});
    EXPECT_EQ(remove.status, 0) << remove.out << remove.err;
    EXPECT_NE(remove.out.find(c.answer), std::string::npos) << remove.out;
    EXPECT_EQ(readConfigJson(home.folder(), sim.path())["storedLogs"], 0);
    const CliRun empty = runCli(home.folder(), {"download", "--port", sim.path()});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.out.find(std::string(c.empty) + "\nsamples: 0\n"), std::string::npos) << empty.out;
    EXPECT_EQ(empty.out.find("saved: "), std::string::npos) << empty.out;
  }
}

// A concentration logger with 4 manual logs shows that `--manual` downloads exactly those 4, that
// deleting them zeroes manualLogs, and that a second download prints "No MANU logs.". The
// thermocouple loggers must then refuse both manual commands.
TEST(SpruceBirchCli, ManualLogsOnlyWhereTheLoggerKeepsThem) {
  SimProcess birch(simArgs(19, 64, {"manual=4"}));
  ASSERT_FALSE(birch.path().empty());
  TempFolder home;
  const CliRun download = runCli(home.folder(), {"download", "--port", birch.path(), "--manual"});
  ASSERT_EQ(download.status, 0) << download.err;
  EXPECT_FALSE(savedPath(download, 4).empty()) << download.out;
  const CliRun remove = runCli(home.folder(), {"delete", "--port", birch.path(), "--manual", "--yes"});
  EXPECT_EQ(remove.status, 0) << remove.out << remove.err;
  EXPECT_EQ(readConfigJson(home.folder(), birch.path())["manualLogs"], 0);
  const CliRun empty = runCli(home.folder(), {"download", "--port", birch.path(), "--manual"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_NE(empty.out.find("No MANU logs.\nsamples: 0\n"), std::string::npos) << empty.out;

  // To the thermocouple loggers the manual-log codes mean nothing; to type 16 '[' sets the clock.
  for (const auto& [type, model] : {std::pair{17, 80}, std::pair{16, 39}}) {
    SCOPED_TRACE(type);
    SimProcess sim(simArgs(type, model, {}));
    ASSERT_FALSE(sim.path().empty());
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"download", "--port", sim.path(), "--manual"},
          std::vector<std::string>{"delete", "--port", sim.path(), "--manual", "--yes"}}) {
      const CliRun run = runCli(home.folder(), command);
      // Both the download and the delete must fail with status 1 and the same stderr text.
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("--manual is for the loggers that keep manual logs"), std::string::npos)
          << run.err;
    }
  }
}

TEST(SpruceBirchCli, RealtimeAndClockWhereTheLoggerHasThem) {
  struct Case {
    int type;
    int model;
    int channels;   // realtime values per line; 0: no realtime readings
    bool ownClock;  // the clock has a request of its own; otherwise the write carries it
  };
  // Only type 16 sets its clock with a request of its own and offers no realtime readings. The
  // other loggers refuse `clock set` and point the user to `config write`.
  const Case cases[] = {{17, 80, 8, false}, {19, 64, 3, false}, {19, 72, 3, false}, {16, 39, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SimProcess sim(simArgs(c.type, c.model, {"sampling=1"}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const CliRun realtime = runCli(home.folder(), {"realtime", "--port", sim.path(), "--count", "2"});
    if (c.channels == 0) {
      EXPECT_EQ(realtime.status, 1);
      EXPECT_NE(realtime.err.find("realtime: not offered for this logger"), std::string::npos)
          << realtime.err;
    } else {
      ASSERT_EQ(realtime.status, 0) << realtime.err;
      // A reading line is 14 digits followed by exactly `channels` values. Each value is a space,
      // an optional minus sign, digits, an optional decimal part and any non-space suffix. For 3
      // channels, "20240305080000 21.5 -3.0 40%" matches, and regex_match requires the whole line
      // to fit.
      const std::regex reading("\\d{14}( -?\\d+\\.?\\d*\\S*){" + std::to_string(c.channels) + "}");
      std::istringstream lines(realtime.out);
      std::string line;
      int readings = 0;
      while (std::getline(lines, line)) readings += std::regex_match(line, reading) ? 1 : 0;
      EXPECT_EQ(readings, 2) << realtime.out;
    }

    const CliRun clock = runCli(home.folder(), {"clock", "set", "--port", sim.path()});
    if (c.ownClock) {
      EXPECT_EQ(clock.status, 0) << clock.err;
      EXPECT_NE(clock.out.find("Success to setup time!\nclock: "), std::string::npos) << clock.out;
    } else {
      EXPECT_EQ(clock.status, 1);
      EXPECT_NE(clock.err.find("takes the computer's time with 'config write'"), std::string::npos)
          << clock.err;
    }
  }
}

}  // namespace
}  // namespace ardeno::test_support
