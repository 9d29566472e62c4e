#include "odbc_environment.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "postgres_server.h"

namespace ardeno::test_support {

namespace {

// Set up before any test runs (the driver manager remembers where its files are once it has looked).
struct Setup {
  std::string folder;
  Setup() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ardeno-odbc-XXXXXX").string();
    folder = std::string(::mkdtemp(pattern.data())) + "/";
    std::ofstream(folder + "odbcinst.ini") << "";
    std::ofstream(folder + "odbc.ini")
        << PostgresServer::odbcIniSection(OdbcEnvironment::kPostgresDataSource, folder + "pg");
    ::setenv("ODBCSYSINI", folder.c_str(), 1);
    ::setenv("ODBCINI", (folder + "odbc.ini").c_str(), 1);
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

const bool kReady = !setup().folder.empty();

}  // namespace

const std::string& OdbcEnvironment::folder() {
  return setup().folder;
}

}  // namespace ardeno::test_support
