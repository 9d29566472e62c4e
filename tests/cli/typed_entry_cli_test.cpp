// ardeno-cli refuses a typed value that its field cannot hold: the message names the field and
// its limits, nothing reaches the logger and the command fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

TEST(TypedEntryCli, ConfigWriteRefusesANumberItsFieldCannotHoldAndSendsNothing) {
  struct Case {
    int type;
    int model;
    std::string edit;
    std::string message;
  };
  const std::string offset = "CH1 offset must be a number from -3276.8 to 3276.7.";
  const Case cases[] = {
      {7, 63, "offset1=5000", offset},
      {7, 63, "offset1=2,5", offset},
      {7, 63, "offset1=abc", offset},
      {7, 63, "offset1=", offset},
      {19, 65, "offset1=400", "CH1 offset must be a number from -327.68 to 327.67."},
      {21, 21, "offset1=-3300", offset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + ": " + c.edit);
    SimProcess sim(loggerSimArgs(c.type, c.model, "TE00000001", {}));
    ASSERT_FALSE(sim.path().empty());
    TempFolder home;
    const nlohmann::json before = readConfigJson(home.folder(), sim.path());
    // The name would change too if anything were written.
    const CliRun write = runCli(home.folder(), {"config", "write", "--port", sim.path(), "name=Changed", c.edit});
    EXPECT_EQ(write.status, 2) << write.out;
    EXPECT_NE(write.err.find("config write: " + c.message), std::string::npos) << write.err;
    EXPECT_EQ(write.out.find("Success"), std::string::npos) << write.out;
    EXPECT_EQ(readConfigJson(home.folder(), sim.path()), before);
  }
}

}  // namespace
}  // namespace ardeno::test_support
