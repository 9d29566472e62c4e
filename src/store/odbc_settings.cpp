/*
 * Converts the fixed-size ODBC.INI record to and from its fields, reads and writes that file in
 * the program folder, and turns the settings into what the database writer hands the driver
 * manager. readOdbcIni rejects a short file before decoding, so decoding picks each field out of a
 * full record. odbcTarget chooses by the kind byte: writing off gives nothing, and the file kind
 * and any unknown byte give an embedded SQLite file. The data-source kinds give a DSN string.
 * Every value taken from settings goes through connectionValue, so it cannot add attributes of its
 * own.
 */
#include "store/odbc_settings.h"

#include <algorithm>
#include <filesystem>

#include "logdata/atomic_file.h"
#include "logdata/settings_file.h"

namespace ardeno {

namespace {

// The slots start at 1, 17 and 33, each 16 bytes wide, so they never overlap and end before byte
// 49.
constexpr std::size_t kKindOffset = 0;
constexpr std::size_t kDataSourceOffset = 1;
constexpr std::size_t kUserIdOffset = 17;
constexpr std::size_t kPasswordOffset = 33;

// The search for a zero stops after 16 bytes. For example, "abc" followed by a zero gives "abc",
// and a full slot gives all 16 characters.
std::string fieldAt(const OdbcIniRecord& record, std::size_t offset) {
  const auto begin = record.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto end = std::find(begin, begin + kOdbcFieldWidth, 0);
  return std::string(begin, end);
}

void putField(OdbcIniRecord& record, std::size_t offset, const std::string& text) {
  // Text longer than 16 characters is cut. Shorter text leaves the rest of the slot as it was,
  // which encodeOdbcIni has zeroed.
  std::copy_n(text.begin(), std::min(text.size(), kOdbcFieldWidth), record.begin() + offset);
}

std::string withSlash(std::string folder) {
  // An empty folder becomes "/", so odbcIniPath("") is "/ODBC.INI".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The SQLite driver waits for a locked file for its Timeout in each statement (100 s unless told);
// one second lets the writer wait in steps it reports and can stop.
std::string embeddedConnection(const std::string& driver, const std::string& file, const std::string& user,
                               const std::string& password) {
  return "DRIVER=" + driver + ";Database=" + connectionValue(file) + ";Timeout=1000;UID=" + connectionValue(user) +
         ";PWD=" + connectionValue(password);
}

}  // namespace

OdbcIni decodeOdbcIni(const OdbcIniRecord& record) {
  // The kind byte is kept as it is, unknown values included; odbcTarget decides what they mean.
  return {record[kKindOffset], fieldAt(record, kDataSourceOffset), fieldAt(record, kUserIdOffset),
          fieldAt(record, kPasswordOffset)};
}

OdbcIniRecord encodeOdbcIni(const OdbcIni& settings) {
  // Zeroing first ends every short field with a zero byte and leaves bytes 49..127 zero.
  OdbcIniRecord record{};
  record[kKindOffset] = settings.kind;
  putField(record, kDataSourceOffset, settings.dataSource);
  putField(record, kUserIdOffset, settings.userId);
  putField(record, kPasswordOffset, settings.password);
  return record;
}

bool validOdbcField(const std::string& text) {
  // A zero byte inside the text would end the field early when it is read back.
  return text.size() <= kOdbcFieldWidth && text.find('\0') == std::string::npos;
}

std::string odbcIniPath(const std::string& programFolder) {
  return withSlash(programFolder) + kOdbcIniName;
}

std::optional<OdbcIni> readOdbcIni(const std::string& programFolder) {
  const auto bytes = readSettingsFile(odbcIniPath(programFolder), kOdbcIniSize);
  // A file shorter than 128 bytes gives nothing rather than a record with zeroed slots.
  if (!bytes || bytes->size() < kOdbcIniSize) return std::nullopt;
  OdbcIniRecord record{};
  std::copy(bytes->begin(), bytes->end(), record.begin());
  return decodeOdbcIni(record);
}

std::string writeOdbcIni(const std::string& programFolder, const OdbcIni& settings) {
  std::error_code error;
  // The error is ignored; a folder that still cannot be made shows up as the atomic write failing.
  std::filesystem::create_directories(programFolder, error);
  const OdbcIniRecord record = encodeOdbcIni(settings);
  return writeFileAtomically(odbcIniPath(programFolder),
                             std::string_view(reinterpret_cast<const char*>(record.data()), record.size()),
                             AtomicFile::Access::ownerOnly);
}

bool ensureOdbcIni(const std::string& programFolder) {
  std::error_code error;
  // An existing file is kept whatever it holds. If the check itself fails, the file counts as
  // missing and a default is written.
  if (std::filesystem::exists(odbcIniPath(programFolder), error)) return true;
  return writeOdbcIni(programFolder, OdbcIni{}).empty();
}

std::string connectionValue(const std::string& value) {
  // For example, "pw" stays "pw", "a;b" becomes "{a;b}", and "x}y" becomes "{x}}y}", since a
  // closing brace inside braces is doubled. Empty text stays empty.
  const bool plain = value.find_first_of(";{}=") == std::string::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain) return value;
  std::string braced = "{";
  for (char c : value) {
    braced += c;
    if (c == '}') braced += '}';
  }
  return braced + "}";
}

std::optional<OdbcTarget> odbcTarget(const OdbcIni& settings, const AppSettings& app,
                                     const std::string& sqliteDriver) {
  switch (settings.kind) {
    case kOdbcKindOff:
      return std::nullopt;
    case kOdbcKindFile: {
      const std::string file = withSlash(app.dataFolder) + kEmbeddedDatabaseFile;
      return OdbcTarget{embeddedConnection(sqliteDriver, file, settings.userId, settings.password), file,
                        settings.password};
    }
    case kOdbcKindDataSource:
    case kOdbcKindDataSourceMars: {
      // "DSN=" with no name makes the driver manager pick a default source, and a file driver then
      // makes a database named after the rest of the connection string, password included.
      if (settings.dataSource.find_first_not_of(' ') == std::string::npos) return std::nullopt;
      std::string text = "DSN=" + connectionValue(settings.dataSource) +
                         ";UID=" + connectionValue(settings.userId) +
                         ";PWD=" + connectionValue(settings.password);
      // Only kind 2 adds the Mars attribute; kind 1 has the same string without it.
      if (settings.kind == kOdbcKindDataSourceMars) text += ";Mars_Connection=yes";
      return OdbcTarget{text, {}, settings.password};
    }
    default: {
      // Every other byte, kOdbcKindDefault among them, uses the program folder and the
      // application's default user and password, not those of the file.
      const std::string file = withSlash(app.programFolder) + kEmbeddedDatabaseFile;
      return OdbcTarget{
          embeddedConnection(sqliteDriver, file, app.databaseUserDefault, app.databasePasswordDefault), file,
          app.databasePasswordDefault};
    }
  }
}

}  // namespace ardeno
