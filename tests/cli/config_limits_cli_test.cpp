// ardeno-cli config write against simulated loggers: an entry the logger cannot keep as typed, or a
// setting the logger does not have, is refused with its reason, the command fails and the logger
// keeps every setting it had; the largest entries that fit are written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

const char* const kTwelveCharacters = "冷库一号冷库一号冷库一号";      // 24 bytes of GBK
const char* const kThirteenCharacters = "冷库一号冷库一号冷库一号冷";  // 26 bytes of GBK

struct Refusal {
  int type;
  int model;
  std::string entry;
  int status;
  const char* shown;     // in the standard output (the write's numbered list) or the error output
  const char* notShown;  // nullptr: nothing to rule out
};

TEST(ConfigLimitsCli, EntriesTheLoggerCannotKeepAreRefusedAndNothingIsWritten) {
  const std::string tooLongName = std::string("name=") + kThirteenCharacters;
  const Refusal cases[] = {
      // An 8-bit sampling interval: 300 would go out as its low byte 44, 256 as 0.
      {7, 1, "sampling=300", 1, "1. Sampling interval is invalid, and it must be between 1 and 240.",
       nullptr},
      {7, 1, "sampling=256", 1, "1. Sampling interval is invalid, and it must be between 1 and 240.",
       nullptr},
      {7, 1, "sampling=1,5", 1, "1. Sampling interval is invalid, and it must be between 1 and 240.",
       nullptr},
      {21, 21, "sampling=300", 1, "1. Sampling interval is invalid, and it must be between 1 and 240.",
       nullptr},
      // A four-channel logger whose write carries the offsets of CH1 and CH2 only.
      {7, 96, "offset5=1.5", 2, "\"CH5\" cannot be changed on this logger", nullptr},
      {7, 96, "offset8=1.5", 2, "\"CH8\" cannot be changed on this logger", nullptr},
      // A name kept as twelve UTF-16 units.
      {7, 77, "name=Thirteen char", 1, "1. Name is too long, and it must be at most 12 characters.", nullptr},
      {7, 77, tooLongName, 1, "1. Name is too long, and it must be at most 12 characters.", nullptr},
      // Read-only by logger type: no password unlocks it.
      {18, 22, "sampling=10", 2, "\"Sampling Interval(Secs)\" cannot be changed on this logger",
       "ARDENO_MANAGEMENT_PASSWORD"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.model) + " " + c.entry);
    SimProcess sim(loggerSimArgs(c.type, c.model, "LM00000001", {}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const nlohmann::json before = readConfigJson(home.folder(), sim.path());
    const CliRun write = runCli(home.folder(), {"config", "write", "--port", sim.path(), c.entry});
    EXPECT_EQ(write.status, c.status);
    const std::string said = write.out + write.err;
    EXPECT_NE(said.find(c.shown), std::string::npos) << said;
    if (c.notShown != nullptr) {
      EXPECT_EQ(said.find(c.notShown), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("Successfully setup the logger."), std::string::npos) << said;
    EXPECT_EQ(readConfigJson(home.folder(), sim.path()), before);
  }
}

TEST(ConfigLimitsCli, TheLargestEntriesThatFitAreWrittenWhole) {
  struct Case {
    int type;
    int model;
    std::vector<std::string> entries;
    const char* pointer;  // where `config read --json` shows the setting
    nlohmann::json stored;
  };
  const Case cases[] = {
      {7, 1, {"sampling=240", "logging=300"}, "/samplingInterval", 240},
      {21, 21, {"sampling=240", "logging=300"}, "/samplingInterval", 240},
      {7, 96, {"offset2=-1.5"}, "/channelOffset/1", -1.5},
      {7, 77, {"name=Twelve chars"}, "/name", "Twelve chars"},
      {7, 77, {std::string("name=") + kTwelveCharacters}, "/name", kTwelveCharacters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.model) + " " + c.entries.front());
    SimProcess sim(loggerSimArgs(c.type, c.model, "LM00000001", {}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    std::vector<std::string> command = {"config", "write", "--port", sim.path()};
    command.insert(command.end(), c.entries.begin(), c.entries.end());
    const CliRun write = runCli(home.folder(), command);
    EXPECT_EQ(write.status, 0) << write.out << write.err;
    const nlohmann::json after = readConfigJson(home.folder(), sim.path());
    EXPECT_EQ(after[nlohmann::json::json_pointer(c.pointer)], c.stored);
  }
}

}  // namespace
}  // namespace ardeno::test_support
