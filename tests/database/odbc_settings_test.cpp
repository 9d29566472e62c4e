#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../logdata/test_files.h"
#include "store/database_writer.h"
#include "store/odbc_settings.h"
#include "logdata/settings_file.h"

namespace ardeno {
namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::writeBytes;

std::string record(std::uint8_t kind, const std::string& dsn, const std::string& user,
                   const std::string& password, std::size_t size = kOdbcIniSize) {
  std::string bytes(size, '\0');
  bytes[0] = static_cast<char>(kind);
  bytes.replace(1, dsn.size(), dsn);
  bytes.replace(17, user.size(), user);
  bytes.replace(33, password.size(), password);
  for (std::size_t i = 49; i < size; ++i) bytes[i] = 'x';  // the unused tail is never read as a field
  return bytes;
}

TEST(OdbcIni, FieldsEndAtTheirFirstZeroByteOrAfterSixteenCharacters) {
  TempFolder home;
  writeBytes(home.file(kOdbcIniName), record(1, "SIXTEENCHARSDSN!", "operator", "secret"));
  auto ini = readOdbcIni(home.folder());
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->kind, 1);
  EXPECT_EQ(ini->dataSource, "SIXTEENCHARSDSN!");
  EXPECT_EQ(ini->userId, "operator");
  EXPECT_EQ(ini->password, "secret");

  // A longer file is read up to byte 128; a shorter one is not an ODBC.INI.
  writeBytes(home.file(kOdbcIniName), record(0, "d", "u", "p", 300));
  ASSERT_TRUE(readOdbcIni(home.folder()));
  EXPECT_EQ(readOdbcIni(home.folder())->dataSource, "d");
  writeBytes(home.file(kOdbcIniName), record(0, "d", "u", "p", 127));
  EXPECT_FALSE(readOdbcIni(home.folder()));
  std::filesystem::remove(home.file(kOdbcIniName));
  EXPECT_FALSE(readOdbcIni(home.folder()));
}

