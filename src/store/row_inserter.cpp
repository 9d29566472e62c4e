#include "store/row_inserter.h"

#include <algorithm>

namespace ardeno {

namespace {

// Rows of one multi-row statement: 3 parameters each, far below what SQLite (32766) and
// PostgreSQL (65535) take in one statement.
constexpr std::size_t kStatementRows = 2000;
// Rows of one execution with parameter arrays.
constexpr std::size_t kArrayRows = 2000;
constexpr SQLULEN kTimeColumnWidth = 19;

std::string insertStatement(const DatabaseTable& table, std::size_t rows) {
  std::string sql = "INSERT INTO " + table.table + " (" + table.time + ", " + table.channelOne + ", " +
                    table.channelTwo + ") VALUES (?, ?, ?)";
  for (std::size_t i = 1; i < rows; ++i) sql += ", (?, ?, ?)";
  return sql;
}

bool bindRow(SQLHSTMT statement, SQLUSMALLINT firstParameter, BoundRow& row) {
  return odbcOk(SQLBindParameter(statement, firstParameter, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                 kTimeColumnWidth, 0, row.time, sizeof row.time, &row.timeLength)) &&
         odbcOk(SQLBindParameter(statement, firstParameter + 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0,
                                 0, &row.channelOne, 0, nullptr)) &&
         odbcOk(SQLBindParameter(statement, firstParameter + 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0,
                                 0, &row.channelTwo, 0, nullptr));
}

}  // namespace

// One INSERT of a fixed number of rows. Its parameters are bound once, to a staging area that
// the rows are copied into before each execution.
class MultiRowInsert {
 public:
  MultiRowInsert(DatabaseSession& session, const DatabaseTable& table, std::size_t rows)
      : session_(session), statement_(SQL_HANDLE_STMT, session.connection().handle().get()), staging_(rows) {
    session.limit(statement_);
    std::string insert = insertStatement(table, rows);
    if (!statement_.valid() || !odbcOk(SQLPrepare(statement_.get(), reinterpret_cast<SQLCHAR*>(insert.data()),
                                                  static_cast<SQLINTEGER>(insert.size()))))
      return;
    for (std::size_t i = 0; i < rows; ++i)
      if (!bindRow(statement_.get(), static_cast<SQLUSMALLINT>(3 * i + 1), staging_[i])) return;
    ready_ = true;
  }

  bool ready() const { return ready_; }
  std::size_t rows() const { return staging_.size(); }

  bool execute(const BoundRow* from) {
    std::copy_n(from, staging_.size(), staging_.begin());
    return session_.check(SQLExecute(statement_.get()), statement_);
  }

 private:
  DatabaseSession& session_;
  OdbcHandle statement_;
  std::vector<BoundRow> staging_;  // never resized: the driver holds its addresses
  bool ready_ = false;
};

RowInserter::RowInserter(DatabaseSession& session, const DatabaseTable& table, std::vector<BoundRow>& rows)
    : session_(session),
      connection_(session.connection()),
      table_(table),
      statement_(SQL_HANDLE_STMT, connection_.handle().get()),
      control_(SQL_HANDLE_STMT, connection_.handle().get()),
      rows_(rows),
      statuses_(kArrayRows) {
  for (OdbcHandle* handle : {&statement_, &control_}) session.limit(*handle);
  std::string insert = insertStatement(table, 1);
  prepared_ = statement_.valid() &&
              session.check(SQLPrepare(statement_.get(), reinterpret_cast<SQLCHAR*>(insert.data()),
                                       static_cast<SQLINTEGER>(insert.size())),
                            statement_);
  arrays_ = prepared_ && odbcOk(SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAM_BIND_TYPE,
                                               reinterpret_cast<SQLPOINTER>(sizeof(BoundRow)), 0));
  if (arrays_) SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAM_STATUS_PTR, statuses_.data(), 0);
  useMultiRow_ = prepared_ && (session.dbms() == "SQLite" || session.dbms() == "PostgreSQL");
  // PostgreSQL plans a prepared statement again for the values of each execution until it settles
  // on one plan; an insert has nothing to choose, so the one plan is asked for from the start. A
  // server before version 12 refuses the setting, which changes nothing else, so its answer is not
  // a failure of the write.
  if (session.dbms() == "PostgreSQL") {
    std::string sql = "SET plan_cache_mode = force_generic_plan";
    SQLExecDirect(control_.get(), reinterpret_cast<SQLCHAR*>(sql.data()),
                  static_cast<SQLINTEGER>(sql.size()));
  }
}

