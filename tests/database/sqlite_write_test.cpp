// The database writer through the real unixODBC driver manager and the SQLite ODBC driver into a
// real database file, read back with the sqlite3 program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "../logdata/test_files.h"
#include "database_fixtures.h"
#include "odbc_environment.h"
#include "postgres_server.h"
#include "sqlite_lock.h"

namespace ardeno {
namespace {

using test_support::makeLog;
using test_support::runCommand;
using test_support::settingsIn;
using test_support::TempFolder;
using test_support::writeLog;

// Runs the sqlite3 program on the file and returns its output, one line per row with columns
// joined by '|', for example "5|5\n" for two counts. The SQL sits inside double quotes in the
// shell command.
std::string sqlite(const std::string& file, const std::string& sql) {
  return runCommand("sqlite3 -separator '|' '" + file + "' \"" + sql + "\"").out;
}

struct SqliteWrite : ::testing::Test {
  // Every test here needs the ODBC setup from OdbcEnvironment; an empty folder stops the test
  // before it writes anything.
  void SetUp() override { ASSERT_FALSE(test_support::OdbcEnvironment::folder().empty()); }
  TempFolder program;
  TempFolder dataFolder;
  // Declared after both folders so they are built first; moving it above them would build settings
  // from folders not yet made.
  AppSettings settings = settingsIn(program.folder(), dataFolder.folder());
  // These are the two places the writer may put its database file; tests check which one exists to
  // see which folder was chosen.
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

TEST_F(SqliteWrite, KindZeroWritesIntoTheDataFolder) {
  // An empty string from writeOdbcIni means the file was written. The file kind sends the database
  // to the data folder instead of the program folder.
  ASSERT_EQ(writeOdbcIni(settings.programFolder, {kOdbcKindFile, "", "user", "pw"}), "");
  const auto oneChannel = makeLog("AL00012345", 2, 1, -5.04f);
  ASSERT_EQ(databaseWriteMessage(writeLog(*oneChannel, settings)), kWriteDatabaseOk);
  // One channel: 0.0 in the second column.
  EXPECT_EQ(sqlite(dataDatabase(), "SELECT LOGS_TIME, LOGS_CHONE, LOGS_CHTWO FROM logs_AL00012345"),
            "2026-03-14 23:58:00|-5.0|0.0\n"
            "2026-03-14 23:59:00|-4.9|0.0\n");
  EXPECT_FALSE(std::filesystem::exists(programDatabase()));
}

// A log written again, or a longer log of the same logger, adds only the samples the table lacks.
TEST_F(SqliteWrite, RowsWhoseTimeTheTableHoldsAreNotWrittenAgain) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  const auto first = makeLog("AL00012345", 3);
  ASSERT_EQ(databaseWriteMessage(writeLog(*first, settings)), kWriteDatabaseOk);
  // The same three samples again: each time is already in the table, so none is inserted and all
  // three are counted as already there.
  const DatabaseWriteResult again = writeLog(*first, settings);
  EXPECT_EQ(again.written, 0u);
  EXPECT_EQ(again.alreadyThere, 3u);
  EXPECT_EQ(databaseWriteMessage(again), "write database ok. 0 rows written, 3 rows already in the table.");
  // The five samples share their first three times with the table, so only the last two are new.
  const DatabaseWriteResult longer = writeLog(*makeLog("AL00012345", 5), settings);
  EXPECT_EQ(databaseWriteMessage(longer), "write database ok. 2 rows written, 3 rows already in the table.");
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*), COUNT(DISTINCT LOGS_TIME) FROM logs_AL00012345"),
            "5|5\n");
  // The table the writer made keeps it so for every program: its time column is a unique key.
  const auto duplicate = runCommand("sqlite3 '" + programDatabase() +
                                    "' \"INSERT INTO logs_AL00012345 VALUES ('2026-03-14 23:58:00', 1, 2)\"");
  EXPECT_NE(duplicate.status, 0);
  EXPECT_NE(duplicate.out.find("UNIQUE"), std::string::npos) << duplicate.out;
}

