/*
 * Implements two commands on the database settings kept in the program folder's ODBC file.
 * runDbConfig either shows the current file or changes its kind, data source, user id and
 * password, checking every field before writing and then showing the result. runDbWrite reads one
 * log file, prepares a database job from it and the settings, and writes its rows. Progress and
 * waits go to stderr, while the table name and the final counts go to stdout.
 */
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "store/database_writer.h"
#include "store/odbc_settings.h"
#include "logdata/log_file.h"

namespace ardeno::cli {

namespace {

const char* kindMeaning(std::uint8_t kind) {
  switch (kind) {
    case kOdbcKindFile:
      return "database file in the data folder";
    case kOdbcKindDataSource:
      return "data source of the driver manager";
    case kOdbcKindDataSourceMars:
      return "data source of the driver manager, Mars_Connection=yes";
    case kOdbcKindOff:
      return "database writing off";
    default:
      // Any kind not listed above, kOdbcKindDefault included, is described as the default
      // database.
      return "default database in the program folder";
  }
}

std::optional<std::uint8_t> parseKind(const std::string& text) {
  if (text == "default") return kOdbcKindDefault;
  if (text == "0") return kOdbcKindFile;
  if (text == "1") return kOdbcKindDataSource;
  if (text == "2") return kOdbcKindDataSourceMars;
  // "111" and "off" both switch writing off; any other word gives nullopt, which the caller
  // refuses with status 2.
  if (text == "111" || text == "off") return kOdbcKindOff;
  return std::nullopt;
}

void show(const OdbcIni& ini, const AppSettings& settings) {
  std::printf("file: %s\n", odbcIniPath(settings.programFolder).c_str());
  std::printf("kind: %d (%s)\n", ini.kind, kindMeaning(ini.kind));
  std::printf("data source: %s\n", ini.dataSource.c_str());
  std::printf("user id: %s\n", ini.userId.c_str());
  std::printf("password: %s\n", ini.password.empty() ? "(empty)" : "(set)");
  // The database line appears only when odbcTarget resolves a target with a database file; the
  // password itself is never printed, only whether it is empty.
  if (const auto target = odbcTarget(ini, settings, "{SQLite3}"); target && !target->databaseFile.empty())
    std::printf("database: %s\n", target->databaseFile.c_str());
}

}  // namespace

int runDbConfig(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const auto kindText = takeOption(args, "--kind", error);
  const auto dataSource = takeOption(args, "--dsn", error);
  const auto userId = takeOption(args, "--user", error);
  const bool passwordFromStdin = takeFlag(args, "--password-stdin");
  // All options and flags are removed before the settings overrides, so the leftover check below
  // sees only unknown arguments.
  if (!error.empty()) return fail(error, 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (!args.empty()) return fail("db-config: unexpected argument '" + args.front() + "'", 2);

  const auto current = readOdbcIni(settings->programFolder);
  const bool change = kindText || dataSource || userId || passwordFromStdin;
  // With no option given, the command only shows the file, failing when none can be read.
  if (!change) {
    if (!current) return fail(kNoOdbc);
    show(*current, *settings);
    return 0;
  }
  // Fields not given on the command line keep their value from the file, or from a default OdbcIni
  // when there is none.
  OdbcIni ini = current.value_or(OdbcIni{});
  if (kindText) {
    const auto kind = parseKind(*kindText);
    if (!kind) return fail("db-config: --kind takes 0, 1, 2, 111 (off) or default", 2);
    ini.kind = *kind;
  }
  if (dataSource) ini.dataSource = *dataSource;
  if (userId) ini.userId = *userId;
  if (passwordFromStdin) {
    // Read from standard input so that the password shows in no process list or shell history.
    std::string line;
    std::getline(std::cin, line);
    // A trailing carriage return, as left by a CRLF line, is not kept in the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ini.password = line;
  }
  // The fields are checked after all edits, so nothing is written when any one of them is too
  // long.
  for (const std::string* field : {&ini.dataSource, &ini.userId, &ini.password})
    if (!validOdbcField(*field))
      return fail("db-config: data source, user id and password hold 16 characters at most", 2);
  if (const std::string failed = writeOdbcIni(settings->programFolder, ini); !failed.empty())
    return fail("db-config: " + failed);
  show(ini, *settings);
  return 0;
}

int runDbWrite(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return fail("usage: db-write FILE.ardx", 2);

  auto data = std::make_unique<LogDataSet>();
  const LogFileResult read = readLogFile(*data, *settings, args[0]);
  if (!read.ok()) return fail(read.message);
  const auto job = prepareDatabaseJob(*data, *settings);
  if (!job) return fail(kNoOdbc);
  std::printf("table: %s\n", job->table.c_str());
  // Flushed so that the table line appears before any progress written to stderr.
  std::fflush(stdout);
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  int reportedWait = -1;
  const DatabaseWriteResult result = writeDatabaseRows(
      *job,
      [terminal](std::size_t inTable, std::size_t total) {
        // The "\r" rewrites one progress line in place, so it is printed only when stderr is a
        // terminal.
        if (terminal) std::fprintf(stderr, "\rrows in the table: %zu of %zu", inTable, total);
        return true;
      },
      [&reportedWait](int waited) {
        // A script sees the wait too: a line when it starts and one every ten seconds.
        if (reportedWait < 0 || waited >= reportedWait + 10) {
          std::fprintf(stderr, "%s (%d s)\n", kWaitingForDatabase, waited);
          reportedWait = waited;
        }
        return true;
      });
  // Ends the rewritten progress line so that the result starts on a line of its own.
  if (terminal && result.connected) std::fprintf(stderr, "\n");
  const std::string message = databaseWriteMessage(result);
  if (!result.connected) return fail(message);
  std::printf("written: %zu of %zu\n%s\n", result.written, result.total, message.c_str());
  // Rows already in the table count as done: the exit status is 0 only when written plus
  // already-there rows reach the total.
  return result.written + result.alreadyThere == result.total ? 0 : 1;
}

}  // namespace ardeno::cli
