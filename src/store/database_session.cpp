#include "store/database_session.h"

#include <strings.h>

#include <algorithm>
#include <thread>

namespace ardeno {

namespace {

// Between two tries at a lock that the driver reports at once.
constexpr auto kLockRetryPause = std::chrono::milliseconds(200);
// SQLite's result codes for a database another connection holds.
constexpr long kSqliteBusy = 5;
constexpr long kSqliteLocked = 6;
constexpr std::size_t kShortestPasswordWord = 4;

// Where the value after "PWD=" (any case) begins, from `from` on.
std::size_t findPasswordKey(const std::string& text, std::size_t from) {
  for (std::size_t at = from; at + 4 <= text.size(); ++at) {
    if (::strncasecmp(text.c_str() + at, "PWD=", 4) == 0) return at + 4;
  }
  return std::string::npos;
}

}  // namespace

DatabaseSession::DatabaseSession(const std::string& connectionString, int timeoutSeconds,
                                 std::string password, DatabaseWait wait)
    : connection_(connectionString, timeoutSeconds),
      timeoutSeconds_(timeoutSeconds),
      password_(std::move(password)),
      wait_(std::move(wait)) {
  if (!connection_.open()) {
    noteConnectFailure();
    return;
  }
  dbms_ = connection_.dbmsName();
}

void DatabaseSession::noteConnectFailure() {
  keepReason(connection_.handle().diagnostic());
}

void DatabaseSession::keepReason(std::string text) {
  if (text.empty()) return;
  // A driver that repeats the connection string repeats the password with it; a password of a
  // few characters is taken out only there, lest every word holding those letters be cut up.
  for (std::size_t at = findPasswordKey(text, 0); at != std::string::npos; at = findPasswordKey(text, at)) {
    const std::size_t end = std::min(text.find(';', at), text.size());
    text.replace(at, end - at, "***");
    at += 3;
  }
  if (password_.size() >= kShortestPasswordWord) {
    for (auto at = text.find(password_); at != std::string::npos; at = text.find(password_, at + 3))
      text.replace(at, password_.size(), "***");
  }
  lastError_ = std::move(text);
}

bool DatabaseSession::check(SQLRETURN result, const OdbcHandle& handle) {
  if (odbcOk(result)) return true;
  state_ = handle.state();
  native_ = handle.nativeError();
  // The first failure says why; what fails after it (a commit with no transaction left) seldom does.
  if (lastError_.empty()) keepReason(handle.diagnostic());
  return false;
}

bool DatabaseSession::locked() const {
  return dbms_ == "SQLite" && (native_ == kSqliteBusy || native_ == kSqliteLocked);
}

bool DatabaseSession::timedOut() const {
  // HYT00/HYT01: the driver's timeout; HY008: the driver cancelled the statement at it; 57014:
  // PostgreSQL cancelled it at its statement timeout.
  return state_ == "HYT00" || state_ == "HYT01" || state_ == "HY008" || state_ == "57014";
}

bool DatabaseSession::waitForLock() {
  const auto now = std::chrono::steady_clock::now();
  if (!waiting_) {
    waiting_ = true;
    waitStart_ = now;
  }
  const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - waitStart_);
  if (waited.count() >= timeoutSeconds_) {
    lastError_ =
        "the database is locked by another program; gave up after " + std::to_string(waited.count()) + " s";
    return false;
  }
  if (wait_ && !wait_(static_cast<int>(waited.count()))) {
    stoppedByUser_ = true;
    return false;
  }
  std::this_thread::sleep_for(kLockRetryPause);
  return true;
}

bool DatabaseSession::attempt(const std::function<bool()>& step, const std::function<void()>& undo) {
  if (ended_) return false;
  for (;;) {
    state_.clear();
    native_ = 0;
    if (step()) {
      waiting_ = false;
      return true;
    }
    const bool lockedNow = locked();
    if (undo) undo();
    if (lockedNow) {
      if (waitForLock()) continue;
      ended_ = true;
      return false;
    }
    waiting_ = false;
    if (timedOut() || connection_.dead(state_.empty() ? connection_.handle().state() : state_)) ended_ = true;
    return false;
  }
}

}  // namespace ardeno
