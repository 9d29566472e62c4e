// ardeno-cli realtime against ardeno-sim on a pseudo-terminal: the readings the logger sends, and
// what the command does when the answers come with noise or cannot be read at all.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "logdata/derived.h"
#include "sim_cli_session.h"

namespace ardeno::test_support {
namespace {

std::vector<std::string> withFault(std::vector<std::string> args, const std::string& fault) {
  // Identify and configuration are answered cleanly; every reading after them is not.
  args.insert(args.end(), {"--fault", fault, "--fault-from", "3"});
  return args;
}

// The values of one printed reading: "YYYYMMDDhhmmss 23.7oC 43.0%RH 10.4DP".
std::vector<float> valuesOf(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  std::vector<float> values;
  for (int n = 0; words >> word; ++n)
    if (n >= 1) values.push_back(std::strtof(word.c_str(), nullptr));
  return values;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(RealtimeCli, NoiseAroundTheAnswersIsSkippedAndTheLoggersDewPointIsShown) {
  SimProcess sim(withFault(loggerSimArgs(1, 5, "RC00000005", {"sampling=1"}), "garbage"));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  const CliRun run = runCli(home.folder(), {"realtime", "--port", sim.path(), "--count", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  LogDataSet celsius;
  celsius.channelKind = {kKindCelsius, kKindHumidity, kKindDewPoint};
  for (const std::string& line : lines) {
    const auto v = valuesOf(line);
    ASSERT_EQ(v.size(), 3u) << line;
    // Model 5 sends its own dew point as the third value, in tenths.
    EXPECT_NEAR(v[2], computeDewPoint(celsius, v[1], v[0]), 0.11) << line;
    EXPECT_LT(v[2], v[0]) << line;
  }
}

// Pulls the logger out after `limit` unless disarmed first, so that a command that would wait for
// Ctrl+C ends (with a lost link) instead of hanging the test.
class PullOutAfter {
 public:
  PullOutAfter(pid_t logger, std::chrono::seconds limit)
      : thread_([this, logger, limit] {
          std::unique_lock lock(mutex_);
          if (!disarmed_.wait_for(lock, limit, [this] { return done_; })) ::kill(logger, SIGKILL);
        }) {}
  ~PullOutAfter() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    disarmed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable disarmed_;
  bool done_ = false;
  std::thread thread_;
};

TEST(RealtimeCli, ARunOfUnreadableAnswersEndsTheCommandWithAFailure) {
  SimProcess sim(withFault(loggerSimArgs(1, 4, "RC00000004", {"sampling=1"}), "bad-check"));
  ASSERT_FALSE(sim.path().empty());
  TempFolder home;
  // Open-ended: without the failure it would wait for Ctrl+C.
  const PullOutAfter guard(sim.pid(), std::chrono::seconds(30));
  const CliRun run = runCli(home.folder(), {"realtime", "--port", sim.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_NE(run.err.find("could not be read"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace ardeno::test_support
