/*
 * Turns a log into database rows and writes them through ODBC. databaseRows formats each time
 * stamp and rounds each value, and prepareDatabaseJob adds the data source from ODBC.INI and a
 * table name made from the serial number. writeDatabaseRows opens the connection, creates the
 * table if needed, turns autocommit off and hands the rows to RowInserter in batches of
 * kBatchRows. A batch that fails is rolled back and written again row by row, and a connection
 * judged dead stops the job. databaseWriteMessage turns the counts into the text shown to the
 * user.
 */
#include "link/database_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "link/odbc_handles.h"

namespace ardeno {

namespace {

// Rows per transaction: large enough that commits cost little, small enough that the progress
// window moves and a failing row costs one short retry.
constexpr std::size_t kBatchRows = 2000;
// 19 is the length of "YYYY-MM-DD hh:mm:ss", which matches the VARCHAR(19) column of
// createStatement.
constexpr SQLULEN kTimeColumnWidth = 19;
// The SQLite driver compiles its statement again for every row, parameter arrays or not, and the
// PostgreSQL driver sends every row to the server on its own; one statement that inserts this many
// rows pays that once for all of them. Other database systems keep the one-row statement.
constexpr std::size_t kMultiRows = 100;

// A row as the driver reads it through row-wise parameter binding.
struct BoundRow {
  // Room for the 19 characters and a terminator; timeLength is SQL_NTS, so the driver reads up to
  // that terminator. sizeof(BoundRow) is also the stride of the row-wise binding, so one binding
  // at a row reaches the rows that follow it.
  char time[20];
  SQLLEN timeLength;
  double channelOne;
  double channelTwo;
};

// Printing with one decimal and reading the text back gives the double nearest to what is shown.
// For example, 20.1f becomes exactly 20.1 rather than the float's binary value of about
// 20.100000381.
double oneDecimal(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return std::strtod(text, nullptr);
}

std::string createStatement(const std::string& table, const std::string& dbms) {
  // SQLite keeps a REAL as written; a NUMERIC column there would turn 20.0 into the integer 20.
  const char* valueType = dbms == "SQLite" ? "REAL" : "NUMERIC(10,1)";
  return "CREATE TABLE IF NOT EXISTS " + table + " (LOGS_TIME VARCHAR(19), LOGS_CHONE " + valueType +
         ", LOGS_CHTWO " + valueType + ")";
}

std::string insertStatement(const std::string& table) {
  return "INSERT INTO " + table + " (LOGS_TIME, LOGS_CHONE, LOGS_CHTWO) VALUES (?, ?, ?)";
}

// Owns three statement handles on one connection: statement_ for one-row and array inserts,
// control_ for savepoint commands, and multi_ for the 100-row insert. rows_ is borrowed and must
// outlive the inserter.
class RowInserter {
 public:
  RowInserter(OdbcConnection& connection, const std::string& table, std::vector<BoundRow>& rows)
      : connection_(connection),
        statement_(SQL_HANDLE_STMT, connection.handle().get()),
        control_(SQL_HANDLE_STMT, connection.handle().get()),
        rows_(rows) {
    std::string insert = insertStatement(table);
    // When the prepare fails, no flag after it is set and writeDatabaseRows stops before writing
    // anything.
    prepared_ =
        statement_.valid() && odbcOk(SQLPrepare(statement_.get(), reinterpret_cast<SQLCHAR*>(insert.data()),
                                                static_cast<SQLINTEGER>(insert.size())));
    // Row-wise binding with a stride of sizeof(BoundRow) lets bindAt(first) cover count
    // consecutive rows of rows_.
    arrays_ = prepared_ && odbcOk(SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAM_BIND_TYPE,
                                                 reinterpret_cast<SQLPOINTER>(sizeof(BoundRow)), 0));
    if (arrays_) {
      // statuses_ has kBatchRows entries, and no batch asks for more rows than that, so the driver
      // always has a status slot for each row it executes.
      SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAM_STATUS_PTR, statuses_.data(), 0);
    }
    const std::string dbms = connection.dbmsName();
    // When prepareMultiRow fails for these systems, multiRow_ stays false and they use the one-row
    // statement like any other system.
    if (dbms == "SQLite" || dbms == "PostgreSQL") prepareMultiRow(table);
  }

  bool prepared() const { return prepared_; }
  bool lost() const { return lost_; }
  const std::string& lastError() const { return lastError_; }

  // Rows [first, first + count) in one transaction; the number of rows now in the table.
  std::size_t writeBatch(std::size_t first, std::size_t count) {
    // A batch is counted only once its commit succeeds. Otherwise the error is noted and the whole
    // batch is rolled back. After a lost connection it reports 0; otherwise it tries the same rows
    // again one at a time.
    if (executeAll(first, count) && connection_.endTransaction(true)) return count;
    noteFailure();
    connection_.endTransaction(false);
    if (lost_) return 0;
    return writeRowByRow(first, count);
  }

