#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/database_session.h"
#include "store/odbc_settings.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Write database (command 32896): every sample of the log becomes one row of the table
// "logs_<serial number>" (LOGS_TIME, LOGS_CHONE, LOGS_CHTWO) in the data source of ODBC.INI. A row
// whose time stamp the table already holds is not written again, so writing a log twice adds nothing.

inline constexpr const char* kNoOdbc = "No odbc was found. Please run MyODBC to configure ODBC first.";
inline constexpr const char* kWriteDatabaseOk = "write database ok.";

struct DatabaseRow {
  std::array<char, 20> time{};  // "YYYY-MM-DD hh:mm:ss", zero-terminated
  double channelOne = 0;        // rounded to one decimal
  double channelTwo = 0;        // 0.0 when the log has one channel
};

std::vector<DatabaseRow> databaseRows(const LogDataSet& data);

// "logs_" followed by the serial number; the serial number is left out unless it is letters and
// digits only, so nothing from a logger or a file ever becomes SQL text.
std::string databaseTableName(const std::string& serialNumber);

// Everything a write needs, taken from the log at the moment the command runs, so that the write
// may go on while realtime readings change the log.
struct DatabaseJob {
  OdbcTarget target;
  std::string table;
  std::vector<DatabaseRow> rows;
  int timeoutSeconds = 30;  // login, each statement, a locked database
};

// Reads ODBC.INI from the program folder. Nothing when the file is missing or writing is off.
std::optional<DatabaseJob> prepareDatabaseJob(const LogDataSet& data, const AppSettings& settings);

struct DatabaseWriteResult {
  bool connected = false;        // false: the data source could not be opened, nothing was written
  std::size_t written = 0;       // rows of this write in the table; after a failure, as the table tells
  std::size_t alreadyThere = 0;  // rows whose time stamp the table held before: not written again
  std::size_t total = 0;
  bool stopped = false;   // by the user, between two transactions or while waiting for a lock
  std::string lastError;  // the driver's reason for the first failure, without the password
};

// Called after every committed transaction with the rows that are in the table (written or there
// before); returning false stops the write after that transaction (the rest is not written).
using DatabaseProgress = std::function<bool(std::size_t inTable, std::size_t total)>;

// Rows go in transactions of 2000 rows at first, growing to a few tens of thousands while they
// commit quickly and without a failing row; a transaction with a failing row is written again in
// transactions of 2000 rows and those row by row, so exactly the failing rows are skipped. While
// another program holds the database locked, `wait` is told and the transaction tried again, up to
// the job's timeout. Safe to run on a worker thread.
DatabaseWriteResult writeDatabaseRows(const DatabaseJob& job, const DatabaseProgress& progress = {},
                                      const DatabaseWait& wait = {});

// "write database ok." when every row is in the table (with the count of rows that were there
// before, when there were); otherwise the counts and the database's reason.
std::string databaseWriteMessage(const DatabaseWriteResult& result);

}  // namespace ardeno