// A table made before the time column was a key (by an earlier version or by the site) is read
// before the rows go in.
TEST_F(SqliteWrite, TableMadeBeforeIsCheckedBeforeInserting) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  // The site's table has 23:59 twice and an older time. The log's three samples are 23:58, 23:59
  // and 00:00, so only 23:59 matches and two rows go in.
  sqlite(programDatabase(),
         "CREATE TABLE logs_AL00012345 (LOGS_TIME VARCHAR(19), LOGS_CHONE REAL, LOGS_CHTWO REAL); "
         "INSERT INTO logs_AL00012345 VALUES ('2026-03-14 23:59:00', 1.0, 2.0); "
         "INSERT INTO logs_AL00012345 VALUES ('2026-03-14 23:59:00', 1.0, 2.0); "
         "INSERT INTO logs_AL00012345 VALUES ('2026-03-13 10:00:00', 3.0, 4.0);");
  const DatabaseWriteResult result = writeLog(*makeLog("AL00012345", 3), settings);
  EXPECT_EQ(databaseWriteMessage(result), "write database ok. 2 rows written, 1 row already in the table.");
  // The older rows, duplicates included, stay as they were, and the two new rows follow them in
  // rowid order.
  EXPECT_EQ(sqlite(programDatabase(), "SELECT LOGS_TIME, LOGS_CHONE FROM logs_AL00012345 ORDER BY rowid"),
            "2026-03-14 23:59:00|1.0\n"
            "2026-03-14 23:59:00|1.0\n"
            "2026-03-13 10:00:00|3.0\n"
            "2026-03-14 23:58:00|21.3\n"
            "2026-03-15 00:00:00|21.5\n");
}

TEST_F(SqliteWrite, SerialNumberThatIsNotLettersAndDigitsNeverReachesTheSql) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  ASSERT_EQ(databaseWriteMessage(writeLog(*makeLog("AL00012345", 1), settings)), kWriteDatabaseOk);
  const auto hostile = makeLog("x;DROP T--", 2);
  // Characters other than letters and digits are dropped, which leaves only the prefix for this
  // serial number.
  EXPECT_EQ(databaseTableName("x;DROP T--"), "logs_");
  EXPECT_EQ(databaseWriteMessage(writeLog(*hostile, settings)), kWriteDatabaseOk);
  // The first table is still there beside logs_, and the hostile log's two rows landed in logs_,
  // so no part of the serial number ran as SQL.
  EXPECT_EQ(sqlite(programDatabase(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
            "logs_\nlogs_AL00012345\n");
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*) FROM logs_"), "2\n");
}

