#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

namespace ardeno {

// One ODBC handle of the driver manager, freed when it goes.
class OdbcHandle {
 public:
  OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
  ~OdbcHandle();
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;

  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }
  bool valid() const { return handle_ != SQL_NULL_HANDLE; }
  // SQLSTATE of the first diagnostic record of the last call, "" when there is none.
  std::string state() const;
  std::string diagnostic() const;  // state and message text, for the trace of failures
  // The driver's own error number of that record (SQLite's result code), 0 when there is none.
  long nativeError() const;
  // Each statement of this handle gives up after `seconds` (the driver's query timeout).
  void setQueryTimeout(int seconds);

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// An environment (ODBC 3) and a connection opened with a connection string, without any driver
// dialog. `open` is false when the driver manager, the driver or the data source refused.
class OdbcConnection {
 public:
  // The driver gives up a login that takes longer than `loginTimeoutSeconds`.
  OdbcConnection(const std::string& connectionString, int loginTimeoutSeconds);
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  bool open() const { return open_; }
  const OdbcHandle& handle() const { return connection_; }
  std::string dbmsName() const;
  bool setAutoCommit(bool on);
  bool endTransaction(bool commit);
  // The link to the server is gone (its SQLSTATE class is 08, or the driver says so).
  bool dead(const std::string& lastState) const;

 private:
  OdbcHandle environment_;
  OdbcHandle connection_;
  bool open_ = false;
};

// How a connection string names the SQLite ODBC driver: "{SQLite3}" when the driver manager has it
// registered, else the driver library where Debian installs it.
std::string sqliteDriverName();

inline bool odbcOk(SQLRETURN result) {
  return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

}  // namespace ardeno
