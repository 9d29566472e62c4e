// The database writer through the real unixODBC driver manager and the SQLite ODBC driver into a
// real database file, read back with the sqlite3 program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "../logdata/test_files.h"
#include "database_fixtures.h"
#include "odbc_environment.h"
#include "postgres_server.h"

namespace ardeno {
namespace {

using test_support::makeLog;
using test_support::runCommand;
using test_support::settingsIn;
using test_support::TempFolder;
using test_support::writeLog;

std::string sqlite(const std::string& file, const std::string& sql) {
  return runCommand("sqlite3 -separator '|' '" + file + "' \"" + sql + "\"").out;
}

struct SqliteWrite : ::testing::Test {
  void SetUp() override { ASSERT_FALSE(test_support::OdbcEnvironment::folder().empty()); }
  TempFolder program;
  TempFolder dataFolder;
  AppSettings settings = settingsIn(program.folder(), dataFolder.folder());
  std::string programDatabase() const { return program.folder() + kEmbeddedDatabaseFile; }
  std::string dataDatabase() const { return dataFolder.folder() + kEmbeddedDatabaseFile; }
};

TEST_F(SqliteWrite, DefaultKindWritesEverySampleIntoTheProgramFolderDatabase) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  const auto log = makeLog("AL00012345", 3);
  const DatabaseWriteResult result = writeLog(*log, settings);
  EXPECT_EQ(databaseWriteMessage(result), kWriteDatabaseOk);
  EXPECT_EQ(result.written, 3u);
  EXPECT_EQ(sqlite(programDatabase(), "SELECT LOGS_TIME, LOGS_CHONE, LOGS_CHTWO FROM logs_AL00012345"),
            "2026-03-14 23:58:00|21.3|55.0\n"
            "2026-03-14 23:59:00|21.4|54.9\n"
            "2026-03-15 00:00:00|21.5|54.8\n");
  EXPECT_FALSE(std::filesystem::exists(dataDatabase()));
}

TEST_F(SqliteWrite, KindZeroWritesIntoTheDataFolderAndAppendsToTheTable) {
  ASSERT_EQ(writeOdbcIni(settings.programFolder, {kOdbcKindFile, "", "user", "pw"}), "");
  const auto oneChannel = makeLog("AL00012345", 2, 1, -5.04f);
  ASSERT_EQ(databaseWriteMessage(writeLog(*oneChannel, settings)), kWriteDatabaseOk);
  ASSERT_EQ(databaseWriteMessage(writeLog(*oneChannel, settings)), kWriteDatabaseOk);
  // One channel: 0.0 in the second column.
  EXPECT_EQ(sqlite(dataDatabase(), "SELECT LOGS_TIME, LOGS_CHONE, LOGS_CHTWO FROM logs_AL00012345"),
            "2026-03-14 23:58:00|-5.0|0.0\n"
            "2026-03-14 23:59:00|-4.9|0.0\n"
            "2026-03-14 23:58:00|-5.0|0.0\n"
            "2026-03-14 23:59:00|-4.9|0.0\n");
  EXPECT_FALSE(std::filesystem::exists(programDatabase()));
}

TEST_F(SqliteWrite, SerialNumberThatIsNotLettersAndDigitsNeverReachesTheSql) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  ASSERT_EQ(databaseWriteMessage(writeLog(*makeLog("AL00012345", 1), settings)), kWriteDatabaseOk);
  const auto hostile = makeLog("x;DROP T--", 2);
  EXPECT_EQ(databaseTableName("x;DROP T--"), "logs_");
  EXPECT_EQ(databaseWriteMessage(writeLog(*hostile, settings)), kWriteDatabaseOk);
  EXPECT_EQ(sqlite(programDatabase(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
            "logs_\nlogs_AL00012345\n");
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*) FROM logs_"), "2\n");
}

TEST_F(SqliteWrite, NoUsableDataSourceWritesNothing) {
  const auto log = makeLog("AL00012345", 3);
  struct Case {
    const char* name;
    std::optional<OdbcIni> ini;  // nothing: no ODBC.INI at all
  };
  const Case cases[] = {
      {"missing ODBC.INI", std::nullopt},
      {"writing switched off", OdbcIni{kOdbcKindOff, "", "", ""}},
      {"unknown data source", OdbcIni{kOdbcKindDataSource, "nosuchsource", "u", "p"}},
      {"unknown data source, kind 2", OdbcIni{kOdbcKindDataSourceMars, "nosuchsource", "u", "p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(program.file(kOdbcIniName));
    if (c.ini) {
      ASSERT_EQ(writeOdbcIni(settings.programFolder, *c.ini), "");
    }
    const auto job = prepareDatabaseJob(*log, settings);
    const DatabaseWriteResult result = job ? writeDatabaseRows(*job) : DatabaseWriteResult{};
    EXPECT_EQ(databaseWriteMessage(result), kNoOdbc);
    EXPECT_EQ(result.written, 0u);
    EXPECT_FALSE(std::filesystem::exists(programDatabase()));
    EXPECT_FALSE(std::filesystem::exists(dataDatabase()));
  }
}

TEST_F(SqliteWrite, FailingRowsAreSkippedAndCounted) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  // The site's table refuses readings above 30.2: rows 90..99 of every hundred.
  sqlite(programDatabase(),
         "CREATE TABLE logs_AL00012345 (LOGS_TIME VARCHAR(19), LOGS_CHONE REAL CHECK (LOGS_CHONE < 30.25), "
         "LOGS_CHTWO REAL)");
  const auto log = makeLog("AL00012345", 5000);
  std::vector<std::size_t> reported;
  const DatabaseWriteResult result = writeLog(*log, settings, [&](std::size_t written, std::size_t total) {
    EXPECT_EQ(total, 5000u);
    reported.push_back(written);
    return true;
  });
  EXPECT_EQ(result.written, 4500u);
  EXPECT_EQ(databaseWriteMessage(result), "write database: 4500 of 5000 rows written, 500 not written.");
  EXPECT_EQ(reported, (std::vector<std::size_t>{1800, 3600, 4500}));
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*), MAX(LOGS_CHONE) FROM logs_AL00012345"),
            "4500|30.2\n");
  EXPECT_EQ(sqlite(programDatabase(), "SELECT LOGS_TIME FROM logs_AL00012345 LIMIT 1 OFFSET 90"),
            "2026-03-15 01:38:00\n");
}

