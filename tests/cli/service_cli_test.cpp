// ardeno-cli service: the settings of the service dialogs read and written on a simulated logger,
// the passwords taken from the environment only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

// Sets the two password variables when built and removes both when destroyed. Scoping one per
// block gives each block its own passwords, and a null argument leaves that variable unset.
class Passwords {
 public:
  Passwords(const char* management, const char* service) {
    set("ARDENO_MANAGEMENT_PASSWORD", management);
    set("ARDENO_SERVICE_PASSWORD", service);
  }
  ~Passwords() {
    ::unsetenv("ARDENO_MANAGEMENT_PASSWORD");
    ::unsetenv("ARDENO_SERVICE_PASSWORD");
  }

 private:
  static void set(const char* name, const char* value) {
    if (value == nullptr)
      ::unsetenv(name);
    else
      ::setenv(name, value, 1);
  }
};

TEST(ServiceCli, CalibrationWriteThenReadGivesBackTheTenthsSent) {
  SimProcess sim({"--type", "5", "--model", "2"});
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const Passwords passwords("ZEPHY", "brumel");
  // Four points are written, with one standard value for channel 1 and one meter value for channel
  // 2.
  const CliRun write = runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "points=4",
                                              "std1.1=-12.36", "meter2.5=2.3"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_NE(write.out.find("Succeeded adjust maple"), std::string::npos) << write.out;

  const CliRun read = runCli(home.folder(), {"service", "calibration", "read", "--port", sim.path(), "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  const auto values = nlohmann::json::parse(read.out);
  // The type-5 model-2 simulator reports two channels, so keys for a third channel, such as
  // std3.1, must be absent.
  EXPECT_EQ(values["channels"], 2);
  EXPECT_EQ(values["points"], 4);
  EXPECT_DOUBLE_EQ(values["std1.1"].get<double>(), -12.4);  // rounded to the nearest tenth: -124
  EXPECT_DOUBLE_EQ(values["meter2.5"].get<double>(), 2.3);
  EXPECT_DOUBLE_EQ(values["meter1.1"].get<double>(), 0.0);  // not named: kept
  EXPECT_FALSE(values.contains("std3.1"));
}

// The wrong management password, the missing service password and the two refused entries run in
// turn against one simulator. The final read shows that none of them wrote anything.
TEST(ServiceCli, CalibrationRefusesWrongOrMissingPasswordsAndValuesBeyondSixteenBits) {
  SimProcess sim({"--type", "5", "--model", "2"});
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  {
    const Passwords passwords("ZEPHY-typo", "brumel");
    const CliRun read = runCli(home.folder(), {"service", "calibration", "read", "--port", sim.path()});
    EXPECT_EQ(read.status, 1);
    EXPECT_NE(read.err.find("Invalid management password"), std::string::npos) << read.err;
  }
  {
    const Passwords passwords("ZEPHY", nullptr);
    const CliRun write = runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "std1.1=1"});
    EXPECT_EQ(write.status, 1);
    // With ARDENO_SERVICE_PASSWORD unset, the error names that variable so the user knows what to
    // set.
    EXPECT_NE(write.err.find("ARDENO_SERVICE_PASSWORD"), std::string::npos) << write.err;
  }
  const Passwords passwords("ZEPHY", "brumel");
  const CliRun tooLarge =
      runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "meter1.2=3276.8"});
  // Calibration values are tenths held in sixteen bits: 3276.8 is 32768 tenths, one past the
  // largest, 32767.
  EXPECT_EQ(tooLarge.status, 2);
  EXPECT_NE(tooLarge.err.find("meter1.2 must be a number from -3276.8 to 3276.7"), std::string::npos) << tooLarge.err;
  const CliRun noChannel =
      runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "std3.1=1"});
  // std3.1 names a third channel that this two-channel logger lacks, so it is refused with the
  // usage status.
  EXPECT_EQ(noChannel.status, 2);
  const CliRun read = runCli(home.folder(), {"service", "calibration", "read", "--port", sim.path(), "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_DOUBLE_EQ(nlohmann::json::parse(read.out)["meter1.2"].get<double>(), 0.0);  // nothing was written
}

// Each refused entry names its field and limit, exits 2 and leaves the logger as it was; the
// largest entry each field holds is written whole.
TEST(ServiceCli, EntriesThatDoNotFitTheirFieldsAreRefusedAndNothingIsWritten) {
  // Type 7 model 1 is used because every service kind below, from gsm to calibration, must read
  // with status 0 on it.
  SimProcess sim({"--type", "7", "--model", "1"});
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const Passwords passwords("ZEPHY", "brumel");
  // Returns an empty json on a failed read, after recording the failure, so the comparisons below
  // fail instead of parsing error text.
  const auto readBack = [&](const char* kind) {
    const CliRun read = runCli(home.folder(), {"service", kind, "read", "--port", sim.path(), "--json"});
    EXPECT_EQ(read.status, 0) << read.err;
    return read.status == 0 ? nlohmann::json::parse(read.out) : nlohmann::json();
  };
  struct Case {
    const char* kind;
    std::string entry;
    const char* message;
  };
  // Text fields are limited in bytes, so the port is checked as text: "65535" is 5 bytes against a
  // limit of 4, while "6553" fits. interval is a number from 0 to 65535, and empty, unit-suffixed,
  // comma-decimal and hex entries are all refused.
  const Case refused[] = {
      {"gsm", "number1=" + std::string(21, '1'),
       "Phone number 1 holds at most 20 bytes; the text typed has 21."},
      {"gsm", "interval=65536", "interval must be a number from 0 to 65535."},
      {"gsm", "interval=", "interval must be a number from 0 to 65535."},
      {"gsm", "interval=5min", "interval must be a number from 0 to 65535."},
      {"gprs", "port=65535", "Remote port holds at most 4 bytes; the text typed has 5."},
      {"gprs", "apn=" + std::string(41, 'a'), "APN holds at most 32 bytes; the text typed has 41."},
      {"gprs", "ip=" + std::string(16, '1'), "Remote IP holds at most 15 bytes; the text typed has 16."},
      {"gprs-print", "text2=" + std::string(33, 'x'),
       "Print text 2 holds at most 32 bytes; the text typed has 33."},
      {"calibration", "std1.1=abc", "std1.1 must be a number from -3276.8 to 3276.7."},
      {"calibration", "std1.1=1,5", "std1.1 must be a number from -3276.8 to 3276.7."},
      {"calibration", "meter2.3=", "meter2.3 must be a number from -3276.8 to 3276.7."},
      {"calibration", "std1.2=0x10", "std1.2 must be a number from -3276.8 to 3276.7."},
      {"calibration", "meter1.2=3276.8", "meter1.2 must be a number from -3276.8 to 3276.7."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.entry);
    const nlohmann::json before = readBack(c.kind);
    const CliRun write = runCli(home.folder(), {"service", c.kind, "write", "--port", sim.path(), c.entry});
    EXPECT_EQ(write.status, 2) << write.out;
    // Every refusal message starts with "service <kind> write: ", which ties it to the command
    // that refused it.
    EXPECT_NE(write.err.find(std::string("service ") + c.kind + " write: " + c.message), std::string::npos)
        << write.err;
    // The whole JSON is compared before and after, so a refused entry that changed any field at
    // all would fail here.
    EXPECT_EQ(readBack(c.kind), before);
  }

  struct Accepted {
    const char* kind;
    std::string entry;
    const char* key;
    nlohmann::json stored;
  };
  // Each entry sits exactly at its field's limit. The port is stored as the string "6553" and the
  // interval as a number.
  const Accepted accepted[] = {
      {"gsm", "number2=" + std::string(20, '2'), "number2", std::string(20, '2')},
      {"gsm", "interval=65535", "interval", 65535},
      {"gprs", "port=6553", "port", "6553"},
      {"gprs", "apn=" + std::string(32, 'a'), "apn", std::string(32, 'a')},
      {"gprs-print", "text1=" + std::string(32, 'x'), "text1", std::string(32, 'x')},
      {"calibration", "std1.1=-3276.8", "std1.1", -3276.8},
      {"calibration", "meter2.5=3276.7", "meter2.5", 3276.7},
  };
  for (const Accepted& c : accepted) {
    SCOPED_TRACE(c.entry);
    const CliRun write = runCli(home.folder(), {"service", c.kind, "write", "--port", sim.path(), c.entry});
    EXPECT_EQ(write.status, 0) << write.out << write.err;
    EXPECT_EQ(readBack(c.kind)[c.key], c.stored);
  }
}

TEST(ServiceCli, AWrongServicePasswordIsCalledOneAndNothingIsWritten) {
  SimProcess sim({"--type", "5", "--model", "2"});
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const Passwords passwords("ZEPHY", "brumel-typo");
  const CliRun write =
      runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "std1.1=1"});
  EXPECT_EQ(write.status, 1);
  EXPECT_NE(write.err.find("Invalid service password"), std::string::npos) << write.err;
  // The error must not mention the management password, so a wrong service password is never
  // reported as the other one.
  EXPECT_EQ(write.err.find("management"), std::string::npos) << write.err;
  const CliRun read =
      runCli(home.folder(), {"service", "calibration", "read", "--port", sim.path(), "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  // The refused write left std1.1 at its starting 0.
  EXPECT_DOUBLE_EQ(nlohmann::json::parse(read.out)["std1.1"].get<double>(), 0.0);
}

TEST(ServiceCli, UsageErrorsNeedNoLogger) {
  TempFolder home;
  // The cases are a missing subcommand, an unknown kind, an unknown action, a write with no
  // entries and a read given an entry. Each must exit 2 before any logger is needed, which is why
  // no simulator is started.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"service"}, {"service", "sms", "read"}, {"service", "gsm", "erase"},
        {"service", "gsm", "write", "--port", "/dev/null"}, {"service", "gprs", "read", "ip=1"}}) {
    const CliRun run = runCli(home.folder(), args);
    // The argument count is shown on failure so the failing case can be identified.
    EXPECT_EQ(run.status, 2) << args.size();
  }
}

}  // namespace
}  // namespace ardeno::test_support