TEST(OdbcIni, WrittenFileIsTheRecordReadableByItsOwnerOnly) {
  TempFolder home;
  const std::string folder = home.folder() + "new/";
  ASSERT_EQ(writeOdbcIni(folder, {2, "plant", "logger", "pw"}), "");
  EXPECT_EQ(readBytes(folder + kOdbcIniName),
            record(2, "plant", "logger", "pw").substr(0, 49) + std::string(79, '\0'));
  struct stat info {};
  ASSERT_EQ(::stat((folder + kOdbcIniName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // First start writes the default kind once and leaves the user's file alone afterwards.
  TempFolder fresh;
  ASSERT_TRUE(ensureOdbcIni(fresh.folder()));
  EXPECT_EQ(readOdbcIni(fresh.folder())->kind, kOdbcKindDefault);
  ASSERT_EQ(writeOdbcIni(fresh.folder(), {1, "site", "u", "p"}), "");
  ASSERT_TRUE(ensureOdbcIni(fresh.folder()));
  EXPECT_EQ(readOdbcIni(fresh.folder())->dataSource, "site");
  EXPECT_FALSE(validOdbcField("seventeen chars!!"));
  EXPECT_TRUE(validOdbcField("sixteen chars!!!"));
}

TEST(OdbcIni, ConnectionStringOfEachKind) {
  AppSettings app;
  app.programFolder = "/home/u/.config/ardeno/";
  app.dataFolder = "/srv/logs/";
  struct Case {
    OdbcIni ini;
    const char* connection;
    const char* file;
  };
  const Case cases[] = {
      {{0, "ignored", "user", "pw"},
       "DRIVER={SQLite3};Database=/srv/logs/rivulet8.sqlite;Timeout=1000;UID=user;PWD=pw",
       "/srv/logs/rivulet8.sqlite"},
      {{1, "plant", "user", "pw"}, "DSN=plant;UID=user;PWD=pw", ""},
      {{2, "plant", "user", "pw"}, "DSN=plant;UID=user;PWD=pw;Mars_Connection=yes", ""},
      {{7, "ignored", "user", "pw"},
       "DRIVER={SQLite3};Database=/home/u/.config/ardeno/rivulet8.sqlite;Timeout=1000;UID=sa;PWD=47395862",
       "/home/u/.config/ardeno/rivulet8.sqlite"},
      {{kOdbcKindDefault, "", "", ""},
       "DRIVER={SQLite3};Database=/home/u/.config/ardeno/rivulet8.sqlite;Timeout=1000;UID=sa;PWD=47395862",
       "/home/u/.config/ardeno/rivulet8.sqlite"},
      // Values that would end an attribute are braced, so they cannot add attributes of their own.
      {{1, "a;DRIVER=x", "u", "p}w"}, "DSN={a;DRIVER=x};UID=u;PWD={p}}w}", ""},
  };
  for (const Case& c : cases) {
    const auto target = odbcTarget(c.ini, app, "{SQLite3}");
    ASSERT_TRUE(target) << c.connection;
    EXPECT_EQ(target->connectionString, c.connection);
    EXPECT_EQ(target->databaseFile, c.file);
  }
  EXPECT_FALSE(odbcTarget({kOdbcKindOff, "plant", "u", "p"}, app, "{SQLite3}"));
  // A data-source kind without a name has nothing to connect to.
  for (std::uint8_t kind : {kOdbcKindDataSource, kOdbcKindDataSourceMars})
    for (const char* name : {"", "   "}) EXPECT_FALSE(odbcTarget({kind, name, "user", "secret"}, app, "{SQLite3}"));

  // The default login is a setting.
  app.databaseUserDefault = "logger";
  app.databasePasswordDefault = "site-secret";
  EXPECT_EQ(odbcTarget({9, "", "", ""}, app, "/lib/odbc.so")->connectionString,
            "DRIVER=/lib/odbc.so;Database=/home/u/.config/ardeno/rivulet8.sqlite;Timeout=1000;UID=logger;PWD=site-secret");
}

// Runs `read` in a child process and tells whether it came back within ten seconds; a read that
// blocks is ended with the child.
bool returnsInTime(const std::function<void()>& read) {
  const pid_t child = ::fork();
  if (child == 0) {
    read();
    ::_exit(0);
  }
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ::usleep(100 * 1000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return false;
}

// A settings file that is a FIFO (or anything but a regular file) is no settings file: it is
// passed over at once, as a log of that kind is, and the defaults hold.
TEST(SettingsFiles, AFifoInPlaceOfASettingsFileIsPassedOver) {
  for (const char* name : {kOdbcIniName, kSettingsFileName, kProfileFileName}) {
    SCOPED_TRACE(name);
    TempFolder home;
    ASSERT_EQ(::mkfifo(home.file(name).c_str(), 0600), 0);
    EXPECT_TRUE(returnsInTime([&home] {
      const AppSettings settings = loadSettings(home.folder());
      if (readOdbcIni(home.folder()) || settings.databaseTimeoutSeconds != 30 || settings.showOffset != 1)
        ::_exit(1);
    }));
  }
}

// How long the database writer waits is a site setting: "Timeout" of section "Database" in
// config.ini, in seconds, 30 by default.
TEST(SettingsFiles, DatabaseTimeoutComesFromConfigIni) {
  struct Case {
    const char* profile;
    int seconds;
  };
  const Case cases[] = {
      {"", 30},
      {"[Database]\r\nTimeout=5\r\n", 5},
      {"[database]\r\ntimeout = 120\r\n", 120},
      {"[Database]\r\nTimeout=0\r\n", 30},
      {"[Database]\r\nTimeout=-4\r\n", 30},
      {"[Database]\r\nTimeout=abc\r\n", 30},
      {"[Database]\r\nTimeout=999999\r\n", 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    TempFolder home;
    writeBytes(home.file(kProfileFileName), c.profile);
    const AppSettings settings = loadSettings(home.folder());
    EXPECT_EQ(settings.databaseTimeoutSeconds, c.seconds);
    ASSERT_EQ(writeOdbcIni(home.folder(), {kOdbcKindFile, "", "", ""}), "");
    LogDataSet data;
    data.sampleCount = 1;
    const auto job = prepareDatabaseJob(data, settings);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->timeoutSeconds, c.seconds);
  }
}

}  // namespace
}  // namespace ardeno
