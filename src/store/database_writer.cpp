#include "store/database_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "store/database_session.h"
#include "store/database_table.h"
#include "store/odbc_handles.h"

namespace ardeno {

namespace {

// Rows per transaction: large enough that commits cost little, small enough that the progress
// window moves and a failing row costs one short retry.
constexpr std::size_t kBatchRows = 2000;
constexpr SQLULEN kTimeColumnWidth = 19;
// The SQLite driver compiles its statement again for every row, parameter arrays or not, and the
// PostgreSQL driver sends every row to the server on its own; one statement that inserts this many
// rows pays that once for all of them. Other database systems keep the one-row statement.
constexpr std::size_t kMultiRows = 100;

// A row as the driver reads it through row-wise parameter binding.
struct BoundRow {
  char time[20];
  SQLLEN timeLength;
  double channelOne;
  double channelTwo;
};

double oneDecimal(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return std::strtod(text, nullptr);
}

std::string insertStatement(const DatabaseTable& table) {
  return "INSERT INTO " + table.table + " (" + table.time + ", " + table.channelOne + ", " +
         table.channelTwo + ") VALUES (?, ?, ?)";
}

class RowInserter {
 public:
  RowInserter(DatabaseSession& session, const DatabaseTable& table, std::vector<BoundRow>& rows)
      : session_(session),
        connection_(session.connection()),
        statement_(SQL_HANDLE_STMT, connection_.handle().get()),
        control_(SQL_HANDLE_STMT, connection_.handle().get()),
        rows_(rows) {
    for (OdbcHandle* handle : {&statement_, &control_, &multi_}) session.limit(*handle);
    std::string insert = insertStatement(table);
    prepared_ = statement_.valid() &&
                session.check(SQLPrepare(statement_.get(), reinterpret_cast<SQLCHAR*>(insert.data()),
                                         static_cast<SQLINTEGER>(insert.size())),
                              statement_);
    arrays_ = prepared_ && odbcOk(SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAM_BIND_TYPE,
                                                 reinterpret_cast<SQLPOINTER>(sizeof(BoundRow)), 0));
    if (arrays_) {
      SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAM_STATUS_PTR, statuses_.data(), 0);
    }
    if (session.dbms() == "SQLite" || session.dbms() == "PostgreSQL") prepareMultiRow(table);
  }

  bool prepared() const { return prepared_; }

  // Rows [first, first + count) in one transaction; the number of them the writer saw committed.
  std::size_t writeBatch(std::size_t first, std::size_t count) {
    const bool whole = session_.attempt(
        [&] { return executeAll(first, count) && session_.check(commit(), connection_.handle()); },
        rollback());
    if (whole) return count;
    if (session_.ended()) return 0;
    return writeRowByRow(first, count);
  }

 private:
  SQLRETURN commit() { return SQLEndTran(SQL_HANDLE_DBC, connection_.handle().get(), SQL_COMMIT); }

  std::function<void()> rollback() {
    return [this] { connection_.endTransaction(false); };
  }

  // The batch again, each row behind a savepoint of its own so that a failing row is undone alone
  // (PostgreSQL refuses every later statement of a transaction with a failed one), then one commit.
  // A data source without savepoints commits row by row instead.
  std::size_t writeRowByRow(std::size_t first, std::size_t count) {
    std::size_t written = 0;
    for (std::size_t i = first; i < first + count && !session_.ended(); ++i) {
      const bool marked = savepoints_ && run("SAVEPOINT ardeno_row");
      savepoints_ = marked;
      const bool inserted = session_.attempt([&] {
        return execute(i, 1) && (marked ? run("RELEASE SAVEPOINT ardeno_row")
                                        : session_.check(commit(), connection_.handle()));
      });
      if (inserted) {
        ++written;
        continue;
      }
      if (!marked || !run("ROLLBACK TO SAVEPOINT ardeno_row")) connection_.endTransaction(false);
    }
    if (!savepoints_ || session_.ended()) return savepoints_ ? 0 : written;
    if (session_.attempt([&] { return session_.check(commit(), connection_.handle()); })) return written;
    connection_.endTransaction(false);
    return 0;
  }

  bool run(std::string sql) {
    return session_.check(SQLExecDirect(control_.get(), reinterpret_cast<SQLCHAR*>(sql.data()),
                                        static_cast<SQLINTEGER>(sql.size())),
                          control_);
  }

