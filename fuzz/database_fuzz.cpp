#include <algorithm>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_log_samples.h"
#include "fuzz_support.h"
#include "store/database_writer.h"
#include "store/odbc_handles.h"
#include "store/odbc_settings.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "odbc_leaks.h"

// Writes a log built from the input through the unixODBC driver manager and the SQLite ODBC
// driver into database files in a scratch folder. The input chooses the ODBC.INI (connection
// kind, data source, user, password; the one data source defined is "fuzzdsn"), the serial number
// that names the table, the channels and the samples (stamps of any 14 bytes, values of any float
// bit pattern). The driver manager reads only the scratch folder's configuration, never /etc or
// the user's home.
namespace {

using namespace ardeno;
using fuzz::Input;

constexpr std::uint32_t kMaxFuzzSamples = 200;
constexpr const char* kDataSource = "fuzzdsn";

const std::string& scratchFolder() {
  static const std::string folder = fuzz::makeScratchFolder("ardeno-database-fuzz");
  return folder;
}

std::string odbcFolder() {
  return scratchFolder() + "odbc/";
}

// The SQLite driver as odbc.ini names it: a library path, or a registered name without braces.
std::string driverOf(std::string connectionName) {
  if (connectionName.size() >= 2 && connectionName.front() == '{' && connectionName.back() == '}')
    return connectionName.substr(1, connectionName.size() - 2);
  return connectionName;
}

std::uint8_t kindOf(std::uint8_t byte) {
  constexpr std::uint8_t kKinds[] = {kOdbcKindFile, kOdbcKindDataSource, kOdbcKindDataSourceMars, kOdbcKindOff,
                                     kOdbcKindDefault};
  return byte < 0xF0 ? kKinds[byte % std::size(kKinds)] : byte;
}

void buildLog(Input& in, LogDataSet& data) {
  const std::string serial = in.text(data.serialNumber.size() - 1);
  data.serialNumber.fill(0);
  std::memcpy(data.serialNumber.data(), serial.data(), serial.size());
  data.channelCount = 1 + in.byte() % kMaxChannels;
  data.shownChannelCount = data.channelCount;
  fuzz::readFuzzSamples(in, data, kMaxFuzzSamples);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The driver manager remembers where its files are once it has looked: set up before any run.
  std::filesystem::create_directories(odbcFolder());
  std::ofstream(odbcFolder() + "odbcinst.ini") << "";
  std::ofstream(odbcFolder() + "odbc.ini") << "[" << kDataSource << "]\nDriver=" << driverOf(sqliteDriverName())
                                            << "\nDatabase=" << scratchFolder() << "dsn.sqlite\n";
  ::setenv("ODBCSYSINI", odbcFolder().c_str(), 1);
  ::setenv("ODBCINI", (odbcFolder() + "odbc.ini").c_str(), 1);
  fuzz::keepOdbcLibrariesLoaded();
  if (::chdir(scratchFolder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Input in({bytes, size});
  OdbcIni ini;
  ini.kind = kindOf(in.byte());
  ini.dataSource = in.text(kOdbcFieldWidth);
  ini.userId = in.text(kOdbcFieldWidth);
  ini.password = in.text(kOdbcFieldWidth);

  AppSettings settings;
  settings.programFolder = scratchFolder() + "program/";
  settings.dataFolder = scratchFolder() + "data/";
  std::filesystem::create_directories(settings.programFolder);
  if (!writeOdbcIni(settings.programFolder, ini).empty()) std::abort();

  // Kept storage for the log, copied over from a pristine one: allocating its sample arrays anew
  // would take most of the run.
  static const auto pristine = std::make_unique<const LogDataSet>();
  static const auto data = std::make_unique<LogDataSet>();
  *data = *pristine;
  buildLog(in, *data);

  const auto job = prepareDatabaseJob(*data, settings);
  if (job) {
    const DatabaseWriteResult result = writeDatabaseRows(*job, [](std::size_t written, std::size_t total) {
      if (written > total) std::abort();
      return true;
    });
    if (result.written > result.total) std::abort();
    databaseWriteMessage(result);
  }
  // Every run starts from empty databases. An empty data source name makes the SQLite driver
  // create a database file named after the connection string in the working folder, which is
  // the scratch folder, so that goes too.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), error))
    if (entry.path().filename() != "odbc") std::filesystem::remove_all(entry.path(), error);
  return 0;
}
