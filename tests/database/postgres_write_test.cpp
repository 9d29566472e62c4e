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

}  // namespace
}  // namespace ardeno