  // Rows go to the multi-row statement through a staging area bound once.
  void prepareMultiRow(const DatabaseTable& table) {
    std::string insert = insertStatement(table);
    for (std::size_t i = 1; i < kMultiRows; ++i) insert += ", (?, ?, ?)";
    if (!multi_.valid() || !odbcOk(SQLPrepare(multi_.get(), reinterpret_cast<SQLCHAR*>(insert.data()),
                                              static_cast<SQLINTEGER>(insert.size()))))
      return;
    for (std::size_t i = 0; i < kMultiRows; ++i) {
      BoundRow& row = staging_[i];
      const auto n = static_cast<SQLUSMALLINT>(3 * i);
      if (!odbcOk(SQLBindParameter(multi_.get(), n + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                   kTimeColumnWidth, 0, row.time, sizeof row.time, &row.timeLength)) ||
          !odbcOk(SQLBindParameter(multi_.get(), n + 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                   &row.channelOne, 0, nullptr)) ||
          !odbcOk(SQLBindParameter(multi_.get(), n + 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                   &row.channelTwo, 0, nullptr)))
        return;
    }
    multiRow_ = true;
  }

  bool executeAll(std::size_t first, std::size_t count) {
    if (multiRow_) {
      for (; count >= kMultiRows; first += kMultiRows, count -= kMultiRows) {
        std::copy_n(rows_.begin() + static_cast<std::ptrdiff_t>(first), kMultiRows, staging_.begin());
        if (!session_.check(SQLExecute(multi_.get()), multi_)) return false;
      }
    }
    if (count == 0) return true;
    if (arrays_ && setParamsetSize(count)) return execute(first, count);
    // A driver without parameter arrays executes the rows one by one in the same transaction.
    for (std::size_t i = first; i < first + count; ++i)
      if (!execute(i, 1)) return false;
    return true;
  }

  bool setParamsetSize(std::size_t count) {
    return odbcOk(
        SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(count), 0));
  }

  bool bindAt(std::size_t index) {
    BoundRow& row = rows_[index];
    return odbcOk(SQLBindParameter(statement_.get(), 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                   kTimeColumnWidth, 0, row.time, sizeof row.time, &row.timeLength)) &&
           odbcOk(SQLBindParameter(statement_.get(), 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                   &row.channelOne, 0, nullptr)) &&
           odbcOk(SQLBindParameter(statement_.get(), 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                   &row.channelTwo, 0, nullptr));
  }

  bool execute(std::size_t first, std::size_t count) {
    if (count == 1 && arrays_ && !setParamsetSize(1)) return false;
    if (!bindAt(first)) return false;
    if (!session_.check(SQLExecute(statement_.get()), statement_)) return false;
    if (!arrays_) return true;
    return std::all_of(statuses_.begin(), statuses_.begin() + static_cast<std::ptrdiff_t>(count),
                       [](SQLUSMALLINT s) { return s != SQL_PARAM_ERROR; });
  }

  DatabaseSession& session_;
  OdbcConnection& connection_;
  OdbcHandle statement_;
  OdbcHandle control_;  // savepoints
  OdbcHandle multi_{SQL_HANDLE_STMT, connection_.handle().get()};
  std::array<BoundRow, kMultiRows> staging_{};
  bool multiRow_ = false;
  std::vector<BoundRow>& rows_;
  std::array<SQLUSMALLINT, kBatchRows> statuses_{};
  bool prepared_ = false;
  bool arrays_ = false;
  bool savepoints_ = true;
};

// The rows of the job whose time stamp the table does not hold yet, each stamp once.
std::vector<BoundRow> rowsToWrite(const std::vector<DatabaseRow>& rows,
                                  std::unordered_set<std::string> stored) {
  std::vector<BoundRow> out;
  out.reserve(rows.size());
  for (const DatabaseRow& row : rows) {
    if (!stored.emplace(row.time.data()).second) continue;
    BoundRow& bound = out.emplace_back();
    std::copy(row.time.begin(), row.time.end(), bound.time);
    bound.timeLength = SQL_NTS;
    bound.channelOne = row.channelOne;
    bound.channelTwo = row.channelTwo;
  }
  return out;
}

}  // namespace

std::vector<DatabaseRow> databaseRows(const LogDataSet& data) {
  std::vector<DatabaseRow> rows(std::min<std::size_t>(data.sampleCount, kMaxSamples));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TimeStamp& s = data.timeStamps[i];
    std::snprintf(rows[i].time.data(), rows[i].time.size(), "%.4s-%.2s-%.2s %.2s:%.2s:%.2s", &s[0], &s[4],
                  &s[6], &s[8], &s[10], &s[12]);
    rows[i].channelOne = oneDecimal(data.sampleValues[i][0]);
    rows[i].channelTwo = data.channelCount > 1 ? oneDecimal(data.sampleValues[i][1]) : 0.0;
  }
  return rows;
}

