#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../logdata/test_files.h"

extern char** environ;

namespace ardeno::test_support {

// A program left running in the background, its output collected in files: `ardeno-cli watch`, or
// an `ardeno-sim` that is plugged in and pulled out over time.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& argv, const std::string& home = {}) {
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, capture_.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, capture_.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!home.empty()) ::setenv("ARDENO_HOME", home.c_str(), 1);
    if (posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  std::string out() const { return readBytes(capture_.file("stdout")); }
  std::string err() const { return readBytes(capture_.file("stderr")); }
  pid_t pid() const { return pid_; }
  void signal(int number) const {
    if (pid_ > 0) ::kill(pid_, number);
  }

  // The exit status once the program has ended within `limit`; -1 when it has not (it is then
  // killed) or did not end by exit.
  int wait(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  TempFolder capture_;
  pid_t pid_ = -1;
};

inline std::string cliProgram() {
  return std::string(ARDENO_BIN_DIR) + "/src/cli/ardeno-cli";
}

inline std::string simProgram() {
  return std::string(ARDENO_BIN_DIR) + "/src/sim/ardeno-sim";
}

// The JSON events `watch --json` has printed so far, one object per whole line.
inline std::vector<nlohmann::json> watchEvents(const BackgroundProcess& watch) {
  std::vector<nlohmann::json> events;
  std::istringstream lines(watch.out());
  for (std::string line; std::getline(lines, line);) {
    if (!lines.eof()) events.push_back(nlohmann::json::parse(line));
  }
  return events;
}

// Waits up to `limit` until `done` holds for the events so far; the events at that moment.
inline std::vector<nlohmann::json> waitForEvents(const BackgroundProcess& watch,
                                                const std::function<bool(const std::vector<nlohmann::json>&)>& done,
                                                std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto events = watchEvents(watch);
    if (done(events) || std::chrono::steady_clock::now() > end) return events;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

inline std::string watchEventsText(const std::vector<nlohmann::json>& events) {
  std::string text;
  for (const nlohmann::json& e : events) text += e.dump() + "\n";
  return text;
}

// The events named `name` about the logger with serial number `serial`.
inline std::vector<nlohmann::json> eventsOf(const std::vector<nlohmann::json>& events, const std::string& name,
                                            const std::string& serial) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& e : events)
    if (e["event"] == name && e["serial"] == serial) found.push_back(e);
  return found;
}

}  // namespace ardeno::test_support
