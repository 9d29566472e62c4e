#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "logdata/app_settings.h"

namespace ardeno {

// ODBC.INI in the program folder: how the database writer reaches its data source. A file of
// bytes; the first 128 are read:
//   0       connection kind (kOdbcKind*, 'o' = writing off, any other value: the default database)
//   1..16   data source name, 17..32 user id, 33..48 password: each up to 16 characters, ending at
//           the first zero byte (a full field has none)
//   49..127 not used
inline constexpr std::size_t kOdbcIniSize = 128;
inline constexpr std::size_t kOdbcFieldWidth = 16;
inline constexpr const char* kOdbcIniName = "ODBC.INI";

inline constexpr std::uint8_t kOdbcKindFile = 0;        // database file in the data folder
inline constexpr std::uint8_t kOdbcKindDataSource = 1;  // a data source of the driver manager
inline constexpr std::uint8_t kOdbcKindDataSourceMars = 2;
inline constexpr std::uint8_t kOdbcKindOff = 111;
inline constexpr std::uint8_t kOdbcKindDefault = 255;  // what a new ODBC.INI holds

// The embedded database: an SQLite file named after the data source the program always used.
inline constexpr const char* kEmbeddedDatabaseFile = "rivulet8.sqlite";

using OdbcIniRecord = std::array<std::uint8_t, kOdbcIniSize>;

struct OdbcIni {
  std::uint8_t kind = kOdbcKindDefault;
  std::string dataSource;
  std::string userId;
  std::string password;
};

OdbcIni decodeOdbcIni(const OdbcIniRecord& record);
// Fields longer than 16 characters cannot be stored; encode cuts them, validOdbcField tells.
OdbcIniRecord encodeOdbcIni(const OdbcIni& settings);
bool validOdbcField(const std::string& text);

std::string odbcIniPath(const std::string& programFolder);
// Nothing when the file is missing, unreadable or shorter than 128 bytes.
std::optional<OdbcIni> readOdbcIni(const std::string& programFolder);
// Writes the whole file, readable by its owner only (it holds a password), in place of the
// earlier one only once it is complete. Empty on success, else what failed.
std::string writeOdbcIni(const std::string& programFolder, const OdbcIni& settings);
// At first start: writes the default kind when there is no ODBC.INI yet. False only when a
// missing file could not be written.
bool ensureOdbcIni(const std::string& programFolder);

// What the writer hands the driver manager: the connection string of the kind, and for the
// embedded kinds the database file (its folder is created when missing).
struct OdbcTarget {
  std::string connectionString;
  std::string databaseFile;  // empty for data sources of the driver manager
  std::string password;      // kept out of every message shown
};

// `sqliteDriver` is how the SQLite ODBC driver is named in a connection string (a registered name
// in braces or a library path). Nothing for kind 111, nor for a data-source kind that names no
// data source.
std::optional<OdbcTarget> odbcTarget(const OdbcIni& settings, const AppSettings& app,
                                     const std::string& sqliteDriver);

// A connection-string value as the driver manager takes it: braced when it holds a character
// that would end or open an attribute.
std::string connectionValue(const std::string& value);

}  // namespace ardeno
