#pragma once

#include <string>
#include <unordered_set>

#include "store/database_session.h"

namespace ardeno {

// The names of a log's table and its columns as they go into SQL. A new table is made with quoted
// names, so that a database that folds unquoted names (PostgreSQL: logs_a123) keeps "logs_A123" as
// it is, and with a unique key on the time column. A table an earlier version made with unquoted
// names is written as it was made.
struct DatabaseTable {
  std::string table;
  std::string time;
  std::string channelOne;
  std::string channelTwo;
};

// A name in double quotes, quotes inside doubled.
std::string quotedName(const std::string& name);

// Finds the table `name` (quoted first, then as an earlier version named it) or makes it.
// False, with the reason in the session, when neither worked.
bool openDatabaseTable(DatabaseSession& session, const std::string& name, DatabaseTable& table);

// The time stamps ("YYYY-MM-DD hh:mm:ss") the table holds from `first` to `last`. False, with the
// reason in the session, when the table could not be read.
bool storedTimes(DatabaseSession& session, const DatabaseTable& table, const std::string& first,
                 const std::string& last, std::unordered_set<std::string>& times);

}  // namespace ardeno