std::string databaseTableName(const std::string& serialNumber) {
  const bool plain = std::all_of(serialNumber.begin(), serialNumber.end(), [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  return plain ? "logs_" + serialNumber : "logs_";
}

std::optional<DatabaseJob> prepareDatabaseJob(const LogDataSet& data, const AppSettings& settings) {
  const auto ini = readOdbcIni(settings.programFolder);
  if (!ini) return std::nullopt;
  auto target = odbcTarget(*ini, settings, sqliteDriverName());
  if (!target) return std::nullopt;
  return DatabaseJob{std::move(*target), databaseTableName(serialNumberText(data)), databaseRows(data),
                     settings.databaseTimeoutSeconds};
}

DatabaseWriteResult writeDatabaseRows(const DatabaseJob& job, const DatabaseProgress& progress,
                                      const DatabaseWait& wait) {
  DatabaseWriteResult result;
  result.total = job.rows.size();
  if (!job.target.databaseFile.empty()) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(job.target.databaseFile).parent_path(), error);
  }
  DatabaseSession session(job.target.connectionString, job.timeoutSeconds, job.target.password, wait);
  const auto finish = [&] {
    result.lastError = session.lastError();
    result.stopped = result.stopped || session.stoppedByUser();
    return result;
  };
  if (!session.open()) return finish();
  result.connected = true;
  if (job.rows.empty()) return finish();

  DatabaseTable table;
  std::unordered_set<std::string> stored;
  const auto [first, last] = std::minmax_element(
      job.rows.begin(), job.rows.end(),
      [](const auto& a, const auto& b) { return std::strcmp(a.time.data(), b.time.data()) < 0; });
  const std::string firstTime = first->time.data();
  const std::string lastTime = last->time.data();
  if (!openDatabaseTable(session, job.table, table) ||
      !storedTimes(session, table, firstTime, lastTime, stored))
    return finish();
  std::vector<BoundRow> rows = rowsToWrite(job.rows, stored);
  result.alreadyThere = result.total - rows.size();

  if (!session.connection().setAutoCommit(false)) {
    session.noteConnectFailure();
    return finish();
  }
  RowInserter inserter(session, table, rows);
  if (!inserter.prepared()) return finish();
  std::size_t counted = 0;
  for (std::size_t at = 0; at < rows.size() && !session.ended(); at += kBatchRows) {
    counted += inserter.writeBatch(at, std::min(kBatchRows, rows.size() - at));
    result.written = counted;
    if (progress && !progress(result.written + result.alreadyThere, result.total)) {
      result.stopped = true;
      break;
    }
  }
  // After a failure the count is what the table holds: a driver may have committed rows of a
  // transaction it then reported as failed (SQLite ends a transaction on a full disk by itself).
  if (counted != rows.size() && !session.connection().dead(std::string())) {
    session.connection().setAutoCommit(true);
    std::unordered_set<std::string> now;
    if (storedTimes(session, table, firstTime, lastTime, now)) {
      result.written = static_cast<std::size_t>(std::count_if(
          rows.begin(), rows.end(), [&now](const BoundRow& row) { return now.count(row.time) != 0; }));
    }
  }
  return finish();
}

std::string databaseWriteMessage(const DatabaseWriteResult& result) {
  const std::string reason =
      result.lastError.empty() ? std::string() : "\nThe database said: " + result.lastError;
  if (!result.connected) return kNoOdbc + reason;
  const std::size_t missing = result.total - result.written - result.alreadyThere;
  const auto rows = [](std::size_t count) { return std::to_string(count) + (count == 1 ? " row" : " rows"); };
  const std::string already = rows(result.alreadyThere) + " already in the table";
  if (missing == 0) {
    if (result.alreadyThere == 0) return kWriteDatabaseOk;
    return std::string(kWriteDatabaseOk) + " " + rows(result.written) + " written, " + already + ".";
  }
  std::string text = "write database: " + std::to_string(result.written) + " of " +
                     std::to_string(result.total) + " rows written, ";
  if (result.alreadyThere != 0) text += already + ", ";
  text += std::to_string(missing) + " not written.";
  if (result.stopped) text += " The write was stopped.";
  return text + reason;
}

}  // namespace ardeno
