#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ardeno::test_support {

// Output and exit status of a shell command.
struct CommandResult {
  int status = -1;
  std::string out;
};

inline CommandResult runCommand(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A PostgreSQL server of its own in a new folder (given by the caller, so that an odbc.ini can name
// it beforehand): initdb, then pg_ctl with a Unix socket in that folder and no TCP port; stopped
// and removed at the end. The server refuses to run as root,
// so under root it runs as "nobody", which owns the folder. Logins need the password.
class PostgresServer {
 public:
  static constexpr const char* kUser = "ardeno";
  static constexpr const char* kPassword = "pg;pass}word";
  static constexpr int kPort = 5432;

  explicit PostgresServer(std::string folder) {
    const std::string bin = binFolder();
    if (bin.empty()) {
      problem_ = "no PostgreSQL server programs (initdb, pg_ctl) are installed";
      return;
    }
    pgCtl_ = bin + "/pg_ctl";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (!std::filesystem::create_directories(folder, error)) {
      problem_ = "cannot create " + folder;
      return;
    }
    folder_ = folder;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr || runCommand("command -v runuser").status != 0) {
        problem_ = "running as root, and there is no user 'nobody' or no runuser to start the server with";
        return;
      }
      asUser_ = "runuser -u nobody -- ";
      // The server's user must be able to pass through the folder it lives in.
      struct stat parent {};
      const std::string parentFolder = std::filesystem::path(folder_).parent_path().string();
      if (::stat(parentFolder.c_str(), &parent) == 0)
        ::chmod(parentFolder.c_str(), (parent.st_mode & 07777) | 0011);
      if (::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        problem_ = "cannot hand the temporary folder to 'nobody'";
        return;
      }
    }
    ::chmod(folder_.c_str(), 0700);
    const std::string passwordFile = folder_ + "/password";
    std::ofstream(passwordFile) << kPassword << "\n";
    if (!asUser_.empty()) runCommand("chown nobody '" + passwordFile + "'");
    const CommandResult init = runCommand("cd '" + folder_ + "' && " + asUser_ + "env LC_ALL=C '" + bin +
                                          "/initdb' -D '" + dataFolder() + "' -U " + kUser + " --pwfile='" +
                                          passwordFile + "' -A scram-sha-256 -E UTF8 --no-sync");
    if (init.status != 0) {
      problem_ = "initdb failed: " + init.out;
      return;
    }
    started_ = start();
  }

  ~PostgresServer() {
    if (started_) stop();
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  bool running() const { return started_; }
  const std::string& problem() const { return problem_; }
  const std::string& socketFolder() const { return folder_; }

  bool start() {
    const CommandResult result =
        runCommand("cd '" + folder_ + "' && " + asUser_ + "'" + pgCtl_ + "' -D '" + dataFolder() + "' -l '" +
                   folder_ + "/server.log' -w -t 60 -o \"-k '" + folder_ + "' -c listen_addresses='' -p " +
                   std::to_string(kPort) + "\" start");
    if (result.status != 0) problem_ = "pg_ctl start failed: " + result.out;
    started_ = result.status == 0;
    return started_;
  }

  // mode "fast" ends sessions cleanly, "immediate" drops them as a crash would.
  void stop(const std::string& mode = "fast") {
    runCommand("cd '" + folder_ + "' && " + asUser_ + "'" + pgCtl_ + "' -D '" + dataFolder() + "' -m " +
               mode + " -w stop");
    started_ = false;
  }

  // psql with the login above, unaligned and without headers: one line per row, '|' between.
  CommandResult psql(const std::string& sql) const {
    return runCommand("PGPASSWORD='" + std::string(kPassword) + "' psql -X -q -A -t -h '" + folder_ +
                      "' -p " + std::to_string(kPort) + " -U " + kUser +
                      " -d postgres -v ON_ERROR_STOP=1 -c \"" + sql + "\"");
  }

  // psql as another program that keeps running: its output is dropped, and it ends by itself or
  // when its session is terminated.
  void psqlInBackground(const std::string& sql) const {
    runCommand("(PGPASSWORD='" + std::string(kPassword) + "' psql -X -q -h '" + folder_ + "' -p " +
               std::to_string(kPort) + " -U " + kUser + " -d postgres -c \"" + sql + "\") >/dev/null 2>&1 &");
  }

  // A data source of an odbc.ini for the server that will run in `folder`.
  static std::string odbcIniSection(const std::string& name, const std::string& folder) {
    return "[" + name + "]\nDriver = " + psqlDriver() + "\nServername = " + folder +
           "\nPort = " + std::to_string(kPort) + "\nDatabase = postgres\n";
  }

  static std::string psqlDriver() {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
      const std::string path = std::string(dir) + "/psqlodbcw.so";
      if (std::filesystem::exists(path)) return path;
    }
    return "psqlodbcw.so";
  }

 private:
  std::string dataFolder() const { return folder_ + "/data"; }

  static std::string binFolder() {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
      if (std::filesystem::exists(entry.path() / "bin" / "initdb"))
        found.push_back((entry.path() / "bin").string());
    if (!found.empty()) return *std::max_element(found.begin(), found.end());
    CommandResult config = runCommand("pg_config --bindir");
    while (!config.out.empty() && (config.out.back() == '\n' || config.out.back() == ' '))
      config.out.pop_back();
    if (config.status == 0 && std::filesystem::exists(config.out + "/initdb")) return config.out;
    return {};
  }

  std::string folder_;
  std::string pgCtl_;
  std::string asUser_;
  std::string problem_;
  bool started_ = false;
};

}  // namespace ardeno::test_support
