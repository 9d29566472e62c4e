/*
 * Starts a separate Python process that opens its own SQLite connection to a file and holds an
 * exclusive transaction, so a test can meet a database another program has locked. The constructor
 * wires one pipe to the child's stdin and another to its stdout, spawns the child, then blocks
 * until the child prints its ready line or its output ends; locked() tells whether that line
 * arrived. release(), which the destructor also runs, closes the stdin pipe so the child's wait
 * ends early, then waits for the child to commit and exit.
 */
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace ardeno::test_support {

// Another program holding an SQLite file locked: Python's sqlite3 module opens its own connection,
// begins an exclusive transaction and keeps it for `seconds`, or until the holder goes.
class SqliteLockHolder {
 public:
  SqliteLockHolder(const std::string& file, int seconds) {
    static const char* kScript = R"(
import select, sqlite3, sys
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute('CREATE TABLE IF NOT EXISTS other_program (x)')
c.execute('BEGIN EXCLUSIVE')
c.execute('INSERT INTO other_program VALUES (1)')
print('locked', flush=True)
select.select([sys.stdin], [], [], float(sys.argv[2]))
c.execute('COMMIT')
)";
    int toHolder[2];
    int fromHolder[2];
    // If either pipe fails, the holder has no child and locked() stays false.
    if (::pipe(toHolder) != 0 || ::pipe(fromHolder) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHolder[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromHolder[1], 1);
    posix_spawn_file_actions_addclose(&actions, toHolder[1]);
    posix_spawn_file_actions_addclose(&actions, fromHolder[0]);
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", kScript, file, std::to_string(seconds)};
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toHolder[0]);
    ::close(fromHolder[1]);
    input_ = toHolder[1];
    std::string line;
    char c = 0;
    // At most 16 characters are read. Any line other than exactly "locked", or end of output
    // before a newline, leaves locked_ false.
    while (pid_ > 0 && line.size() < 16) {
      const ssize_t n = ::read(fromHolder[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      line += c;
    }
    locked_ = line == "locked";
    ::close(fromHolder[0]);
  }
  ~SqliteLockHolder() { release(); }
  SqliteLockHolder(const SqliteLockHolder&) = delete;
  SqliteLockHolder& operator=(const SqliteLockHolder&) = delete;

  bool locked() const { return locked_; }

  // Commits and ends the other program.
  void release() {
    // Closing the write end gives the child end of file on stdin, which makes its select return
    // before the hold time runs out.
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    // Blocks until the child has committed and exited. A second call does nothing because both
    // handles are reset to -1.
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool locked_ = false;
};

}  // namespace ardeno::test_support