TEST_F(SqliteWrite, NoUsableDataSourceWritesNothing) {
  const auto log = makeLog("AL00012345", 3);
  struct Case {
    const char* name;
    std::optional<OdbcIni> ini;  // nothing: no ODBC.INI at all
    std::string message;
  };
  // When a named data source does not exist, the driver manager's full text follows kNoOdbc on a
  // new line.
  const std::string notFound = std::string(kNoOdbc) +
                               "\nThe database said: IM002 [unixODBC][Driver Manager]Data source name not found "
                               "and no default driver specified";
  const Case cases[] = {
      {"missing ODBC.INI", std::nullopt, kNoOdbc},
      {"writing switched off", OdbcIni{kOdbcKindOff, "", "", ""}, kNoOdbc},
      // The driver manager's reason, whole: a password of one letter cuts no word of it.
      {"unknown data source", OdbcIni{kOdbcKindDataSource, "nosuchsource", "u", "p"}, notFound},
      {"unknown data source, kind 2", OdbcIni{kOdbcKindDataSourceMars, "nosuchsource", "u", "p"}, notFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing ODBC.INI first keeps each case from seeing the file the previous case wrote.
    std::filesystem::remove(program.file(kOdbcIniName));
    if (c.ini) {
      ASSERT_EQ(writeOdbcIni(settings.programFolder, *c.ini), "");
    }
    const auto job = prepareDatabaseJob(*log, settings);
    // prepareDatabaseJob can return nothing. A default result then stands for no write at all, and
    // its message must still be kNoOdbc.
    const DatabaseWriteResult result = job ? writeDatabaseRows(*job) : DatabaseWriteResult{};
    EXPECT_EQ(databaseWriteMessage(result), c.message);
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
  // Batches hold 2000 samples. The table refuses 200 of each batch, so the reports are 1800, 3600
  // and finally 4500, after the last 1000 samples lose 100.
  const auto log = makeLog("AL00012345", 5000);
  std::vector<std::size_t> reported;
  const DatabaseWriteResult result = writeLog(*log, settings, [&](std::size_t written, std::size_t total) {
    EXPECT_EQ(total, 5000u);
    reported.push_back(written);
    // Returning true lets the write go on.
    return true;
  });
  EXPECT_EQ(result.written, 4500u);
  EXPECT_EQ(
      databaseWriteMessage(result),
      "write database: 4500 of 5000 rows written, 500 not written.\nThe database said: " + result.lastError);
  EXPECT_NE(result.lastError.find("CHECK constraint failed"), std::string::npos) << result.lastError;
  EXPECT_EQ(reported, (std::vector<std::size_t>{1800, 3600, 4500}));
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*), MAX(LOGS_CHONE) FROM logs_AL00012345"),
            "4500|30.2\n");
  // Samples are a minute apart from 23:58. With samples 90..99 left out, the row at offset 90 is
  // sample 100: 23:58 plus 100 minutes is 01:38.
  EXPECT_EQ(sqlite(programDatabase(), "SELECT LOGS_TIME FROM logs_AL00012345 LIMIT 1 OFFSET 90"),
            "2026-03-15 01:38:00\n");
}

TEST_F(SqliteWrite, StoppedWriteKeepsTheCommittedBatchesAndSaysSo) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  const auto log = makeLog("AL00012345", 5000);
  // The callback refuses at its first call, yet the first batch of 2000 rows is already committed
  // by then and stays in the table.
  const DatabaseWriteResult result = writeLog(*log, settings, [](std::size_t, std::size_t) { return false; });
  EXPECT_EQ(databaseWriteMessage(result),
            "write database: 2000 of 5000 rows written, 3000 not written. The write was stopped.");
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*) FROM logs_AL00012345"), "2000\n");
}

// The user learns why nothing went in, in the database's own words.
TEST_F(SqliteWrite, TableWithOtherColumnsSaysWhy) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  sqlite(programDatabase(), "CREATE TABLE logs_AL00012345 (STAMP TEXT, VALUE REAL)");
  const DatabaseWriteResult result = writeLog(*makeLog("AL00012345", 50), settings);
  EXPECT_EQ(result.written, 0u);
  const std::string message = databaseWriteMessage(result);
  // rfind with start 0 checks that the message begins with this text.
  EXPECT_EQ(message.rfind("write database: 0 of 50 rows written, 50 not written.\nThe database said: ", 0),
            0u)
      << message;
  EXPECT_NE(message.find("LOGS_TIME"), std::string::npos) << message;
  // The default password must not appear in the message the user sees.
  EXPECT_EQ(message.find(AppSettings{}.databasePasswordDefault), std::string::npos) << message;
}