 private:
  // The batch again, each row behind a savepoint of its own so that a failing row is undone alone
  // (PostgreSQL refuses every later statement of a transaction with a failed one), then one commit.
  // A data source without savepoints commits row by row instead.
  std::size_t writeRowByRow(std::size_t first, std::size_t count) {
    std::size_t written = 0;
    for (std::size_t i = first; i < first + count && !lost_; ++i) {
      // savepoints_ turns false at the first SAVEPOINT that fails and stays false for the rest of
      // the job, so later rows commit one by one.
      const bool marked = savepoints_ && run("SAVEPOINT ardeno_row");
      savepoints_ = marked;
      if (execute(i, 1) &&
          (marked ? run("RELEASE SAVEPOINT ardeno_row") : connection_.endTransaction(true))) {
        ++written;
        continue;
      }
      noteFailure();
      // When there is no savepoint, or the rollback to it fails, the whole open transaction is
      // rolled back.
      if (!marked || !run("ROLLBACK TO SAVEPOINT ardeno_row")) connection_.endTransaction(false);
    }
    if (!savepoints_) return written;
    // With savepoints, the released rows become permanent only with this commit; if it fails, the
    // batch reports 0.
    if (connection_.endTransaction(true)) return written;
    noteFailure();
    connection_.endTransaction(false);
    return 0;
  }

  // Runs on control_, so savepoint commands never disturb the prepared and bound insert on
  // statement_.
  bool run(std::string sql) {
    return odbcOk(SQLExecDirect(control_.get(), reinterpret_cast<SQLCHAR*>(sql.data()),
                                static_cast<SQLINTEGER>(sql.size())));
  }

  // Rows go to the multi-row statement through a staging area bound once.
  void prepareMultiRow(const std::string& table) {
    std::string insert = insertStatement(table);
    // Adds a group of three markers for every further row; 100 rows need 300 parameters.
    for (std::size_t i = 1; i < kMultiRows; ++i) insert += ", (?, ?, ?)";
    if (!multi_.valid() || !odbcOk(SQLPrepare(multi_.get(), reinterpret_cast<SQLCHAR*>(insert.data()),
                                              static_cast<SQLINTEGER>(insert.size()))))
      return;
    for (std::size_t i = 0; i < kMultiRows; ++i) {
      BoundRow& row = staging_[i];
      // Row i of the staging area takes parameters 3i+1 to 3i+3; for example, row 5 takes 16, 17
      // and 18.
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
        // The bound addresses are fixed in staging_, so each group of 100 rows is copied there
        // before it runs. For a 250-row batch, two groups run here and the remaining 50 go through
        // statement_.
        std::copy_n(rows_.begin() + static_cast<std::ptrdiff_t>(first), kMultiRows, staging_.begin());
        const SQLRETURN result = SQLExecute(multi_.get());
        if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) return false;
      }
    }
    if (count == 0) return true;
    // When parameter arrays are on, the rest goes in one execute; if setting the array size fails,
    // it falls through to one row at a time.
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

  // Points the three parameters at rows_[index]. With arrays, the driver reads the following rows
  // from there, one stride apart.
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
    // The array size is set back to 1 because an earlier batch may have left it larger.
    if (count == 1 && arrays_ && !setParamsetSize(1)) return false;
    if (!bindAt(first)) return false;
    const SQLRETURN result = SQLExecute(statement_.get());
    if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) return false;
    if (!arrays_) return true;
    // An execute that succeeds as a whole can still mark single rows SQL_PARAM_ERROR, so the first
    // count statuses are checked.
    return std::all_of(statuses_.begin(), statuses_.begin() + static_cast<std::ptrdiff_t>(count),
                       [](SQLUSMALLINT s) { return s != SQL_PARAM_ERROR; });
  }

  void noteFailure() {
    const std::string state = statement_.state();
    if (const std::string text = statement_.diagnostic(); !text.empty()) lastError_ = text;
    // The statement's SQLSTATE is used first, and the connection's when the statement has none. A
    // dead connection sets lost_, which stops all further batches and retries.
    if (connection_.dead(state.empty() ? connection_.handle().state() : state)) lost_ = true;
  }

  OdbcConnection& connection_;
  OdbcHandle statement_;
  OdbcHandle control_;  // savepoints
  // Built from connection_, which is declared first and so is already set when this member is
  // initialised.
  OdbcHandle multi_{SQL_HANDLE_STMT, connection_.handle().get()};
  std::array<BoundRow, kMultiRows> staging_{};
  bool multiRow_ = false;
  std::vector<BoundRow>& rows_;
  std::array<SQLUSMALLINT, kBatchRows> statuses_{};
  bool prepared_ = false;
  bool arrays_ = false;
  bool lost_ = false;
  bool savepoints_ = true;
  std::string lastError_;
};

}  // namespace

