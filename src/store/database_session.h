#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "store/odbc_handles.h"

namespace ardeno {

inline constexpr const char* kWaitingForDatabase = "waiting for the database, locked by another program";

// Told about once a second while another program holds the database locked, with the seconds
// waited so far; returning false stops the write.
using DatabaseWait = std::function<bool(int secondsWaited)>;

// One connection of the database writer and what its last failure was. Every wait has a limit:
// the login, each statement (the query timeout), and the time a database locked by another
// program is waited for; all three are `timeoutSeconds`.
class DatabaseSession {
 public:
  DatabaseSession(const std::string& connectionString, int timeoutSeconds, std::string password,
                  DatabaseWait wait);

  bool open() const { return connection_.open(); }
  OdbcConnection& connection() { return connection_; }
  const std::string& dbms() const { return dbms_; }
  int timeoutSeconds() const { return timeoutSeconds_; }

  // A statement handle whose statements give up after the timeout.
  void limit(OdbcHandle& statement) const { statement.setQueryTimeout(timeoutSeconds_); }

  // odbcOk(result); a failure is kept, with the diagnostic of `handle`, for attempt() and lastError().
  bool check(SQLRETURN result, const OdbcHandle& handle);

  // Runs `step` until it succeeds. While another program holds the database locked, `undo` runs
  // (it rolls back what the step began), the wait is told and the step is tried again, up to the
  // timeout. False on any other failure, on a stop, or when the wait ran out.
  bool attempt(const std::function<bool()>& step, const std::function<void()>& undo = {});

  // The write cannot go on: the link is gone, a statement or the lock wait timed out, or the user
  // stopped it.
  bool ended() const { return ended_; }
  bool stoppedByUser() const { return stoppedByUser_; }
  // The driver's reason for the first failure, the password never in it.
  const std::string& lastError() const { return lastError_; }
  void noteConnectFailure();
  void forgetFailure() { lastError_.clear(); }

 private:
  bool locked() const;
  bool timedOut() const;
  bool waitForLock();
  void keepReason(std::string text);

  OdbcConnection connection_;
  int timeoutSeconds_;
  std::string password_;
  DatabaseWait wait_;
  std::string dbms_;
  std::string state_;
  long native_ = 0;
  std::string lastError_;
  bool ended_ = false;
  bool stoppedByUser_ = false;
  bool waiting_ = false;
  std::chrono::steady_clock::time_point waitStart_{};
};

}  // namespace ardeno
