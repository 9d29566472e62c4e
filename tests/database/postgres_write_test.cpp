// The database writer through the real unixODBC driver manager and psqlODBC into a PostgreSQL
// server that the test starts in a temporary folder, read back with psql.
#include <gtest/gtest.h>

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
    server_->psql("DROP TABLE IF EXISTS logs_al00012345");
    useKind(kOdbcKindDataSource, PostgresServer::kPassword);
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

TEST_F(PostgresWrite, DataSourceOfTheDriverManagerGetsEveryRow) {
  for (std::uint8_t kind : {kOdbcKindDataSource, kOdbcKindDataSourceMars}) {
    SCOPED_TRACE(int(kind));
    server_->psql("DROP TABLE IF EXISTS logs_al00012345");
    useKind(kind, PostgresServer::kPassword);
    const auto log = makeLog("AL00012345", 3);
    EXPECT_EQ(databaseWriteMessage(writeLog(*log, settings)), kWriteDatabaseOk);
    const auto oneChannel = makeLog("AL00012345", 1, 1, -5.04f);
    EXPECT_EQ(databaseWriteMessage(writeLog(*oneChannel, settings)), kWriteDatabaseOk);
    EXPECT_EQ(rows("SELECT logs_time, logs_chone, logs_chtwo FROM logs_al00012345"),
              "2026-03-14 23:58:00|21.3|55.0\n"
              "2026-03-14 23:59:00|21.4|54.9\n"
              "2026-03-15 00:00:00|21.5|54.8\n"
              "2026-03-14 23:58:00|-5.0|0.0\n");
  }
  EXPECT_FALSE(std::filesystem::exists(program.folder() + kEmbeddedDatabaseFile));
}

TEST_F(PostgresWrite, WrongPasswordIsNoUsableDataSource) {
  useKind(kOdbcKindDataSource, "wrong");
  const DatabaseWriteResult result = writeLog(*makeLog("AL00012345", 3), settings);
  EXPECT_EQ(databaseWriteMessage(result), kNoOdbc);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM pg_tables WHERE tablename = 'logs_al00012345'"), "0\n");
}

TEST_F(PostgresWrite, FailingRowsAreSkippedAndTheOthersCommitted) {
  // A failing insert spoils a PostgreSQL transaction, so its batch is written again row by row.
  rows(
      "CREATE TABLE logs_al00012345 (logs_time VARCHAR(19), logs_chone NUMERIC(10,1) CHECK (logs_chone < "
      "30.25), "
      "logs_chtwo NUMERIC(10,1))");
  const DatabaseWriteResult result = writeLog(*makeLog("AL00012345", 5000), settings);
  EXPECT_EQ(databaseWriteMessage(result), "write database: 4500 of 5000 rows written, 500 not written.");
  EXPECT_EQ(rows("SELECT COUNT(*), MAX(logs_chone) FROM logs_al00012345"), "4500|30.2\n");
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
  EXPECT_EQ(databaseWriteMessage(result), "write database: 2000 of 10000 rows written, 8000 not written.");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM logs_al00012345"), "2000\n");
}

}  // namespace
}  // namespace ardeno
