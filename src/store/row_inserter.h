#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "store/database_session.h"
#include "store/database_table.h"

namespace ardeno {

// A row as the driver reads it through row-wise parameter binding.
struct BoundRow {
  char time[20];
  SQLLEN timeLength;
  double channelOne;
  double channelTwo;
};

// A failing transaction of more rows than this is written again in transactions of this many
// rows, and one of these that fails again row by row: a failing row costs a short retry.
inline constexpr std::size_t kSmallTransactionRows = 2000;

class MultiRowInsert;

// Puts rows of `rows` into the table, one transaction per call. The SQLite driver compiles its
// statement again for every row it executes, parameter arrays or not, and each statement costs
// psqlODBC a round trip or two to the server; for these two the rows go in a few statements that
// insert many rows each. Other database systems get the one-row statement with parameter arrays.
// Made while the connection still commits each statement by itself (it sets up the session).
class RowInserter {
 public:
  RowInserter(DatabaseSession& session, const DatabaseTable& table, std::vector<BoundRow>& rows);
  ~RowInserter();
  RowInserter(const RowInserter&) = delete;
  RowInserter& operator=(const RowInserter&) = delete;

  bool prepared() const { return prepared_; }

  // Rows [first, first + count) in one transaction; the number of them the writer saw committed.
  // A transaction with a failing row is written again in smaller ones and then row by row, so
  // that exactly the failing rows are left out.
  std::size_t writeTransaction(std::size_t first, std::size_t count);

 private:
  SQLRETURN commit();
  std::size_t writeRowByRow(std::size_t first, std::size_t count);
  bool run(std::string sql);
  bool executeAll(std::size_t first, std::size_t count);
  MultiRowInsert* multiRowFor(std::size_t left);
  bool setParamsetSize(std::size_t count);
  bool bindAt(std::size_t index);
  bool execute(std::size_t first, std::size_t count);

  DatabaseSession& session_;
  OdbcConnection& connection_;
  DatabaseTable table_;
  OdbcHandle statement_;
  OdbcHandle control_;  // savepoints
  std::vector<BoundRow>& rows_;
  std::vector<SQLUSMALLINT> statuses_;
  std::unique_ptr<MultiRowInsert> multiRow_;  // the usual statement
  std::unique_ptr<MultiRowInsert> tail_;      // the rows the usual one leaves at the end
  bool useMultiRow_ = false;
  bool prepared_ = false;
  bool arrays_ = false;
  bool savepoints_ = true;
};

}  // namespace ardeno
