/*
 * Checks the summary parts of the two exports against the cold_chain fixture: the first page of
 * the PDF report and the Summary sheet of the workbook. Each test loads the fixture into a
 * LogDataSet and sets limits on channel 0 only. It then writes the export into a TempFolder and
 * reads it back through the test_support readers: page text, the pdfimages listing, and the
 * workbook as JSON. One test calls creationTimeText and pdfPageNumberText directly, with the TZ
 * variable swapped for the call and put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>

#include "display/export/pdf_page_frame.h"
#include "display/export/pdf_report.h"
#include "display/export/workbook_export.h"
#include "export_readers.h"
#include "logdata/log_file.h"

namespace ardeno {
namespace {

using nlohmann::json;
using test_support::fixturePath;
using test_support::pdfPageCount;
using test_support::pdfText;
using test_support::readWorkbook;
using test_support::runTool;
using test_support::TempFolder;

// cold_chain.ardx: 12 samples every 5 minutes with a gap; with limits 2..8 °C the temperature is
// above 8 at 08:10 and 08:15 and below 2 at 08:30.
LogDataSet coldChainLog() {
  LogDataSet data;
  // EXPECT, not ASSERT, because a fatal gtest assertion cannot sit in a function that returns a
  // value. A failed read is reported, and the test carries on with whatever was read.
  EXPECT_TRUE(readLogFile(data, AppSettings{}, fixturePath("cold_chain.ardx")).ok());
  return data;
}

ChannelLimits coldChainLimits() {
  ChannelLimits limits;
  // The fields are enabled, high, low, as the report line "Temp(oC) 2 .. 8" shows. Channel 1 gets
  // no entry, which is why its column reads "no limits set" and "none".
  limits[0] = {true, 8, 2};
  return limits;
}

std::string writeReport(const TempFolder& folder, const LogDataSet& data, const ReportOptions& options) {
  const std::string path = folder.file("report.pdf");
  std::ofstream out(path, std::ios::binary);
  // An empty returned string means the report was written; any other string is the error text, and
  // the EXPECT prints it.
  EXPECT_EQ(writePdfReport(out, data, coldChainLimits(), {}, options), "");
  return path;
}

TEST(PdfSummaryPage, OpensTheReportWithTheFiguresTheChartAndANumberedFoot) {
  TempFolder folder;
  ReportOptions options;
  // 40 by 20 pixels at 3 bytes each (RGB) gives 2400 bytes of one grey byte. The pdfimages check
  // below expects exactly this 40x20 rgb image.
  options.chart = {40, 20, std::vector<std::uint8_t>(40 * 20 * 3, 0x80)};
  const std::string path = writeReport(folder, coldChainLog(), options);
  ASSERT_EQ(pdfPageCount(path), 2);
  const std::string page = pdfText(path, 1);
  for (const char* wanted :
       {"Summary of Cold room 3", "Serial number: 2222222222", "Model code: 6", "First sample:",
        "2024-03-05 08:00:00", "Last sample:", "2024-03-05 09:05:00", "Samples:", "12", "Interval:", "00:05:00",
        "Gaps:", "Longest gap:", "00:15:00", "Verdict:", "limits exceeded", "Temp(oC)", "Humi(%RH)"})
    EXPECT_NE(page.find(wanted), std::string::npos) << wanted << "\n" << page;
  // Matches the pattern only as a whole text line: a newline, optional spaces, the pattern,
  // spaces, then a newline. A label that only occurs inside a longer line does not count.
  const auto row = [&](const std::string& pattern) {
    return std::regex_search(page, std::regex("\n\\s*" + pattern + "\\s*\n"));
  };
  // The temperature column shows the MKT to two decimals (5.633824... in the workbook test), while
  // humidity, which has no limits, shows "-".
  EXPECT_TRUE(row(R"(MKT\s+5\.63\s+-)")) << page;
  EXPECT_TRUE(row(R"(Maximum\s+9\.0\s+61\.0)")) << page;
  // The two samples above 8, at 08:10 and 08:15, with a 5-minute interval, add up to 00:10:00.
  EXPECT_TRUE(row(R"(Time above high\s+00:10:00\s+-)")) << page;
  EXPECT_TRUE(row(R"(First below low\s+2024-03-05 08:30:00\s+-)")) << page;
  EXPECT_TRUE(row(R"(Verdict\s+limits exceeded\s+no limits set)")) << page;
  // The footer holds the page number, the creation time with its signed four-digit UTC offset, and
  // the program name with its version.
  EXPECT_TRUE(std::regex_search(page, std::regex(R"(Page 1 of 2\s+Created \d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4}\s+Ardeno 0\.9\.0)")))
      << page;
  EXPECT_TRUE(std::regex_search(page, std::regex(R"(Limits: Temp\(oC\) 2 \.\. 8; Humi\(%RH\) none)"))) << page;
  EXPECT_NE(pdfText(path, 2).find("Page 2 of 2"), std::string::npos);

  const std::string images = runTool({"pdfimages", "-list", path}).out;
  EXPECT_TRUE(std::regex_search(images, std::regex(R"(\n\s+1\s+0\s+image\s+40\s+20\s+rgb)"))) << images;
}

TEST(PdfSummaryPage, AnEmptyLogSaysSoAndHasNoChartOrNaN) {
  TempFolder folder;
  LogDataSet data = coldChainLog();
  // Only the count is cleared, so name, serial and channels stay as in the fixture. Every figure
  // computed from the samples must then handle zero samples without printing "nan".
  data.sampleCount = 0;
  const std::string path = writeReport(folder, data, {});
  const std::string page = pdfText(path, 1);
  EXPECT_NE(page.find("The log has no samples."), std::string::npos) << page;
  EXPECT_NE(page.find("Page 1 of 2"), std::string::npos) << page;
  EXPECT_EQ(page.find("nan"), std::string::npos) << page;
  // No "image" row may appear in the pdfimages listing of this report.
  EXPECT_EQ(runTool({"pdfimages", "-list", path}).out.find("image"), std::string::npos);
}

TEST(PdfSummaryPage, CreationTimeCarriesItsUtcOffset) {
  const char* saved = std::getenv("TZ");
  // The value is copied into a std::string because the pointer from getenv may not stay valid once
  // setenv changes TZ.
  const std::string before = saved ? saved : "";
  ::setenv("TZ", "CET-1", 1);
  ::tzset();
  // "CET-1" is the POSIX form for one hour east of UTC, so the text is the UTC time of that epoch
  // second plus one hour, tagged +0100.
  EXPECT_EQ(creationTimeText(1700000000), "2023-11-14 23:13:20 +0100");
  // Restores TZ whether or not the check passed, because EXPECT is not fatal. The second tzset
  // makes later local-time conversions in the process see the restored zone.
  if (saved) {
    ::setenv("TZ", before.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  EXPECT_EQ(pdfPageNumberText(3, 12), "Page 3 of 12");
}

// Returns the first row whose first cell holds exactly the label, or nullptr if none does.
// "Verdict:" and "Verdict" are told apart by the colon.
const json* findRow(const json& rows, const std::string& label) {
  for (const json& row : rows)
    if (!row.empty() && row[0]["v"] == label) return &row;
  return nullptr;
}

TEST(WorkbookSummarySheet, FirstSheetHoldsNumberCellsRedWhereALimitWasExceeded) {
  TempFolder folder;
  const std::string path = folder.file("log.xlsx");
  WorkbookOptions options;
  options.limits = coldChainLimits();
  // The workbook takes its limits through WorkbookOptions, while the PDF writer takes them as an
  // argument.
  ASSERT_EQ(writeWorkbook(path, coldChainLog(), options, {}), "");
  const json book = readWorkbook(path);
  ASSERT_TRUE(book.is_object());
  ASSERT_EQ(book["sheets"].size(), 2u);
  EXPECT_EQ(book["sheets"][0]["name"], "Summary");
  EXPECT_EQ(book["sheets"][1]["name"], "Cold room 3");
  const json& rows = book["sheets"][0]["rows"];
  // column is the cell index in the row (0 holds the label), type is the reader's cell type ("s"
  // for text, "n" for number), and red says whether the cell must be marked red.
  struct Case {
    const char* label;
    std::size_t column;
    json value;
    const char* type;
    bool red;
  };
  // Red follows the channel 0 limits: 9.0 is above 8 and 1.5 below 2, so both are red. The
  // humidity column (61.0, "none") is never red. The above-high samples at 08:10 and 08:15 count
  // as one event.
  const Case cases[] = {
      {"Logger Name:", 1, "Cold room 3", "s", false},
      {"Samples:", 1, 12, "n", false},
      {"Interval:", 1, "00:05:00", "s", false},
      {"Gaps:", 1, 1, "n", false},
      {"Verdict:", 1, "limits exceeded", "s", true},
      {"Maximum", 1, 9.0, "n", true},
      {"Maximum", 2, 61.0, "n", false},
      {"Minimum", 1, 1.5, "n", true},
      {"MKT", 1, 5.633824379305452, "n", false},
      {"MKT", 2, "-", "s", false},
      {"High limit", 1, 8, "n", false},
      {"High limit", 2, "none", "s", false},
      {"Events above high", 1, 1, "n", true},
      {"Events below low", 1, 1, "n", true},
      {"Longest above high from", 1, "2024-03-05 08:10:00", "s", false},
      {"Verdict", 1, "limits exceeded", "s", true},
      {"Verdict", 2, "no limits set", "s", false},
  };
  for (const Case& c : cases) {
    const json* row = findRow(rows, c.label);
    ASSERT_NE(row, nullptr) << c.label;
    const json& cell = (*row)[c.column];
    // Numbers are compared within 1e-9 because values such as the MKT come from floating-point
    // sums; text cells must match exactly.
    if (c.value.is_number()) {
      EXPECT_NEAR(cell["v"].get<double>(), c.value.get<double>(), 1e-9) << c.label;
    } else {
      EXPECT_EQ(cell["v"], c.value) << c.label;
    }
    EXPECT_EQ(cell["t"], c.type) << c.label;
    EXPECT_EQ(cell["red"], c.red) << c.label;
  }
  // The channel heads sit above the table, one per channel column.
  bool headsFound = false;
  for (const json& row : rows)
    headsFound = headsFound || (row.size() >= 3 && row[1]["v"] == "Temp(oC)" && row[2]["v"] == "Humi(%RH)");
  EXPECT_TRUE(headsFound);
}

TEST(WorkbookSummarySheet, ALoggerNamedSummaryKeepsBothSheets) {
  TempFolder folder;
  const std::string path = folder.file("log.xlsx");
  LogDataSet data = coldChainLog();
  // The name is cleared first because memcpy copies no terminator; the zero bytes after the 7
  // copied characters end the name. Excel compares sheet names without regard to case, so
  // "summary" would clash with "Summary", and the log sheet gets " (log)" appended.
  data.loggerName = {};
  std::memcpy(data.loggerName.data(), "summary", 7);
  ASSERT_EQ(writeWorkbook(path, data, {}, {}), "");
  const json book = readWorkbook(path);
  ASSERT_TRUE(book.is_object());
  ASSERT_EQ(book["sheets"].size(), 2u);
  EXPECT_EQ(book["sheets"][0]["name"], "Summary");
  EXPECT_EQ(book["sheets"][1]["name"], "summary (log)");
}

}  // namespace
}  // namespace ardeno