TEST_F(SqliteWrite, StoppedWriteKeepsTheCommittedBatchesAndSaysSo) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  const auto log = makeLog("AL00012345", 5000);
  const DatabaseWriteResult result = writeLog(*log, settings, [](std::size_t, std::size_t) { return false; });
  EXPECT_EQ(databaseWriteMessage(result), "write database: 2000 of 5000 rows written, 3000 not written.");
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*) FROM logs_AL00012345"), "2000\n");
}

// Rows go in through statements of a hundred rows and the rest one by one: counts that end inside
// a hundred, inside a transaction and the full log all arrive whole and in order.
TEST_F(SqliteWrite, EveryRowGoesInAsWrittenWhateverTheCount) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  for (const std::uint32_t samples : {1u, 99u, 2345u, static_cast<std::uint32_t>(kMaxSamples)}) {
    SCOPED_TRACE(samples);
    sqlite(programDatabase(), "DROP TABLE IF EXISTS logs_AL00012345");
    const auto log = makeLog("AL00012345", samples);
    ASSERT_EQ(databaseWriteMessage(writeLog(*log, settings)), kWriteDatabaseOk);
    std::string expected;
    for (const DatabaseRow& row : databaseRows(*log)) {
      char line[64];
      std::snprintf(line, sizeof line, "%s|%.1f|%.1f\n", row.time.data(), row.channelOne, row.channelTwo);
      expected += line;
    }
    EXPECT_TRUE(sqlite(programDatabase(), "SELECT LOGS_TIME, LOGS_CHONE, LOGS_CHTWO FROM logs_AL00012345 "
                                          "ORDER BY rowid") == expected);
  }
}

}  // namespace
}  // namespace ardeno
