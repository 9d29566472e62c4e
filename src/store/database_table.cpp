/*
 * Finds or makes the SQL table that holds a log's samples and reads back the time stamps it
 * already holds. Each statement runs on its own statement handle, limited to the session's
 * timeout, and goes through DatabaseSession::attempt. A database locked by another program is
 * therefore waited for and retried, and any failure is kept in the session. openDatabaseTable
 * settles whether a DatabaseTable carries quoted or unquoted names, and storedTimes then uses
 * those names.
 */
#include "store/database_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ardeno {

namespace {

constexpr const char* kTimeColumn = "LOGS_TIME";
constexpr const char* kChannelOneColumn = "LOGS_CHONE";
constexpr const char* kChannelTwoColumn = "LOGS_CHTWO";
// Width of "YYYY-MM-DD hh:mm:ss". It is the column size of both bound stamps and the most
// characters kept from each stamp read back.
constexpr SQLULEN kTimeWidth = 19;

DatabaseTable quotedTable(const std::string& name) {
  return {quotedName(name), quotedName(kTimeColumn), quotedName(kChannelOneColumn),
          quotedName(kChannelTwoColumn)};
}

DatabaseTable unquotedTable(const std::string& name) {
  return {name, kTimeColumn, kChannelOneColumn, kChannelTwoColumn};
}

// No undo is passed, so a lock failure is simply retried. Any failure leaves its reason in the
// session.
bool execute(DatabaseSession& session, std::string sql) {
  OdbcHandle statement(SQL_HANDLE_STMT, session.connection().handle().get());
  session.limit(statement);
  return session.attempt([&] {
    return session.check(SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(sql.data()),
                                       static_cast<SQLINTEGER>(sql.size())),
                         statement);
  });
}

bool exists(DatabaseSession& session, const DatabaseTable& table) {
  // The WHERE 1 = 0 clause returns no rows, so success only shows that the table exists under this
  // form of its name. A missing table leaves a failure in the session.
  return execute(session, "SELECT * FROM " + table.table + " WHERE 1 = 0");
}

}  // namespace

std::string quotedName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    // For example, a"b becomes "a""b".
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

bool openDatabaseTable(DatabaseSession& session, const std::string& name, DatabaseTable& table) {
  table = quotedTable(name);
  bool found = exists(session, table);
  // The unquoted probe runs only when the first one did not end the session. A session ended by
  // either probe returns false before any CREATE is tried.
  if (!found && !session.ended() && exists(session, unquotedTable(name))) {
    table = unquotedTable(name);
    found = true;
  }
  if (session.ended()) return false;
  if (found) {
    session.forgetFailure();  // the probe that found no table was no failure of the write
    return true;
  }
  // SQLite keeps a REAL as written; a NUMERIC column there would turn 20.0 into the integer 20.
  const char* valueType = session.dbms() == "SQLite" ? "REAL" : "NUMERIC(10,1)";
  const bool made = execute(session, "CREATE TABLE " + table.table + " (" + table.time +
                              " VARCHAR(19) NOT NULL UNIQUE, " + table.channelOne + " " + valueType + ", " +
                              table.channelTwo + " " + valueType + ")");
  if (made) session.forgetFailure();  // the probes that found no table were no failure of the write
  return made;
}

bool storedTimes(DatabaseSession& session, const DatabaseTable& table, const std::string& first,
                 const std::string& last, std::unordered_set<std::string>& times) {
  OdbcHandle statement(SQL_HANDLE_STMT, session.connection().handle().get());
  session.limit(statement);
  std::string sql = "SELECT " + table.time + " FROM " + table.table + " WHERE " + table.time + " >= ? AND " +
                    table.time + " <= ?";
  std::string low = first;
  std::string high = last;
  SQLLEN lowLength = static_cast<SQLLEN>(low.size());
  SQLLEN highLength = static_cast<SQLLEN>(high.size());
  std::array<char, 64> value{};
  SQLLEN valueLength = 0;
  const auto read = [&] {
    // The set is cleared on each try, so a retry after a lock starts from an empty set rather than
    // adding to a partial read.
    times.clear();
    if (!session.check(SQLPrepare(statement.get(), reinterpret_cast<SQLCHAR*>(sql.data()),
                                  static_cast<SQLINTEGER>(sql.size())),
                       statement) ||
        !session.check(
            SQLBindParameter(statement.get(), 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, kTimeWidth, 0,
                             low.data(), static_cast<SQLLEN>(low.size()), &lowLength),
            statement) ||
        !session.check(
            SQLBindParameter(statement.get(), 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, kTimeWidth, 0,
                             high.data(), static_cast<SQLLEN>(high.size()), &highLength),
            statement) ||
        !session.check(SQLExecute(statement.get()), statement) ||
        !session.check(SQLBindCol(statement.get(), 1, SQL_C_CHAR, value.data(), value.size(), &valueLength),
                       statement))
      return false;
    SQLRETURN fetched = SQL_SUCCESS;
    while (odbcOk(fetched = SQLFetch(statement.get()))) {
      // A column of another type may carry fractions of a second; the stamp is its first 19 characters.
      if (valueLength > 0)
        times.emplace(value.data(), std::min<std::size_t>(std::strlen(value.data()), kTimeWidth));
    }
    // The cursor is closed before returning, so a retry can prepare the statement again on the
    // same handle.
    SQLCloseCursor(statement.get());
    // SQL_NO_DATA is the normal end of the rows. Any other result that stops the loop is checked,
    // and kept, as a failure.
    return fetched == SQL_NO_DATA || session.check(fetched, statement);
  };
  return session.attempt(read);
}

}  // namespace ardeno
