// ardeno-cli service: the settings of the service dialogs read and written on a simulated logger,
// the passwords taken from the environment only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "identify_sim_process.h"
#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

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
  const CliRun write = runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "points=4",
                                              "std1.1=-12.36", "meter2.5=2.3"});
  ASSERT_EQ(write.status, 0) << write.out << write.err;
  EXPECT_NE(write.out.find("Succeeded adjust maple"), std::string::npos) << write.out;

  const CliRun read = runCli(home.folder(), {"service", "calibration", "read", "--port", sim.path(), "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  const auto values = nlohmann::json::parse(read.out);
  EXPECT_EQ(values["channels"], 2);
  EXPECT_EQ(values["points"], 4);
  EXPECT_DOUBLE_EQ(values["std1.1"].get<double>(), -12.3);  // sent as -123
  EXPECT_DOUBLE_EQ(values["meter2.5"].get<double>(), 2.3);
  EXPECT_DOUBLE_EQ(values["meter1.1"].get<double>(), 0.0);  // not named: kept
  EXPECT_FALSE(values.contains("std3.1"));
}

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
    EXPECT_NE(write.err.find("ARDENO_SERVICE_PASSWORD"), std::string::npos) << write.err;
  }
  const Passwords passwords("ZEPHY", "brumel");
  const CliRun tooLarge =
      runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "meter1.2=3276.8"});
  EXPECT_EQ(tooLarge.status, 2);
  EXPECT_NE(tooLarge.err.find("meter1.2 must be a number from -3276.8 to 3276.7"), std::string::npos) << tooLarge.err;
  const CliRun noChannel =
      runCli(home.folder(), {"service", "calibration", "write", "--port", sim.path(), "std3.1=1"});
  EXPECT_EQ(noChannel.status, 2);
  const CliRun read = runCli(home.folder(), {"service", "calibration", "read", "--port", sim.path(), "--json"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_DOUBLE_EQ(nlohmann::json::parse(read.out)["meter1.2"].get<double>(), 0.0);  // nothing was written
}

TEST(ServiceCli, UsageErrorsNeedNoLogger) {
  TempFolder home;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"service"}, {"service", "sms", "read"}, {"service", "gsm", "erase"},
        {"service", "gsm", "write", "--port", "/dev/null"}, {"service", "gprs", "read", "ip=1"}}) {
    const CliRun run = runCli(home.folder(), args);
    EXPECT_EQ(run.status, 2) << args.size();
  }
}

}  // namespace
}  // namespace ardeno::test_support
