/*
 * End-to-end tests of `ardeno-cli export` on sample logs, each run with a fresh temporary program
 * folder. CSV output is compared byte for byte. Workbooks are read back through
 * readWorkbook/dataSheets and PDFs through pdfText. Options given on the command line are checked
 * against what loadSettings/saveSettings store in that folder. Failure cases must exit non-zero,
 * name the problem on stderr and never print the success line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "../export/export_readers.h"
#include "info_cli_runner.h"
#include "logdata/settings_file.h"

namespace ardeno {
namespace {

using test_support::fixturePath;
using test_support::readBytes;
using test_support::runCli;
using test_support::TempFolder;

// CSV lines end in CRLF: three header lines, then a column header row, then one row per sample.
TEST(CliExport, CsvOfAFileFromAnotherWriter) {
  TempFolder home;
  const std::string out = home.file("th.csv");
  const auto run = runCli(home.folder(), {"export", fixturePath("th_dewpoint.ardx"), "--csv", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Save logs to " + out + " successfully!\n");
  EXPECT_EQ(readBytes(out),
            "Logger Name:,Cold room 2\r\n"
            "Serial Number:,1234567890\r\n"
            "Logs Amount:,4\r\n"
            "SN,DATE,TIME,oC,%RH,DP\r\n"
            "1,2024-03-05,12:00:00,21.5,45.0,9.1\r\n"
            "2,2024-03-05,12:15:00,22.0,50.0,11.1\r\n"
            "3,2024-03-05,12:30:00,19.5,55.5,10.4\r\n"
            "4,2024-03-05,14:30:15,-3.2,80.0,-6.2\r\n");
}

// With dew point turned off, the DP column disappears from both the header and the sample rows.
TEST(CliExport, DewPointOptionDropsTheThirdColumn) {
  TempFolder home;
  const std::string out = home.file("th.csv");
  const auto run = runCli(home.folder(),
                          {"export", "--show-dew-point", "0", fixturePath("th_dewpoint.ardx"), "--csv", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readBytes(out).find("SN,DATE,TIME,oC,%RH\r\n1,2024-03-05,12:00:00,21.5,45.0\r\n"),
            std::string::npos);
}

// --excel-comma switches the option on and --no-excel-comma off, whatever is stored.
TEST(CliExport, ExcelCommaFlagsSetTheOptionWhateverIsStored) {
  const std::string file = fixturePath("legacy_two_channels.ardx");
  // One row of the table: the stored setting, an optional flag, and the line expected in the CSV.
  struct Case {
    int stored;
    const char* flag;  // "" for none
    const char* line;  // channel 1 has no decimals: the plain form pads to width 3, the comma form does not
  };
  // The flag, when given, wins over the stored value; with no flag, the stored value decides
  // between padded and comma form.
  const Case cases[] = {
      {0, "", "1,2008-07-04,10:10:10,25.5, 60\r\n"},
      {0, "--excel-comma", "1,2008-07-04,10:10:10,25.5,60\r\n"},
      {0, "--no-excel-comma", "1,2008-07-04,10:10:10,25.5, 60\r\n"},
      {1, "", "1,2008-07-04,10:10:10,25.5,60\r\n"},
      {1, "--excel-comma", "1,2008-07-04,10:10:10,25.5,60\r\n"},
      {1, "--no-excel-comma", "1,2008-07-04,10:10:10,25.5, 60\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    // The stored value is written into this case's own program folder before the export runs;
    // saveSettings returns "" on success.
    AppSettings stored = loadSettings(home.folder());
    stored.showExcelComma = c.stored;
    ASSERT_EQ(saveSettings(stored), "");
    const std::string out = home.file("legacy.csv");
    std::vector<std::string> args = {"export", file, "--csv", out};
    // An empty flag string means no option is added.
    if (*c.flag) args.push_back(c.flag);
    const auto run = runCli(home.folder(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readBytes(out).find(c.line), std::string::npos) << "stored " << c.stored << " " << c.flag;
  }
}

// The workbook and the report of the same log, values outside the limits given on the command line
// in red (the log file holds no limits).
TEST(CliExport, WorkbookAndReportBesideTheCsv) {
  TempFolder home;
  const std::string xlsx = home.file("th.xlsx");
  const std::string pdf = home.file("th.pdf");
  const auto run = runCli(home.folder(), {"export", fixturePath("th_dewpoint.ardx"), "--xlsx", xlsx, "--pdf",
                                          pdf, "--low", "0,0,-5", "--high", "21,50,10"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Save logs to " + xlsx + " successfully!\nSave logs to " + pdf + " successfully!\n");
  EXPECT_EQ(run.err, "") << "no progress line where stderr is no terminal";

  const auto book = test_support::readWorkbook(xlsx);
  ASSERT_TRUE(book.is_object());
  const auto sheets = test_support::dataSheets(book);
  // Rows 0 to 3 are header rows (row 3 holds the column names, DP in column 5). Samples start at
  // row 4, and channel j is column 3+j.
  const auto& rows = sheets[0]["rows"];
  EXPECT_EQ(sheets[0]["name"], "Cold room 2");
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[3][5]["v"], "DP");
  // Channel limits 0..21, 0..50, -5..10; a value on a limit (50.0) is inside.
  const bool red[4][3] = {{true, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(rows[4 + i][3 + j]["red"], red[i][j]) << i << "," << j;

  const std::string text = test_support::pdfText(pdf, 2);
  // The logger name is looked for with its spaces removed in the text pdfText returns.
  EXPECT_NE(text.find("Coldroom2"), std::string::npos) << text;
  // The last sample's row: number, date and time, and the three values, separated by any
  // whitespace.
  EXPECT_TRUE(
      std::regex_search(text, std::regex(R"(\n\s*4\s+2024-03-05 14:30:15\s+-3.2\s+80.0\s+-6.2\s*\n)")))
      << text;
}

// A channel given limits of both zero has none, as on the loggers: nothing of it is red, and the
// summary sheet says "none".
TEST(CliExport, LimitsOfBothZeroAreNoLimits) {
  TempFolder home;
  const std::string xlsx = home.file("cold.xlsx");
  // Temperature gets limits 2..8; humidity gets 0..0, which means no limits.
  const auto run = runCli(home.folder(), {"export", fixturePath("cold_chain.ardx"), "--xlsx", xlsx, "--low",
                                          "2,0", "--high", "8,0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto book = test_support::readWorkbook(xlsx);
  const auto sheets = test_support::dataSheets(book);
  ASSERT_EQ(sheets.size(), 1u);
  const auto& rows = sheets[0]["rows"];
  // Four header rows plus 12 samples.
  ASSERT_EQ(rows.size(), 16u);
  for (int i = 0; i < 12; ++i) {
    // Only samples 2, 3 and 6 fall outside 2..8; humidity is never red.
    EXPECT_EQ(rows[4 + i][3]["red"], i == 2 || i == 3 || i == 6) << "temperature of sample " << i;
    EXPECT_EQ(rows[4 + i][4]["red"], false) << "humidity of sample " << i;
  }
  bool noneShown = false;
  // Scans every row of the first sheet of the whole book; the size check keeps row[2] in range.
  for (const auto& row : book["sheets"][0]["rows"])
    noneShown = noneShown || (row.size() >= 3 && row[0]["v"] == "High limit" && row[2]["v"] == "none");
  EXPECT_TRUE(noneShown);
}

TEST(CliExport, Failures) {
  TempFolder home;
  const std::string file = fixturePath("th_dewpoint.ardx");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each case pairs an argument list with a substring that must appear on stderr. /dev/full makes
  // every write fail, and the nonexistent folder makes every open fail.
  const Case cases[] = {
      {{"export", file}, "usage: export"},
      {{"export", file, "--csv"}, "--csv needs a value"},
      {{"export", file, "--csv", "/nonexistent-folder/x.csv"}, "Failed to save to excel file."},
      {{"export", fixturePath("no_samples.ardx"), "--csv", home.file("x.csv")}, "no samples"},
      {{"export", file, "--pdf", "/dev/full"}, "Error: "},
      {{"export", file, "--xlsx", "/dev/full"}, "Save logs to /dev/full Failed!"},
      {{"export", file, "--xlsx", "/nonexistent-folder/x.xlsx"},
       "Save logs to /nonexistent-folder/x.xlsx Failed!"},
      {{"export", file, "--pdf", "/nonexistent-folder/x.pdf"}, "Error: "},
      {{"export", file, "--pdf", home.file("x.pdf"), "--high", "30,x", "--low", "1,2"}, "--high takes"},
      {{"export", file, "--pdf", home.file("x.pdf"), "--high", "30"}, "the same number of channels"},
  };
  for (const Case& c : cases) {
    const auto run = runCli(home.folder(), c.args);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("successfully"), std::string::npos) << run.out;
  }
  // The refused-limits case must not leave a partial PDF behind.
  EXPECT_FALSE(std::filesystem::exists(home.file("x.pdf")));
  // /dev/full must still be the device after the write attempts.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"))
      << "a device is written in place, never replaced";
}

TEST(CliExport, LegacyWorkbookWithoutLibreOfficeIsAFailure) {
  TempFolder home;
  const std::string out = home.file("th.xls");
  // The current PATH is saved so it can be restored after the run.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", home.folder().c_str(), 1);
  const auto run = runCli(home.folder(), {"export", fixturePath("th_dewpoint.ardx"), "--xls", out});
  ::setenv("PATH", path.c_str(), 1);
  // Exports to the legacy .xls format need LibreOffice's soffice; without it the run fails, names
  // the reason on stderr and leaves no file.
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("Save logs to " + out + " Failed! (LibreOffice (soffice) is not installed)"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace ardeno