// Another program holds the file locked: the writer waits in steps it reports, with a limit, and
// the user may stop it.
TEST_F(SqliteWrite, LockedDatabaseIsWaitedForWithALimit) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  const auto log = makeLog("AL00012345", 3000);
  struct Case {
    const char* name;
    int holdSeconds;
    int timeoutSeconds;
    bool stopWhileWaiting;
    std::size_t written;
    const char* reason;  // in the message
  };
  const Case cases[] = {
      {"released after 3 s", 3, 30, false, 3000, kWriteDatabaseOk},
      {"held beyond the timeout", 600, 2, false, 0, "locked by another program; gave up after 2 s"},
      {"stopped by the user while waiting", 600, 30, true, 0, "The write was stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are dropped so each case starts from the same file; the holder then makes
    // other_program again.
    sqlite(programDatabase(), "DROP TABLE IF EXISTS logs_AL00012345; DROP TABLE IF EXISTS other_program");
    test_support::SqliteLockHolder other(programDatabase(), c.holdSeconds);
    ASSERT_TRUE(other.locked());
    // The writer gives up after this many seconds of waiting for the lock.
    settings.databaseTimeoutSeconds = c.timeoutSeconds;
    std::vector<int> waits;
    // This callback is told the seconds waited so far at each step, and returning false stops the
    // wait. In the stop case, the third report returns false.
    const DatabaseWriteResult result = writeLog(*log, settings, {}, [&](int waited) {
      waits.push_back(waited);
      return !c.stopWhileWaiting || waits.size() < 3;
    });
    // The holder commits and exits before the sqlite3 reads below.
    other.release();
    ASSERT_FALSE(waits.empty()) << "the wait is told";
    // The seconds waited never go down and never pass the timeout.
    EXPECT_TRUE(std::is_sorted(waits.begin(), waits.end()));
    EXPECT_LE(waits.back(), c.timeoutSeconds);
    EXPECT_EQ(result.written, c.written);
    EXPECT_EQ(result.stopped, c.stopWhileWaiting);
    const std::string message = databaseWriteMessage(result);
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // The holder's row survives every case, so the writer never removed the other program's work.
    EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*) FROM other_program"), "1\n") << "the other program's row";
    // A table the writer could not make while the file was locked is not there.
    const std::string rows = sqlite(programDatabase(), "SELECT COUNT(*) FROM logs_AL00012345");
    // After a failed or stopped wait, the writer's table may be missing entirely, because it could
    // not be created under the lock.
    EXPECT_TRUE(rows == std::to_string(c.written) + "\n" ||
                (c.written == 0 && rows.find("no such table") != std::string::npos))
        << rows;
  }
}

// Rows go in through statements of a hundred rows and the rest one by one: counts that end inside
// a hundred, inside a transaction and the full log all arrive whole and in order.
TEST_F(SqliteWrite, EveryRowGoesInAsWrittenWhateverTheCount) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  // 1 and 99 end inside the first hundred-row statement, 2345 ends inside a later transaction, and
  // kMaxSamples is the whole log.
  for (const std::uint32_t samples : {1u, 99u, 2345u, static_cast<std::uint32_t>(kMaxSamples)}) {
    SCOPED_TRACE(samples);
    sqlite(programDatabase(), "DROP TABLE IF EXISTS logs_AL00012345");
    const auto log = makeLog("AL00012345", samples);
    ASSERT_EQ(databaseWriteMessage(writeLog(*log, settings)), kWriteDatabaseOk);
    std::string expected;
    for (const DatabaseRow& row : databaseRows(*log)) {
      char line[64];
      // Each row is formatted as sqlite3 prints it, with one decimal place per channel.
      std::snprintf(line, sizeof line, "%s|%.1f|%.1f\n", row.time.data(), row.channelOne, row.channelTwo);
      expected += line;
    }
    EXPECT_TRUE(sqlite(programDatabase(),
                       "SELECT LOGS_TIME, LOGS_CHONE, LOGS_CHTWO FROM logs_AL00012345 "
                       "ORDER BY rowid") == expected);
  }
}

