/*
 * Wraps ODBC driver-manager handles so that each is freed when its owner goes, reads the first
 * diagnostic record of a handle for messages, and opens a connection from a connection string with
 * no driver dialog. OdbcConnection builds its environment first, sets ODBC 3 on it, and only then
 * allocates the connection handle from it. A failure at either step leaves the connection handle
 * null, so `open_` stays false and the destructor does nothing. sqliteDriverName asks the driver
 * manager for its registered drivers and falls back to a library path.
 */
#include "store/odbc_handles.h"

#include <array>
#include <filesystem>

namespace ardeno {

namespace {

constexpr const char* kSqliteDriver = "SQLite3";

}  // namespace

// A child handle asked for with a null parent is never allocated, so `valid()` is false and the
// destructor frees nothing.
OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  if (type != SQL_HANDLE_ENV && parent == SQL_NULL_HANDLE) return;
  // The handle is set back to null on failure, so `valid()` reports the failure whatever the call
  // left in `handle_`.
  if (!odbcOk(SQLAllocHandle(type, parent, &handle_))) handle_ = SQL_NULL_HANDLE;
}

OdbcHandle::~OdbcHandle() {
  if (valid()) SQLFreeHandle(type_, handle_);
}

std::string OdbcHandle::state() const {
  // Six bytes hold the five-character SQLSTATE and its terminator. The message text is not asked
  // for: a null buffer of length 0.
  std::array<SQLCHAR, 6> state{};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  if (!valid() || !odbcOk(SQLGetDiagRec(type_, handle_, 1, state.data(), &native, nullptr, 0, &length)))
    return {};
  return reinterpret_cast<const char*>(state.data());
}

std::string OdbcHandle::diagnostic() const {
  std::array<SQLCHAR, 6> state{};
  std::array<SQLCHAR, 512> text{};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Only the first record is read, and the driver cuts its message text at 512 bytes.
  if (!valid() || !odbcOk(SQLGetDiagRec(type_, handle_, 1, state.data(), &native, text.data(),
                                        static_cast<SQLSMALLINT>(text.size()), &length)))
    return {};
  return std::string(reinterpret_cast<const char*>(state.data())) + " " +
         reinterpret_cast<const char*>(text.data());
}

long OdbcHandle::nativeError() const {
  std::array<SQLCHAR, 6> state{};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  if (!valid() || !odbcOk(SQLGetDiagRec(type_, handle_, 1, state.data(), &native, nullptr, 0, &length)))
    return 0;
  return native;
}

void OdbcHandle::setQueryTimeout(int seconds) {
  // The attribute takes the number itself in the pointer-sized value, not a pointer to it.
  if (valid())
    SQLSetStmtAttr(handle_, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

// `environment_` is declared before `connection_`, so it is built and set to ODBC 3 before the
// connection's initializer reads it.
OdbcConnection::OdbcConnection(const std::string& connectionString, int loginTimeoutSeconds)
    : environment_(SQL_HANDLE_ENV, SQL_NULL_HANDLE),
      connection_(SQL_HANDLE_DBC,
                  environment_.valid() && odbcOk(SQLSetEnvAttr(environment_.get(), SQL_ATTR_ODBC_VERSION,
                                                               reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
                      ? environment_.get()
                      : SQL_NULL_HANDLE) {
  if (!connection_.valid()) return;
  // Set before connecting so that it applies to the login; its return is not checked.
  SQLSetConnectAttr(connection_.get(), SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
  // The copy is needed because SQLDriverConnect takes a non-const buffer. The completed connection
  // string it writes into `out` is not used.
  std::string text = connectionString;
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  open_ = odbcOk(SQLDriverConnect(connection_.get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                  static_cast<SQLSMALLINT>(text.size()), out, sizeof out, &outLength,
                                  SQL_DRIVER_NOPROMPT));
}

OdbcConnection::~OdbcConnection() {
  if (open_) {
    // Any transaction not yet committed is rolled back before the disconnect.
    SQLEndTran(SQL_HANDLE_DBC, connection_.get(), SQL_ROLLBACK);
    SQLDisconnect(connection_.get());
  }
}

std::string OdbcConnection::dbmsName() const {
  SQLCHAR name[128] = {};
  SQLSMALLINT length = 0;
  if (!odbcOk(SQLGetInfo(connection_.get(), SQL_DBMS_NAME, name, sizeof name, &length))) return {};
  return reinterpret_cast<const char*>(name);
}

bool OdbcConnection::setAutoCommit(bool on) {
  const auto value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
  return odbcOk(
      SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0));
}

bool OdbcConnection::endTransaction(bool commit) {
  return odbcOk(SQLEndTran(SQL_HANDLE_DBC, connection_.get(), commit ? SQL_COMMIT : SQL_ROLLBACK));
}

bool OdbcConnection::dead(const std::string& lastState) const {
  // `rfind(..., 0) == 0` tests for the "08" prefix. An empty state falls through to the driver's
  // attribute, and a failed attribute query counts as alive.
  if (lastState.rfind("08", 0) == 0) return true;
  SQLUINTEGER dead = SQL_CD_FALSE;
  return odbcOk(SQLGetConnectAttr(connection_.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE;
}

std::string sqliteDriverName() {
  // This uses its own environment, freed on return, apart from any connection.
  OdbcHandle environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
  if (environment.valid() && odbcOk(SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION,
                                                  reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
    SQLCHAR description[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The loop ends when SQLDrivers stops succeeding, including once the list runs out. The
    // description must match exactly.
    while (odbcOk(SQLDrivers(environment.get(), direction, description, sizeof description,
                             &descriptionLength, attributes, sizeof attributes, &attributesLength))) {
      if (std::string(reinterpret_cast<const char*>(description)) == kSqliteDriver)
        return std::string("{") + kSqliteDriver + "}";
      direction = SQL_FETCH_NEXT;
    }
  }
  const std::filesystem::path library = std::filesystem::path(ARDENO_ODBC_DRIVER_DIR) / "libsqlite3odbc.so";
  std::error_code error;
  if (std::filesystem::exists(library, error)) return library.string();
  // With neither a registered driver nor the library, the braced name is still returned, so a
  // connection string can be formed.
  return std::string("{") + kSqliteDriver + "}";
}

}  // namespace ardeno
