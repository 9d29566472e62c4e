// The database writer through the real unixODBC driver manager and psqlODBC into a PostgreSQL
// server that the test starts in a temporary folder, read back with psql.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "../logdata/test_files.h"
#include "database_fixtures.h"
#include "odbc_environment.h"
#include "postgres_server.h"

namespace ardeno {
namespace {

using test_support::makeLog;
using test_support::OdbcEnvironment;
using test_support::PostgresServer;
using test_support::settingsIn;
using test_support::TempFolder;
using test_support::writeLog;

class PostgresWrite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PostgresServer(OdbcEnvironment::postgresFolder()); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (!server_->running()) GTEST_SKIP() << "PostgreSQL server not started: " << server_->problem();
    dropTables();
    useKind(kOdbcKindDataSource, PostgresServer::kPassword);
  }

  // The table as the writer makes it (its name keeps its case) and as earlier versions made it.
  static void dropTables() {
    server_->psql("DROP TABLE IF EXISTS \\\"logs_AL00012345\\\"; DROP TABLE IF EXISTS logs_al00012345");
  }

  void useKind(std::uint8_t kind, const std::string& password) {
    ASSERT_EQ(writeOdbcIni(settings.programFolder,
                           {kind, OdbcEnvironment::kPostgresDataSource, PostgresServer::kUser, password}),
              "");
  }

  std::string rows(const std::string& sql) const {
    const auto result = server_->psql(sql);
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
  }

  static PostgresServer* server_;
  TempFolder program;
  AppSettings settings = settingsIn(program.folder(), program.folder());
};

PostgresServer* PostgresWrite::server_ = nullptr;

TEST_F(PostgresWrite, DataSourceOfTheDriverManagerGetsEveryRowOnce) {
  for (std::uint8_t kind : {kOdbcKindDataSource, kOdbcKindDataSourceMars}) {
    SCOPED_TRACE(int(kind));
    dropTables();
    useKind(kind, PostgresServer::kPassword);
    const auto log = makeLog("AL00012345", 3);
    EXPECT_EQ(databaseWriteMessage(writeLog(*log, settings)), kWriteDatabaseOk);
    EXPECT_EQ(databaseWriteMessage(writeLog(*log, settings)),
              "write database ok. 0 rows written, 3 rows already in the table.");
    const auto oneChannel = makeLog("AL00012345", 4, 1, -5.04f);
    EXPECT_EQ(databaseWriteMessage(writeLog(*oneChannel, settings)),
              "write database ok. 1 row written, 3 rows already in the table.");
    // The name keeps its case: PostgreSQL folds only unquoted names.
    EXPECT_EQ(rows("SELECT tablename FROM pg_tables WHERE tablename ILIKE 'logs_%'"), "logs_AL00012345\n");
    EXPECT_EQ(
        rows("SELECT \\\"LOGS_TIME\\\", \\\"LOGS_CHONE\\\", \\\"LOGS_CHTWO\\\" FROM \\\"logs_AL00012345\\\""),
        "2026-03-14 23:58:00|21.3|55.0\n"
        "2026-03-14 23:59:00|21.4|54.9\n"
        "2026-03-15 00:00:00|21.5|54.8\n"
        "2026-03-15 00:01:00|-4.7|0.0\n");
  }
  EXPECT_FALSE(std::filesystem::exists(program.folder() + kEmbeddedDatabaseFile));
}

TEST_F(PostgresWrite, WrongPasswordIsNoUsableDataSource) {
  useKind(kOdbcKindDataSource, "wrong");
  const DatabaseWriteResult result = writeLog(*makeLog("AL00012345", 3), settings);
  const std::string message = databaseWriteMessage(result);
  EXPECT_EQ(message.rfind(std::string(kNoOdbc) + "\nThe database said: ", 0), 0u) << message;
  EXPECT_NE(message.find("password authentication failed"), std::string::npos) << message;
  EXPECT_EQ(message.find("wrong"), std::string::npos) << "never the password";
  EXPECT_EQ(rows("SELECT COUNT(*) FROM pg_tables WHERE tablename ILIKE 'logs_al00012345'"), "0\n");
}

