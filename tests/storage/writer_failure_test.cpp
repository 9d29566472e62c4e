// Every file the program writes, written onto a disk that is full or read-only: the user is told
// (never "Success"), the earlier file keeps its bytes and no temporary file stays behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "../database/database_fixtures.h"
#include "../database/odbc_environment.h"
#include "../database/postgres_server.h"
#include "../logdata/test_files.h"
#include "display/bmp_file.h"
#include "display/export/csv_export.h"
#include "display/export/export_job.h"
#include "display/export/office_convert.h"
#include "families/common/log_saving.h"
#include "store/database_writer.h"
#include "store/odbc_settings.h"
#include "logdata/log_file.h"
#include "logdata/settings_file.h"
#include "sim/recording_host.h"
#include "small_disk.h"

namespace ardeno {
namespace {

using test_support::DiskTrouble;
using test_support::WriterOutcome;

// Built once, on first use, with 40 rows under the serial "1234567890"; every writer reads these
// same rows, and the fixed database text below rests on this 40.
const std::unique_ptr<LogDataSet>& sampleLog() {
  static const std::unique_ptr<LogDataSet> log = test_support::makeLog("1234567890", 40);
  return log;
}

// Passes the disk's folder, with a trailing slash, as both folder arguments, so every file a
// writer places through the settings lands on the small disk.
AppSettings settingsIn(const std::string& folder) {
  return test_support::settingsIn(folder + "/", folder + "/");
}

// What the system says about the trouble, as the atomic writer passes it on.
std::string systemReason(DiskTrouble trouble) {
  // ENOSPC stands for a full disk and EROFS for a read-only one, so each trouble has its own
  // expected text.
  return std::strerror(trouble == DiskTrouble::full ? ENOSPC : EROFS);
}

// An empty error string means success, so reportedSuccess is true only when no error came back,
// and the error itself is what the user is shown.
WriterOutcome fromError(const std::string& error) {
  return {error.empty(), error};
}

// Message and detail are joined by a newline so that a search for the system's reason finds it in
// either part.
WriterOutcome fromExport(const ExportResult& result) {
  return {result.ok, result.message + "\n" + result.detail};
}

// One row of the table the first test walks: how to call one writer against a folder, which
// earlier file it must leave as it was, and what the user must read.
struct Writer {
  const char* name;
  const char* target;  // the earlier file, below the disk's folder
  std::function<WriterOutcome(const std::string& folder)> write;
  // Text the user must see beside the failure; by default the system's reason.
  std::function<std::string(DiskTrouble)> expectedText = systemReason;
  // When set, prepare replaces the default of writing one text file at target.
  std::function<std::string(const std::string& folder)> prepare = {};  // empty or what went wrong
  // Rows marked this way are passed over when no office program is found.
  bool needsOffice = false;
};

// Built once and kept static; every row is run against both kinds of trouble.
const std::vector<Writer>& writers() {
  static const std::vector<Writer> table = {
      {"log file", "Logfiles/1234567890_20260314_2359.ardx",
       [](const std::string& folder) {
         const LogFileResult result =
             writeLogFile(*sampleLog(), folder + "/Logfiles/1234567890_20260314_2359.ardx");
         return WriterOutcome{result.ok(), result.message};
       }},
      // What the user reads after a download that could not be saved.
      {"downloaded log", "Logfiles/1234567890_20260314_2359.ardx",
       [](const std::string& folder) {
         // The save gets its own copy of the sample rather than the shared static log.
         auto data = std::make_unique<LogDataSet>(*sampleLog());
         const AppSettings settings = settingsIn(folder);
         // The recording host collects the dialog texts, which are joined line by line into what
         // the user was shown; the progress text is not checked.
         sim::RecordingHost host;
         std::string progressText;
         const bool saved = saveDownloadedLog({*data, settings, host, progressText});
         std::string shown;
         for (const std::string& text : host.dialogTexts) shown += text + "\n";
         return WriterOutcome{saved, shown};
       }},
      {"converted log kept beside an earlier one", "Logfiles/1234567890_20260314_2359_C.ardx",
       [](const std::string& folder) {
         std::string savedPath;
         const LogFileResult result =
             saveLogFileBeside(*sampleLog(), folder + "/Logfiles/1234567890_20260314_2359_C.ardx", savedPath);
         return WriterOutcome{result.ok(), result.message};
       }},
      {"ardeno.ini", "ardeno.ini",
       [](const std::string& folder) { return fromError(saveSettings(settingsIn(folder))); }},
      {"config.ini", "config.ini",
       [](const std::string& folder) {
         AppSettings settings = settingsIn(folder);
         settings.showOffset = 0;
         return fromError(saveShowOffset(settings));
       }},
      {"ODBC.INI", "ODBC.INI",
       [](const std::string& folder) {
         return fromError(writeOdbcIni(folder + "/", {kOdbcKindDataSource, "plant", "logger", "secret"}));
       }},
      {"CSV", "log.csv",
       [](const std::string& folder) {
         const CsvResult result = writeCsvFile(folder + "/log.csv", *sampleLog(), false);
         return WriterOutcome{result.ok, result.message + "\n" + result.detail};
       }},
      {"PDF report", "report.pdf",
       [](const std::string& folder) {
         return fromExport(writeExport(ExportKind::Pdf, folder + "/report.pdf", *sampleLog(), {}, {}));
       }},
      {"workbook", "log.xlsx",
       [](const std::string& folder) {
         return fromExport(writeExport(ExportKind::Xlsx, folder + "/log.xlsx", *sampleLog(), {}, {}));
       }},
      {"legacy workbook",
       "log.xls",
       [](const std::string& folder) {
         // This is the only row with needsOffice set, so the default reason and an empty prepare
         // are spelled out to reach that last field.
         return fromExport(writeExport(ExportKind::Xls, folder + "/log.xls", *sampleLog(), {}, {}));
       },
       systemReason,
       {},
       true},
      {"bitmap", "chart.bmp",
       [](const std::string& folder) {
         const std::uint32_t pixels[3 * 2] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0x808080};
         return fromError(writeBmp16(folder + "/chart.bmp", 3, 2, pixels, 3));
       }},
      // The database is appended to, never replaced: a failed write rolls back, and the user learns
      // how many rows did not reach it.
      {"SQLite database", kEmbeddedDatabaseFile,
       [](const std::string& folder) {
         // Success needs both a connection and every row written; on failure the shown text is the
         // message, then the driver's last error on the next line.
         const DatabaseWriteResult result = test_support::writeLog(*sampleLog(), settingsIn(folder));
         return WriterOutcome{result.connected && result.written == result.total,
                              databaseWriteMessage(result) + "\n" + result.lastError};
       },
       [](DiskTrouble) {
         // Only this prefix is checked, since the driver's own words follow it; its numbers tie to
         // the 40 sample rows and the 3 rows prepare stores first.
         return std::string(
             "0 of 40 rows written, 3 rows already in the table, 37 not written.\nThe database said: ");
       },
       [](const std::string& folder) {
         // Instead of a placeholder file, the database row writes a file-kind ODBC.INI and stores
         // 3 rows, so the database file itself is the earlier file whose bytes must survive.
         if (std::string failed = writeOdbcIni(folder + "/", {kOdbcKindFile, "", "", ""}); !failed.empty())
           return failed;
         const DatabaseWriteResult first =
             test_support::writeLog(*test_support::makeLog("1234567890", 3), settingsIn(folder));
         // An empty string tells runOnSmallDisk that preparation went well; anything else carries
         // the driver's last error.
         return databaseWriteMessage(first) == kWriteDatabaseOk ? std::string()
                                                                : "first rows: " + first.lastError;
       }},
  };
  return table;
}

// Parent folders are made for nested targets such as the Logfiles ones, and the text names the
// target, so each earlier file has its own bytes.
void writeEarlierFile(const std::string& folder, const std::string& target) {
  std::filesystem::create_directories(std::filesystem::path(folder + "/" + target).parent_path());
  test_support::writeBytes(folder + "/" + target, "the earlier " + target + ", which must survive");
}

TEST(WriterOnATroubledDisk, ReportsTheFailureKeepsTheEarlierFileAndLeavesNothingBehind) {
  // Stops the whole test at once when the ODBC environment has no folder.
  ASSERT_FALSE(test_support::OdbcEnvironment::folder().empty());
  const bool officeInstalled = !findOfficeProgram().empty();
  bool ranAny = false;
  std::string skipped;
  for (const Writer& writer : writers()) {
    if (writer.needsOffice && !officeInstalled) continue;
    for (const DiskTrouble trouble : {DiskTrouble::full, DiskTrouble::readOnly}) {
      // Each failure is labelled with writer and trouble, e.g. "CSV on a " followed by
      // troubleName(DiskTrouble::full).
      SCOPED_TRACE(std::string(writer.name) + " on a " + test_support::troubleName(trouble));
      const test_support::SmallDiskRun run = test_support::runOnSmallDisk(
          trouble,
          [&writer](const std::string& folder) {
            if (writer.prepare) return writer.prepare(folder);
            writeEarlierFile(folder, writer.target);
            return std::string();
          },
          writer.write);
      // A skip means no disk of the test's own can be made at all, so no later run could work
      // either; this break leaves the trouble loop and the check after it leaves the writer loop.
      if (!run.skipped.empty()) {
        skipped = run.skipped;
        break;
      }
      ranAny = true;
      // ASSERT ends the whole test at the first broken run instead of judging its empty outcome.
      ASSERT_EQ(run.broken, "");
      EXPECT_FALSE(run.outcome.reportedSuccess);
      // Leaving off the first letter catches both "Success" and "success" anywhere in the shown
      // text.
      EXPECT_EQ(run.outcome.shown.find("uccess"), std::string::npos) << run.outcome.shown;
      EXPECT_EQ(run.outcome.shown.find(kWriteDatabaseOk), std::string::npos) << run.outcome.shown;
      // For example a CSV on a full disk must show the text of strerror(ENOSPC) in its message or
      // detail.
      EXPECT_NE(run.outcome.shown.find(writer.expectedText(trouble)), std::string::npos) << run.outcome.shown;
      EXPECT_EQ(run.changed, std::vector<std::string>{}) << "the earlier files keep their bytes";
      EXPECT_EQ(run.leftOver, std::vector<std::string>{}) << "no temporary file stays";
    }
    if (!skipped.empty()) break;
  }
  // Skips only when not one run happened; a skip after some writer has run just ends the loops,
  // and the test stands on what it checked.
  if (!ranAny) GTEST_SKIP() << "no small disk of the test's own: " << skipped;
}

// A disk that fills up part way through a database write: the count told is the count the table
// holds, whatever the driver did with the transaction it could not finish.
TEST(WriterOnATroubledDisk, DatabaseThatFillsTheDiskCountsWhatTheTableHolds) {
  ASSERT_FALSE(test_support::OdbcEnvironment::folder().empty());
  // 40000 rows are far more than the room made below can hold.
  const auto log = test_support::makeLog("1234567890", 40000);
  const test_support::SmallDiskRun run = test_support::runOnSmallDisk(
      DiskTrouble::full,
      [](const std::string& folder) { return writeOdbcIni(folder + "/", {kOdbcKindFile, "", "", ""}); },
      [&log](const std::string& folder) {
        // Room for a few transactions of rows, not for all of them.
        const std::string filler = folder + "/filler";
        // The disk is already filled to the last byte when write runs; shrinking the filler frees
        // 400 KiB on the 1 MiB disk, enough for some rows but not all.
        const auto room = static_cast<std::uintmax_t>(400 * 1024);
        if (::truncate(filler.c_str(), static_cast<off_t>(std::filesystem::file_size(filler) - room)) != 0)
          return WriterOutcome{false, "cannot make room"};
        const DatabaseWriteResult result = test_support::writeLog(*log, settingsIn(folder));
        // The sqlite3 tool counts the rows apart from the writer, so the number is what the table
        // holds after the failure.
        const auto counted = test_support::runCommand("sqlite3 '" + folder + "/" + kEmbeddedDatabaseFile +
                                                      "' 'SELECT COUNT(*) FROM logs_1234567890'");
        // The shown text starts with the told count and then the tool's count, e.g. "1200 1200"
        // followed by the message, so the parent can read both numbers back.
        return WriterOutcome{result.written == result.total,
                             std::to_string(result.written) + " " + counted.out + databaseWriteMessage(result)};
      },
      1024 * 1024);
  if (!run.skipped.empty()) GTEST_SKIP() << "no small disk of the test's own: " << run.skipped;
  ASSERT_EQ(run.broken, "");
  EXPECT_FALSE(run.outcome.reportedSuccess);
  std::istringstream shown(run.outcome.shown);
  std::size_t told = 0;
  std::size_t held = 0;
  // Reads the two leading numbers; if the tool printed no number, the test stops here.
  ASSERT_TRUE(shown >> told >> held) << run.outcome.shown;
  EXPECT_EQ(told, held) << run.outcome.shown;
  // A count above 0 and below 40000 shows the disk filled part way through, not before the first
  // rows nor after the last.
  EXPECT_GT(held, 0u) << run.outcome.shown;
  EXPECT_LT(held, 40000u) << run.outcome.shown;
  // Even a partial write must still pass on the driver's own words.
  EXPECT_NE(run.outcome.shown.find("The database said: "), std::string::npos) << run.outcome.shown;
}

}  // namespace
}  // namespace ardeno
