#pragma once

#include <string>

namespace ardeno::test_support {

// The driver manager of this test program reads its configuration from a temporary folder, never
// from /etc or the user's home: ODBCSYSINI names the folder (an odbcinst.ini without drivers, so
// the SQLite driver is found by its library path) and ODBCINI its odbc.ini, which defines the data
// source "ardenopg" for the PostgreSQL server the tests start in postgresFolder().
struct OdbcEnvironment {
  static const std::string& folder();
  static std::string postgresFolder() { return folder() + "pg"; }
  static constexpr const char* kPostgresDataSource = "ardenopg";
};

}  // namespace ardeno::test_support