RowInserter::~RowInserter() = default;

std::size_t RowInserter::writeTransaction(std::size_t first, std::size_t count) {
  const bool whole = session_.attempt(
      [&] { return executeAll(first, count) && session_.check(commit(), connection_.handle()); },
      [this] { connection_.endTransaction(false); });
  if (whole) return count;
  if (session_.ended()) return 0;
  if (count <= kSmallTransactionRows) return writeRowByRow(first, count);
  std::size_t written = 0;
  for (std::size_t at = first; at < first + count && !session_.ended(); at += kSmallTransactionRows)
    written += writeTransaction(at, std::min(kSmallTransactionRows, first + count - at));
  return written;
}

SQLRETURN RowInserter::commit() {
  return SQLEndTran(SQL_HANDLE_DBC, connection_.handle().get(), SQL_COMMIT);
}

// The rows again, each behind a savepoint of its own so that a failing row is undone alone
// (PostgreSQL refuses every later statement of a transaction with a failed one), then one commit.
// A data source without savepoints commits row by row instead.
std::size_t RowInserter::writeRowByRow(std::size_t first, std::size_t count) {
  std::size_t written = 0;
  for (std::size_t i = first; i < first + count && !session_.ended(); ++i) {
    const bool marked = savepoints_ && run("SAVEPOINT ardeno_row");
    savepoints_ = marked;
    const bool inserted = session_.attempt([&] {
      return execute(i, 1) &&
             (marked ? run("RELEASE SAVEPOINT ardeno_row") : session_.check(commit(), connection_.handle()));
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

bool RowInserter::run(std::string sql) {
  return session_.check(SQLExecDirect(control_.get(), reinterpret_cast<SQLCHAR*>(sql.data()),
                                      static_cast<SQLINTEGER>(sql.size())),
                        control_);
}

// The multi-row statement for the next rows when `left` remain: the usual one while it fits, then
// one made for exactly the rest. Nothing when the driver refused to prepare it.
MultiRowInsert* RowInserter::multiRowFor(std::size_t left) {
  if (!useMultiRow_ || left == 1) return nullptr;
  // The full-size statement is prepared only once it will be used: a short log or a few realtime
  // readings would otherwise pay for binding thousands of parameters they never fill.
  if (left >= kStatementRows) {
    if (!multiRow_) multiRow_ = std::make_unique<MultiRowInsert>(session_, table_, kStatementRows);
    return multiRow_->ready() ? multiRow_.get() : nullptr;
  }
  if (!tail_ || tail_->rows() != left) tail_ = std::make_unique<MultiRowInsert>(session_, table_, left);
  return tail_->ready() ? tail_.get() : nullptr;
}

bool RowInserter::executeAll(std::size_t first, std::size_t count) {
  const std::size_t end = first + count;
  while (first < end) {
    if (MultiRowInsert* multiRow = multiRowFor(end - first)) {
      if (!multiRow->execute(&rows_[first])) return false;
      first += multiRow->rows();
      continue;
    }
    const std::size_t rows = std::min(end - first, kArrayRows);
    if (arrays_ && setParamsetSize(rows)) {
      if (!execute(first, rows)) return false;
    } else {
      // A driver without parameter arrays executes the rows one by one in the same transaction.
      for (std::size_t i = first; i < first + rows; ++i)
        if (!execute(i, 1)) return false;
    }
    first += rows;
  }
  return true;
}

bool RowInserter::setParamsetSize(std::size_t count) {
  return odbcOk(
      SQLSetStmtAttr(statement_.get(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(count), 0));
}

bool RowInserter::bindAt(std::size_t index) {
  return bindRow(statement_.get(), 1, rows_[index]);
}

bool RowInserter::execute(std::size_t first, std::size_t count) {
  if (count == 1 && arrays_ && !setParamsetSize(1)) return false;
  if (!bindAt(first)) return false;
  if (!session_.check(SQLExecute(statement_.get()), statement_)) return false;
  if (!arrays_) return true;
  return std::all_of(statuses_.begin(), statuses_.begin() + static_cast<std::ptrdiff_t>(count),
                     [](SQLUSMALLINT s) { return s != SQL_PARAM_ERROR; });
}

}  // namespace ardeno