TEST_F(PostgresWrite, FailingRowsAreSkippedAndTheOthersCommitted) {
  // A failing insert spoils a PostgreSQL transaction, so its batch is written again row by row.
  rows(
      "CREATE TABLE logs_al00012345 (logs_time VARCHAR(19), logs_chone NUMERIC(10,1) CHECK (logs_chone < "
      "30.25), "
      "logs_chtwo NUMERIC(10,1))");
  // The table was made by an earlier version, with names PostgreSQL folded: the rows go on going there.
  const DatabaseWriteResult result = writeLog(*makeLog("AL00012345", 5000), settings);
  EXPECT_EQ(
      databaseWriteMessage(result),
      "write database: 4500 of 5000 rows written, 500 not written.\nThe database said: " + result.lastError);
  EXPECT_NE(result.lastError.find("check constraint"), std::string::npos) << result.lastError;
  EXPECT_EQ(rows("SELECT COUNT(*), MAX(logs_chone) FROM logs_al00012345"), "4500|30.2\n");
  EXPECT_EQ(rows("SELECT tablename FROM pg_tables WHERE tablename ILIKE 'logs_%'"), "logs_al00012345\n");
}

TEST_F(PostgresWrite, ServerStoppingPartWayGivesTheCountOfRowsWritten) {
  bool stopped = false;
  const DatabaseWriteResult result =
      writeLog(*makeLog("AL00012345", 10000), settings, [&](std::size_t written, std::size_t) {
        if (!stopped) server_->stop("immediate");
        stopped = true;
        return written > 0;
      });
  ASSERT_TRUE(server_->start()) << server_->problem();
  EXPECT_EQ(result.written, 2000u) << result.lastError;
  EXPECT_EQ(databaseWriteMessage(result).rfind(
                "write database: 2000 of 10000 rows written, 8000 not written.\nThe database said: ", 0),
            0u)
      << databaseWriteMessage(result);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM \\\"logs_AL00012345\\\""), "2000\n");
}

// Another session holds the table locked and does not let go: each statement gives up at the
// timeout, and the write ends saying why.
TEST_F(PostgresWrite, StatementsGiveUpAtTheTimeout) {
  ASSERT_EQ(databaseWriteMessage(writeLog(*makeLog("AL00012345", 3), settings)), kWriteDatabaseOk);
  server_->psqlInBackground(
      "BEGIN; LOCK TABLE \\\"logs_AL00012345\\\" IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(120); COMMIT;");
  bool held = false;
  for (int i = 0; i < 100 && !held; ++i) {
    held = rows(
               "SELECT COUNT(*) FROM pg_locks WHERE mode = 'AccessExclusiveLock' AND relation = "
               "'\\\"logs_AL00012345\\\"'::regclass") == "1\n";
    if (!held) ::usleep(100 * 1000);
  }
  ASSERT_TRUE(held);
  settings.databaseTimeoutSeconds = 2;
  const DatabaseWriteResult result = writeLog(*makeLog("AL00012345", 5), settings);
  rows(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE '%pg_sleep(120)%' AND pid <> "
      "pg_backend_pid()");
  EXPECT_EQ(result.written, 0u);
  const std::string message = databaseWriteMessage(result);
  EXPECT_EQ(message.rfind("write database: 0 of 5 rows written, 5 not written.\nThe database said: ", 0), 0u)
      << message;
  EXPECT_NE(message.find("timeout"), std::string::npos) << message;
  EXPECT_EQ(rows("SELECT COUNT(*) FROM \\\"logs_AL00012345\\\""), "3\n");
}

