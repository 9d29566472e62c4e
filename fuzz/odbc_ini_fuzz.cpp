#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "store/odbc_settings.h"
#include "logdata/app_settings.h"

// Reads arbitrary ODBC.INI files and checks the connection string built from them: whatever the
// stored data source, user and password hold, the driver manager must see exactly the attributes
// the writer meant, with the stored texts as their values.
namespace {

const std::string& scratchFolder() {
  static const std::string folder = ardeno::fuzz::makeScratchFolder("ardeno-odbc-fuzz");
  return folder;
}

// Splits a connection string as the driver manager does: "key=value" pairs ended by ';', a value
// in braces may hold any character, "}}" standing for one '}'.
std::optional<std::map<std::string, std::string>> attributes(const std::string& text) {
  std::map<std::string, std::string> result;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto eq = text.find('=', i);
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = text.substr(i, eq - i);
    std::string value;
    i = eq + 1;
    if (i < text.size() && text[i] == '{') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '}') {
          if (i + 1 < text.size() && text[i + 1] == '}') {
            value += '}';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += text[i];
      }
      if (i < text.size() && text[i] != ';') return std::nullopt;
    } else {
      const auto end = std::min(text.find(';', i), text.size());
      value = text.substr(i, end - i);
      i = end;
    }
    if (!result.emplace(key, value).second) return std::nullopt;
    if (i < text.size()) ++i;
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string& folder = scratchFolder();
  {
    std::ofstream out(ardeno::odbcIniPath(folder), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  }
  const std::optional<ardeno::OdbcIni> ini = ardeno::readOdbcIni(folder);
  if (size < ardeno::kOdbcIniSize) {
    if (ini) std::abort();
    return 0;
  }
  if (!ini) std::abort();
  if (!ardeno::validOdbcField(ini->dataSource) || !ardeno::validOdbcField(ini->userId) ||
      !ardeno::validOdbcField(ini->password))
    std::abort();
  if (ardeno::decodeOdbcIni(ardeno::encodeOdbcIni(*ini)).password != ini->password) std::abort();

  ardeno::AppSettings app;
  app.programFolder = folder;
  app.dataFolder = folder;
  const auto target = ardeno::odbcTarget(*ini, app, "{SQLite3}");
  const bool dataSourceKind =
      ini->kind == ardeno::kOdbcKindDataSource || ini->kind == ardeno::kOdbcKindDataSourceMars;
  // A data-source kind that names no data source has nothing to connect to.
  const bool unnamedSource = dataSourceKind && ini->dataSource.find_first_not_of(' ') == std::string::npos;
  if (ini->kind == ardeno::kOdbcKindOff || unnamedSource) {
    if (target) std::abort();
    return 0;
  }
  if (!target) std::abort();
  const auto parsed = attributes(target->connectionString);
  if (!parsed) std::abort();
  if (dataSourceKind && parsed->at("DSN") != ini->dataSource) std::abort();
  if ((dataSourceKind || ini->kind == ardeno::kOdbcKindFile) &&
      (parsed->at("UID") != ini->userId || parsed->at("PWD") != ini->password))
    std::abort();
  if (!dataSourceKind && parsed->at("Database") != target->databaseFile) std::abort();
  return 0;
}
