/*
 * SimProcess starts ardeno-sim with the given options and its stdout sent into a pipe. It then
 * reads the first line the simulator prints, which is kept as the pseudo-terminal path that the
 * CLI tests pass as --port. The destructor sends SIGTERM and reaps the child, so each simulator
 * lives only as long as its SimProcess object. Copying is deleted so no two objects own one child.
 */
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace ardeno::test_support {

// Runs the real ardeno-sim as a user would and reads the pseudo-terminal path it prints.
class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& args) {
    // ARDENO_BIN_DIR is a compile-time path to the build tree.
    const std::string program = std::string(ARDENO_BIN_DIR) + "/src/sim/ardeno-sim";
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // raw points into the strings of argv, which stays alive until posix_spawn has copied them.
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int pipeFds[2];
    // If no pipe can be made, pid_ stays -1 and path_ stays empty.
    if (::pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end, and the read end is closed there.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::FILE* out = ::fdopen(pipeFds[0], "r");
    char line[256] = {};
    // Blocks until the simulator prints its first line; only that one line is read.
    if (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
      path_ = line;
      if (!path_.empty() && path_.back() == '\n') path_.pop_back();
    }
    if (out != nullptr) std::fclose(out);
  }
  ~SimProcess() {
    // Only a child that was actually spawned is signalled and waited for.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& path() const { return path_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string path_;
};

}  // namespace ardeno::test_support