// One row the table refuses, inside a statement of many rows: that row alone is left out and
// counted; the statement's other rows, and the rest after it, go in.
TEST_F(PostgresWrite, OneFailingRowInALargeWriteIsTheOnlyOneLeftOut) {
  const auto log = makeLog("AL00012345", 39999);
  const std::string refused = databaseRows(*log)[25001].time.data();
  rows(
      "CREATE TABLE \\\"logs_AL00012345\\\" (\\\"LOGS_TIME\\\" VARCHAR(19) NOT NULL UNIQUE CHECK "
      "(\\\"LOGS_TIME\\\" <> '" +
      refused + "'), \\\"LOGS_CHONE\\\" NUMERIC(10,1), \\\"LOGS_CHTWO\\\" NUMERIC(10,1))");
  std::vector<std::size_t> reported;
  const DatabaseWriteResult result = writeLog(*log, settings, [&](std::size_t inTable, std::size_t) {
    reported.push_back(inTable);
    return true;
  });
  EXPECT_EQ(
      databaseWriteMessage(result),
      "write database: 39998 of 39999 rows written, 1 not written.\nThe database said: " + result.lastError);
  EXPECT_NE(result.lastError.find("check constraint"), std::string::npos) << result.lastError;
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), 39998u);
  EXPECT_EQ(rows("SELECT COUNT(*), COUNT(DISTINCT \\\"LOGS_TIME\\\"), MIN(\\\"LOGS_TIME\\\"), "
                 "MAX(\\\"LOGS_TIME\\\") FROM \\\"logs_AL00012345\\\""),
            "39998|39998|" + std::string(databaseRows(*log).front().time.data()) + "|" +
                databaseRows(*log).back().time.data() + "\n");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM \\\"logs_AL00012345\\\" WHERE \\\"LOGS_TIME\\\" = '" + refused + "'"),
            "0\n");
}

// A transaction that fails as a whole, at its commit, leaves none of its rows: the table's check
// runs at the commit, so the rows went in one by one and still fail together. The rows are retried
// in transactions of 2000, so the block of 2000 that holds the refused row is missing and nothing
// else.
TEST_F(PostgresWrite, TransactionThatFailsAtItsCommitLeavesNothingOfItself) {
  const auto log = makeLog("AL00012345", 40000);
  const std::vector<DatabaseRow> all = databaseRows(*log);
  const std::string refused = all[21000].time.data();
  rows(
      "CREATE TABLE \\\"logs_AL00012345\\\" (\\\"LOGS_TIME\\\" VARCHAR(19) NOT NULL UNIQUE, "
      "\\\"LOGS_CHONE\\\" NUMERIC(10,1), \\\"LOGS_CHTWO\\\" NUMERIC(10,1)); "
      "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS \\$\\$ BEGIN IF "
      "NEW.\\\"LOGS_TIME\\\" = '" +
      refused +
      "' THEN RAISE EXCEPTION 'refused at commit'; END IF; RETURN NULL; END \\$\\$; "
      "CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON \\\"logs_AL00012345\\\" DEFERRABLE INITIALLY "
      "DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_row()");
  const DatabaseWriteResult result = writeLog(*log, settings);
  const std::string held = rows("SELECT COUNT(*), COUNT(*) FILTER (WHERE \\\"LOGS_TIME\\\" BETWEEN '" +
                                std::string(all[20000].time.data()) + "' AND '" + all[21999].time.data() +
                                "') FROM \\\"logs_AL00012345\\\"");
  rows("DROP TABLE \\\"logs_AL00012345\\\"; DROP FUNCTION refuse_row()");
  EXPECT_EQ(databaseWriteMessage(result),
            "write database: 38000 of 40000 rows written, 2000 not written.\nThe database said: " +
                result.lastError);
  EXPECT_NE(result.lastError.find("refused at commit"), std::string::npos) << result.lastError;
  EXPECT_EQ(held, "38000|0\n");
}

}  // namespace
}  // namespace ardeno
