#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/odbc_settings.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Write database (command 32896): every sample of the log becomes one row of the table
// "logs_<serial number>" (LOGS_TIME, LOGS_CHONE, LOGS_CHTWO) in the data source of ODBC.INI.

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
};

// Reads ODBC.INI from the program folder. Nothing when the file is missing or writing is off.
std::optional<DatabaseJob> prepareDatabaseJob(const LogDataSet& data, const AppSettings& settings);

struct DatabaseWriteResult {
  bool connected = false;  // false: the data source could not be opened, nothing was written
  std::size_t written = 0;
  std::size_t total = 0;
  std::string lastError;  // the driver's last diagnostic, for the trace of failures
};

// Called after every committed batch; returning false stops the write (the rest is not written).
using DatabaseProgress = std::function<bool(std::size_t written, std::size_t total)>;

// Rows go in batches, one transaction each; a batch with a failing row is written again row by
// row, so exactly the failing rows are skipped. Safe to run on a worker thread.
DatabaseWriteResult writeDatabaseRows(const DatabaseJob& job, const DatabaseProgress& progress = {});

// "write database ok." only when every row is in the table.
std::string databaseWriteMessage(const DatabaseWriteResult& result);

}  // namespace ardeno
