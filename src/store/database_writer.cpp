#include "store/database_writer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "store/database_session.h"
#include "store/database_table.h"
#include "store/odbc_handles.h"
#include "store/row_inserter.h"

namespace ardeno {

namespace {

// The first transaction is small, and so is every one after a transaction with a failing row:
// the progress window moves early and a failing row costs a short retry.
constexpr std::size_t kFirstTransactionRows = kSmallTransactionRows;
// A transaction without a failing row that committed within this time is followed by one twice
// as large, up to the largest: few commits (each waits for the disk) where the database keeps
// up, while the progress window still moves a few times a second and a stop takes effect soon.
constexpr auto kQuickTransaction = std::chrono::milliseconds(250);
constexpr std::size_t kLargestTransactionRows = 32000;

double oneDecimal(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return std::strtod(text, nullptr);
}

std::size_t nextTransactionRows(std::size_t rows, bool clean, std::chrono::steady_clock::duration took) {
  if (!clean) return kFirstTransactionRows;
  if (took < kQuickTransaction) return std::min(rows * 2, kLargestTransactionRows);
  if (took > 2 * kQuickTransaction) return std::max(rows / 2, kFirstTransactionRows);
  return rows;
}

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

  RowInserter inserter(session, table, rows);
  if (!inserter.prepared()) return finish();
  if (!session.connection().setAutoCommit(false)) {
    session.noteConnectFailure();
    return finish();
  }
  std::size_t counted = 0;
  std::size_t transactionRows = kFirstTransactionRows;
  for (std::size_t at = 0; at < rows.size() && !session.ended();) {
    const std::size_t count = std::min(transactionRows, rows.size() - at);
    const auto start = std::chrono::steady_clock::now();
    const std::size_t committed = inserter.writeTransaction(at, count);
    transactionRows =
        nextTransactionRows(transactionRows, committed == count, std::chrono::steady_clock::now() - start);
    at += count;
    counted += committed;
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
