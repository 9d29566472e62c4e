// Writing a full log (140000 rows) through ODBC, each beside its yardstick in the same run:
//   SQLite file through the SQLite ODBC driver    vs  the sqlite3 program importing the same rows
//   PostgreSQL through psqlODBC (kind 1, a DSN)   vs  psql COPY of the same rows
// The PostgreSQL server is started by the benchmark in a temporary folder (see the tests); the
// PostgreSQL pair is skipped with a message when it cannot start. Read rows_per_second. Each
// iteration through ODBC also runs its yardstick right after it, so that both meet the same load
// on the machine: `vs_yardstick` is the writer's time over the yardstick's in that run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Seconds that `step` took; what it returns, when not empty, is reported as the benchmark's error
// (after which the benchmark's loop must end).
double secondsOf(benchmark::State& state, const std::function<std::string()>& step) {
  const auto start = std::chrono::steady_clock::now();
  const std::string failure = step();
  const auto end = std::chrono::steady_clock::now();
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  return std::chrono::duration<double>(end - start).count();
}

// The full log through ODBC; empty when every row went in, else the driver's reason.
std::string writeFullLog(const DatabaseJob& job) {
  const DatabaseWriteResult result = writeDatabaseRows(job);
  return result.written == job.rows.size() ? std::string() : "not every row written: " + result.lastError;
}

// The writer's time over its yardstick's, both summed over the iterations.
void reportRatio(benchmark::State& state, double writerSeconds, double yardstickSeconds) {
  state.counters["yardstick_ms"] =
      benchmark::Counter(1000 * yardstickSeconds / static_cast<double>(state.iterations()));
  if (yardstickSeconds > 0) state.counters["vs_yardstick"] = writerSeconds / yardstickSeconds;
}

const std::string kSqliteFile = "bench.sqlite";
const std::string kCreateSqlite =
    "CREATE TABLE logs_BENCH00001 (LOGS_TIME VARCHAR(19), LOGS_CHONE REAL, LOGS_CHTWO REAL)";

// A new database file with the table, then the rows imported by the sqlite3 program.
void prepareSqliteImport(const std::string& file) {
  std::filesystem::remove(file);
  runCommand("sqlite3 '" + file + "' '" + kCreateSqlite + "'");
}

bool sqliteImport(const std::string& file) {
  return runCommand("sqlite3 '" + file + "' '.import --csv " + fullLogCsv() + " logs_BENCH00001'").status ==
         0;
}

void BM_SqliteThroughOdbc(benchmark::State& state) {
  DatabaseJob job = fullLog();
  const std::string file = folder().path + kSqliteFile;
  job.target.connectionString = "DRIVER=" + sqliteDriverName() + ";Database=" + file;
  double writer = 0;
  double yardstick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(file);
    state.ResumeTiming();
    writer += secondsOf(state, [&] { return writeFullLog(job); });
    if (state.error_occurred()) break;
    state.PauseTiming();
    prepareSqliteImport(file);
    yardstick += secondsOf(state, [&] { return sqliteImport(file) ? "" : "sqlite3 .import failed"; });
    state.ResumeTiming();
  }
  reportRows(state);
  reportRatio(state, writer, yardstick);
}
BENCHMARK(BM_SqliteThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SqliteYardstickSqlite3Import(benchmark::State& state) {
  const std::string file = folder().path + kSqliteFile;
  for (auto _ : state) {
    state.PauseTiming();
    prepareSqliteImport(file);
    state.ResumeTiming();
    if (!sqliteImport(file)) state.SkipWithError("sqlite3 .import failed");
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

// A new table, then the rows copied in by psql. Its name is not one the writer would take for an
// earlier version's table of the log (logs_bench00001).
void preparePsqlCopy() {
  server()->psql("DROP TABLE IF EXISTS yardstick_rows");
  server()->psql(
      "CREATE TABLE yardstick_rows (logs_time VARCHAR(19), logs_chone NUMERIC(10,1), logs_chtwo "
      "NUMERIC(10,1))");
}

bool psqlCopy() {
  return server()->psql("\\\\copy yardstick_rows FROM '" + fullLogCsv() + "' WITH (FORMAT csv)").status == 0;
}

void BM_PostgresThroughOdbc(benchmark::State& state) {
  if (!server()->running()) {
    state.SkipWithError(("PostgreSQL server not started: " + server()->problem()).c_str());
    return;
  }
  DatabaseJob job = fullLog();
  job.target.connectionString = std::string("DSN=") + kDataSource + ";UID=" + PostgresServer::kUser +
                                ";PWD=" + connectionValue(PostgresServer::kPassword);
  double writer = 0;
  double yardstick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    server()->psql("DROP TABLE IF EXISTS \\\"logs_BENCH00001\\\"");
    state.ResumeTiming();
    writer += secondsOf(state, [&] { return writeFullLog(job); });
    if (state.error_occurred()) break;
    state.PauseTiming();
    preparePsqlCopy();
    yardstick += secondsOf(state, [] { return psqlCopy() ? "" : "psql COPY failed"; });
    state.ResumeTiming();
  }
  reportRows(state);
  reportRatio(state, writer, yardstick);
}
BENCHMARK(BM_PostgresThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PostgresYardstickPsqlCopy(benchmark::State& state) {
  if (!server()->running()) {
    state.SkipWithError(("PostgreSQL server not started: " + server()->problem()).c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    preparePsqlCopy();
    state.ResumeTiming();
    if (!psqlCopy()) state.SkipWithError("psql COPY failed");
  }
  reportRows(state);
}
BENCHMARK(BM_PostgresYardstickPsqlCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