// A full log with one row the site's table refuses, deep inside the write where transactions have
// grown and the rows go in statements of many rows: that row alone is left out and counted, and
// the progress window moves all along.
TEST_F(SqliteWrite, FullLogLeavesOutOnlyTheFailingRowAndTheProgressMoves) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  const auto log = makeLog("AL00012345", kMaxSamples);
  const std::vector<DatabaseRow> rows = databaseRows(*log);
  // Sample 100001 lies far past the first transactions. A CHECK on its time makes the table refuse
  // that row alone.
  const std::string refused = rows[100001].time.data();
  sqlite(programDatabase(), "CREATE TABLE logs_AL00012345 (LOGS_TIME VARCHAR(19) CHECK (LOGS_TIME <> '" +
                                refused + "'), LOGS_CHONE REAL, LOGS_CHTWO REAL)");
  std::vector<std::size_t> reported;
  const DatabaseWriteResult result = writeLog(*log, settings, [&](std::size_t inTable, std::size_t total) {
    EXPECT_EQ(total, kMaxSamples);
    reported.push_back(inTable);
    return true;
  });
  EXPECT_EQ(result.written, kMaxSamples - 1);
  EXPECT_EQ(databaseWriteMessage(result),
            "write database: 139999 of 140000 rows written, 1 not written.\nThe database said: " +
                result.lastError);
  EXPECT_NE(result.lastError.find("CHECK constraint failed"), std::string::npos) << result.lastError;
  ASSERT_FALSE(reported.empty());
  // The first report comes after 2000 rows, as in the stopped write above.
  EXPECT_EQ(reported.front(), 2000u) << "the first transaction is small";
  EXPECT_GE(reported.size(), 4u) << "the window moves several times";
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  // No two neighbouring reports are equal, so each report shows more rows than the one before.
  EXPECT_EQ(std::adjacent_find(reported.begin(), reported.end()), reported.end());
  EXPECT_EQ(reported.back(), kMaxSamples - 1);
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*), COUNT(DISTINCT LOGS_TIME) FROM logs_AL00012345"),
            "139999|139999\n");
  EXPECT_EQ(
      sqlite(programDatabase(), "SELECT COUNT(*) FROM logs_AL00012345 WHERE LOGS_TIME = '" + refused + "'"),
      "0\n");
  // The rows on either side went in, in order, with their values.
  char expected[128];
  // With sample 100001 missing, the table's rows at offsets 100000 and 100001 are samples 100000
  // and 100002.
  std::snprintf(expected, sizeof expected, "%s|%.1f\n%s|%.1f\n", rows[100000].time.data(),
                rows[100000].channelOne, rows[100002].time.data(), rows[100002].channelOne);
  EXPECT_EQ(
      sqlite(programDatabase(), "SELECT LOGS_TIME, LOGS_CHONE FROM logs_AL00012345 LIMIT 2 OFFSET 100000"),
      expected);
}

// A stop once transactions have grown: what the window last showed is what the table holds.
TEST_F(SqliteWrite, StopAfterLargerTransactionsKeepsWhatWasShown) {
  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  std::vector<std::size_t> reported;
  const DatabaseWriteResult result =
      writeLog(*makeLog("AL00012345", kMaxSamples), settings, [&](std::size_t inTable, std::size_t) {
        reported.push_back(inTable);
        // The third report returns false and stops the write.
        return reported.size() < 3;
      });
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_TRUE(result.stopped);
  // The written count equals the last reported count, so nothing beyond the last shown batch went
  // in.
  EXPECT_EQ(result.written, reported.back());
  EXPECT_EQ(databaseWriteMessage(result),
            "write database: " + std::to_string(reported.back()) + " of 140000 rows written, " +
                std::to_string(kMaxSamples - reported.back()) + " not written. The write was stopped.");
  EXPECT_EQ(sqlite(programDatabase(), "SELECT COUNT(*) FROM logs_AL00012345"),
            std::to_string(reported.back()) + "\n");
}

}  // namespace
}  // namespace ardeno
