/*
 * CliRun holds one run's exit status with everything it wrote to stdout and stderr. runCli spawns
 * the built ardeno-cli with those streams redirected to files in a temporary capture folder, and
 * the input file as stdin when input is non-empty. It then waits for the child to exit and reads
 * the files back. ARDENO_HOME is set in the test process itself, so each runCli call points the
 * child at its own program folder.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../logdata/test_files.h"

extern char** environ;

namespace ardeno::test_support {

struct CliRun {
  // Stays -1 if the spawn fails or the child ends without a normal exit, such as on a signal.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the real ardeno-cli with `home` as its program folder (ARDENO_HOME) and collects its output;
// `input`, when given, is its standard input.
inline CliRun runCli(const std::string& home, const std::vector<std::string>& args,
                     const std::string& input = {}) {
  TempFolder capture;
  const std::string outPath = capture.file("stdout");
  const std::string errPath = capture.file("stderr");
  const std::string inPath = capture.file("stdin");
  // The input file is always written, but it is used as stdin only when non-empty; otherwise the
  // child inherits the test's own stdin.
  writeBytes(inPath, input);
  const std::string program = std::string(ARDENO_BIN_DIR) + "/src/cli/ardeno-cli";
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::setenv("ARDENO_HOME", home.c_str(), 1);
  CliRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, raw.data(), environ) == 0) {
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    // A normal exit yields its status; a signal ends as -1.
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, so the child has finished writing.
  run.out = readBytes(outPath);
  run.err = readBytes(errPath);
  return run;
}

}  // namespace ardeno::test_support
