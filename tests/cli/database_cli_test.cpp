// ardeno-cli db-config and db-write through the system's driver manager set-up (the SQLite ODBC
// driver registered as "SQLite3"), into the default database file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

// The exact stderr text every command here prints when no usable ODBC set-up exists; the tests
// look for it as a substring.
constexpr const char* kNoOdbc = "No odbc was found. Please run MyODBC to configure ODBC first.";

// Runs the sqlite3 shell on `file` with `sql` and returns everything it prints. Stderr is merged
// in, so an error from sqlite3 shows up in the comparison instead of an empty string. If popen
// fails, the result is empty.
std::string sqlite(const std::string& file, const std::string& sql) {
  std::string out;
  if (std::FILE* pipe =
          ::popen(("sqlite3 -separator '|' '" + file + "' \"" + sql + "\" 2>&1").c_str(), "r")) {
    char buffer[512];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// With no prior db-config, both db-write and db-config exit 1 with the no-ODBC text. Neither the
// configuration file nor the database file may be left behind.
TEST(DatabaseCli, NothingIsWrittenOrCreatedWithoutAnOdbcIni) {
  TempFolder home;
  for (const auto& args : {std::vector<std::string>{"db-write", fixturePath("demo_th.ardx")},
                           std::vector<std::string>{"db-config"}}) {
    const CliRun run = runCli(home.folder(), args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(kNoOdbc), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(home.file("ODBC.INI")));
  EXPECT_FALSE(std::filesystem::exists(home.file("rivulet8.sqlite")));
}

// A kind of "default" is shown as 255, and db-write then fills a table named after the log's
// serial number in rivulet8.sqlite inside the program folder.
TEST(DatabaseCli, DefaultKindWritesTheLogIntoTheEmbeddedDatabase) {
  TempFolder home;
  const CliRun config = runCli(home.folder(), {"db-config", "--kind", "default"});
  ASSERT_EQ(config.status, 0) << config.err;
  EXPECT_NE(config.out.find("kind: 255 (default database in the program folder)\n"), std::string::npos)
      << config.out;
  // Sample count and serial come from `info --json` on the same file, so the expected table name
  // and counts are not hard-coded.
  const CliRun info = runCli(home.folder(), {"info", "--json", fixturePath("demo_th.ardx")});
  ASSERT_EQ(info.status, 0);
  const int samples = nlohmann::json::parse(info.out)["sampleCount"];
  const std::string serial = nlohmann::json::parse(info.out)["serialNumber"];

  const CliRun write = runCli(home.folder(), {"db-write", fixturePath("demo_th.ardx")});
  ASSERT_EQ(write.status, 0) << write.err;
  // "N of N": every sample of the log is reported written.
  const std::string counts = std::to_string(samples) + " of " + std::to_string(samples);
  EXPECT_EQ(write.out, "table: logs_" + serial + "\nwritten: " + counts + "\nwrite database ok.\n");
  // The sqlite3 shell prints the count followed by a newline.
  EXPECT_EQ(sqlite(home.file("rivulet8.sqlite"), "SELECT COUNT(*) FROM logs_" + serial),
            std::to_string(samples) + "\n");
}

// The password is read from stdin, never echoed, and stored in a fixed 128-byte ODBC.INI. A name
// longer than its field is refused without touching the file.
TEST(DatabaseCli, ConfigTakesThePasswordFromStandardInputAndRefusesLongFields) {
  TempFolder home;
  const CliRun config = runCli(
      home.folder(), {"db-config", "--kind", "1", "--dsn", "plant", "--user", "logger", "--password-stdin"},
      "s3cret\n");
  ASSERT_EQ(config.status, 0) << config.err;
  EXPECT_EQ(config.out.find("s3cret"), std::string::npos) << "the password is never printed";
  EXPECT_NE(config.out.find("data source: plant\nuser id: logger\npassword: (set)\n"), std::string::npos)
      << config.out;
  const std::string bytes = readBytes(home.file("ODBC.INI"));
  ASSERT_EQ(bytes.size(), 128u);
  // Layout of the first 40 bytes: the kind byte 1, then "plant" zero-padded to 16 (5+11), then
  // "logger" zero-padded to 16 (6+10), then "s3cret" and its terminating zero: 1+16+16+7 = 40.
  EXPECT_EQ(bytes.substr(0, 40), std::string("\x01plant") + std::string(11, '\0') + "logger" +
                                     std::string(10, '\0') + "s3cret" + std::string(1, '\0'));
  struct stat info {};
  ASSERT_EQ(::stat(home.file("ODBC.INI").c_str(), &info), 0);
  // Only the permission bits are compared; owner read/write only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The name has 17 characters, one more than the 16-byte data-source field, so it is a usage
  // error (status 2).
  EXPECT_EQ(runCli(home.folder(), {"db-config", "--dsn", "a-name-of-17-char"}).status, 2);
  // The refused run leaves the file byte for byte as before.
  EXPECT_EQ(readBytes(home.file("ODBC.INI")), bytes);

  // No data source "plant" exists for the driver manager.
  const CliRun write = runCli(home.folder(), {"db-write", fixturePath("demo_th.ardx")});
  // A stored data source the driver manager does not know gives the same status and text as no
  // configuration at all.
  EXPECT_EQ(write.status, 1);
  EXPECT_NE(write.err.find(kNoOdbc), std::string::npos) << write.err;
}

}  // namespace
}  // namespace ardeno::test_support
