// Writing a full log (140000 rows) through ODBC, each beside its yardstick in the same run:
//   SQLite file through the SQLite ODBC driver    vs  the sqlite3 program importing the same rows
//   PostgreSQL through psqlODBC (kind 1, a DSN)   vs  psql COPY of the same rows
// The PostgreSQL server is started by the benchmark in a temporary folder (see the tests); the
// PostgreSQL pair is skipped with a message when it cannot start. Read rows_per_second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../tests/database/database_fixtures.h"
#include "../tests/database/postgres_server.h"
#include "store/database_writer.h"
#include "store/odbc_handles.h"

namespace {

using namespace ardeno;
using test_support::PostgresServer;
using test_support::runCommand;

constexpr const char* kDataSource = "ardenobench";

// A folder for the run; the driver manager reads its odbc.ini from here (set before any ODBC call).
struct BenchFolder {
  std::string path;
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ardeno-dbbench-XXXXXX").string();
    path = std::string(::mkdtemp(pattern.data())) + "/";
    std::ofstream(path + "odbc.ini") << PostgresServer::odbcIniSection(kDataSource, path + "pg");
    ::setenv("ODBCINI", (path + "odbc.ini").c_str(), 1);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

BenchFolder& folder() {
  static BenchFolder instance;
  return instance;
}

const DatabaseJob& fullLog() {
  static const DatabaseJob job = [] {
    DatabaseJob j;
    j.table = "logs_BENCH00001";
    j.rows = databaseRows(*test_support::makeLog("BENCH00001", kMaxSamples));
    return j;
  }();
  return job;
}

// The same rows as CSV, for the yardsticks.
const std::string& fullLogCsv() {
  static const std::string path = [] {
    const std::string file = folder().path + "rows.csv";
    std::ofstream out(file);
    char line[96];
    for (const DatabaseRow& row : fullLog().rows) {
      std::snprintf(line, sizeof line, "%s,%.1f,%.1f\n", row.time.data(), row.channelOne, row.channelTwo);
      out << line;
    }
    return file;
  }();
  return path;
}

void reportRows(benchmark::State& state) {
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(fullLog().rows.size()),
                                                         benchmark::Counter::kIsIterationInvariantRate);
}

const std::string kSqliteFile = "bench.sqlite";
const std::string kCreateSqlite =
    "CREATE TABLE logs_BENCH00001 (LOGS_TIME VARCHAR(19), LOGS_CHONE REAL, LOGS_CHTWO REAL)";

void BM_SqliteThroughOdbc(benchmark::State& state) {
  DatabaseJob job = fullLog();
  const std::string file = folder().path + kSqliteFile;
  job.target.connectionString = "DRIVER=" + sqliteDriverName() + ";Database=" + file;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(file);
    state.ResumeTiming();
    const DatabaseWriteResult result = writeDatabaseRows(job);
    if (result.written != job.rows.size()) state.SkipWithError(result.lastError.c_str());
  }
  reportRows(state);
}
BENCHMARK(BM_SqliteThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SqliteYardstickSqlite3Import(benchmark::State& state) {
  const std::string file = folder().path + kSqliteFile;
  const std::string csv = fullLogCsv();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(file);
    runCommand("sqlite3 '" + file + "' '" + kCreateSqlite + "'");
    state.ResumeTiming();
    if (runCommand("sqlite3 '" + file + "' '.import --csv " + csv + " logs_BENCH00001'").status != 0)
      state.SkipWithError("sqlite3 .import failed");
  }
  reportRows(state);
}
BENCHMARK(BM_SqliteYardstickSqlite3Import)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Started at the first PostgreSQL benchmark, stopped at the end of the run.
PostgresServer* server() {
  static const std::unique_ptr<PostgresServer> instance =
      std::make_unique<PostgresServer>(folder().path + "pg");
  return instance.get();
}

void BM_PostgresThroughOdbc(benchmark::State& state) {
  if (!server()->running()) {
    state.SkipWithError(("PostgreSQL server not started: " + server()->problem()).c_str());
    return;
  }
  DatabaseJob job = fullLog();
  job.target.connectionString = std::string("DSN=") + kDataSource + ";UID=" + PostgresServer::kUser +
                                ";PWD=" + connectionValue(PostgresServer::kPassword);
  for (auto _ : state) {
    state.PauseTiming();
    server()->psql("DROP TABLE IF EXISTS \\\"logs_BENCH00001\\\"");
    state.ResumeTiming();
    const DatabaseWriteResult result = writeDatabaseRows(job);
    if (result.written != job.rows.size()) state.SkipWithError(result.lastError.c_str());
  }
  reportRows(state);
}
BENCHMARK(BM_PostgresThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PostgresYardstickPsqlCopy(benchmark::State& state) {
  if (!server()->running()) {
    state.SkipWithError(("PostgreSQL server not started: " + server()->problem()).c_str());
    return;
  }
  const std::string csv = fullLogCsv();
  for (auto _ : state) {
    state.PauseTiming();
    server()->psql("DROP TABLE IF EXISTS logs_bench00001");
    server()->psql(
        "CREATE TABLE logs_bench00001 (logs_time VARCHAR(19), logs_chone NUMERIC(10,1), logs_chtwo "
        "NUMERIC(10,1))");
    state.ResumeTiming();
    if (server()->psql("\\\\copy logs_bench00001 FROM '" + csv + "' WITH (FORMAT csv)").status != 0)
      state.SkipWithError("psql COPY failed");
  }
  reportRows(state);
}
BENCHMARK(BM_PostgresYardstickPsqlCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