std::vector<DatabaseRow> databaseRows(const LogDataSet& data) {
  // At most kMaxSamples rows, even when sampleCount is larger.
  std::vector<DatabaseRow> rows(std::min<std::size_t>(data.sampleCount, kMaxSamples));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TimeStamp& s = data.timeStamps[i];
    // The 14-digit stamp is split by position into year (0–3), month, day, hour, minute and
    // second, two digits each.
    std::snprintf(rows[i].time.data(), rows[i].time.size(), "%.4s-%.2s-%.2s %.2s:%.2s:%.2s", &s[0], &s[4],
                  &s[6], &s[8], &s[10], &s[12]);
    rows[i].channelOne = oneDecimal(data.sampleValues[i][0]);
    rows[i].channelTwo = data.channelCount > 1 ? oneDecimal(data.sampleValues[i][1]) : 0.0;
  }
  return rows;
}

std::string databaseTableName(const std::string& serialNumber) {
  // An empty serial number passes this test too, and then the table is just "logs_", as it is for
  // any serial number containing another character.
  const bool plain = std::all_of(serialNumber.begin(), serialNumber.end(), [](unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  return plain ? "logs_" + serialNumber : "logs_";
}

std::optional<DatabaseJob> prepareDatabaseJob(const LogDataSet& data, const AppSettings& settings) {
  // nullopt when ODBC.INI cannot be read or it names no usable target.
  const auto ini = readOdbcIni(settings.programFolder);
  if (!ini) return std::nullopt;
  auto target = odbcTarget(*ini, settings, sqliteDriverName());
  if (!target) return std::nullopt;
  return DatabaseJob{std::move(*target), databaseTableName(serialNumberText(data)), databaseRows(data)};
}

DatabaseWriteResult writeDatabaseRows(const DatabaseJob& job, const DatabaseProgress& progress) {
  DatabaseWriteResult result;
  result.total = job.rows.size();
  if (!job.target.databaseFile.empty()) {
    std::error_code error;
    // The folder of a file database is created first; any error is ignored here, and the open
    // below reports a failure.
    std::filesystem::create_directories(std::filesystem::path(job.target.databaseFile).parent_path(), error);
  }
  OdbcConnection connection(job.target.connectionString);
  if (!connection.open()) {
    result.lastError = connection.handle().diagnostic();
    return result;
  }
  result.connected = true;
  // A table that cannot be created may exist already; the inserts tell.
  OdbcHandle create(SQL_HANDLE_STMT, connection.handle().get());
  std::string ddl = createStatement(job.table, connection.dbmsName());
  // The result is ignored: the table may already exist, and failing inserts will show any real
  // problem.
  SQLExecDirect(create.get(), reinterpret_cast<SQLCHAR*>(ddl.data()), static_cast<SQLINTEGER>(ddl.size()));

  std::vector<BoundRow> rows(job.rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The whole 20-byte array is copied, terminator included.
    std::copy(job.rows[i].time.begin(), job.rows[i].time.end(), rows[i].time);
    rows[i].timeLength = SQL_NTS;
    rows[i].channelOne = job.rows[i].channelOne;
    rows[i].channelTwo = job.rows[i].channelTwo;
  }
  // With autocommit off, each batch becomes one transaction that writeBatch ends itself.
  if (!connection.setAutoCommit(false)) {
    result.lastError = connection.handle().diagnostic();
    return result;
  }
  RowInserter inserter(connection, job.table, rows);
  // connected stays true with nothing written, so the message reads "0 of N rows written".
  if (!inserter.prepared()) return result;
  for (std::size_t first = 0; first < rows.size() && !inserter.lost(); first += kBatchRows) {
    result.written += inserter.writeBatch(first, std::min(kBatchRows, rows.size() - first));
    // The callback runs after each batch is committed; returning false leaves the remaining
    // batches unwritten.
    if (progress && !progress(result.written, result.total)) break;
  }
  result.lastError = inserter.lastError();
  return result;
}

std::string databaseWriteMessage(const DatabaseWriteResult& result) {
  if (!result.connected) return kNoOdbc;
  // An empty log with a working connection also counts as written in full.
  if (result.written == result.total) return kWriteDatabaseOk;
  char text[160];
  std::snprintf(text, sizeof text, "write database: %zu of %zu rows written, %zu not written.",
                result.written, result.total, result.total - result.written);
  return text;
}

}  // namespace ardeno
