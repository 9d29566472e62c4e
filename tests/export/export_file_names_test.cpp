/*
 * Checks how a chosen file name and the dialog's filter become an export format and a final path,
 * and how the worker later tells the format from the path alone. Each test walks names through the
 * same calls and prints the name beside any failing expectation.
 */
#include <gtest/gtest.h>

#include "display/export/export_file_names.h"

namespace ardeno {
namespace {

TEST(ExportFileNames, SaveToExcelNameRules) {
  struct Case {
    const char* chosen;
    int filter;
    ExcelFormat format;
    const char* path;
  };
  // Each row traces one rule: a .csv, .xls or .xlsx ending in any letter case wins over the filter
  // and keeps the name as typed (data.XLS under the CSV filter stays an Xls file), while any other
  // ending, even a bare trailing dot, gets the filter's extension appended.
  const Case cases[] = {
      {"/data/report", kCsvFilter, ExcelFormat::Csv, "/data/report.csv"},
      {"/data/report", kXlsFilter, ExcelFormat::Xls, "/data/report.xls"},
      {"/data/report", kXlsxFilter, ExcelFormat::Xlsx, "/data/report.xlsx"},
      {"/data/data.XLS", kCsvFilter, ExcelFormat::Xls, "/data/data.XLS"},
      {"/data/data.Xlsx", kXlsFilter, ExcelFormat::Xlsx, "/data/data.Xlsx"},
      {"/data/data.CSV", kXlsxFilter, ExcelFormat::Csv, "/data/data.CSV"},
      {"/data/data.txt", kCsvFilter, ExcelFormat::Csv, "/data/data.txt.csv"},
      {"/data/data.txt", kXlsFilter, ExcelFormat::Xls, "/data/data.txt.xls"},
      {"/data/data.xlsm", kXlsxFilter, ExcelFormat::Xlsx, "/data/data.xlsm.xlsx"},
      {"/data/report.", kCsvFilter, ExcelFormat::Csv, "/data/report..csv"},
      {"/data/.hidden.csv", kXlsFilter, ExcelFormat::Csv, "/data/.hidden.csv"},
      // A '.' in a folder name is no extension of the file.
      {"/data/v1.2/report", kXlsFilter, ExcelFormat::Xls, "/data/v1.2/report.xls"},
      {"report", kCsvFilter, ExcelFormat::Csv, "report.csv"},
  };
  for (const Case& c : cases) {
    const ExcelFileChoice choice = chooseExcelFile(c.chosen, c.filter);
    EXPECT_FALSE(choice.refused) << c.chosen;
    EXPECT_EQ(choice.format, c.format) << c.chosen;
    EXPECT_EQ(choice.path, c.path) << c.chosen;
  }
}

// A last component whose only dot is its first character is refused under every filter;
// .hidden.csv passes above because it has a second dot.
TEST(ExportFileNames, NameWhoseOnlyDotComesFirstIsRefused) {
  for (const char* name : {"/data/.csv", "/data/.xls", "/data/.xlsx", ".report", "/data/v1.2/.csv"})
    for (int filter : {kCsvFilter, kXlsFilter, kXlsxFilter})
      EXPECT_TRUE(chooseExcelFile(name, filter).refused) << name << " with filter " << filter;
}

TEST(ExportFileNames, PdfNameAndTheWorkersChoice) {
  EXPECT_EQ(pdfFileName("/data/report"), "/data/report.pdf");
  EXPECT_EQ(pdfFileName("/data/report.PDF"), "/data/report.PDF");
  EXPECT_EQ(pdfFileName("/data/report.pdf.txt"), "/data/report.pdf.txt.pdf");

  // Only the last component's extension counts, in any case; .csv gives Unknown, and a folder
  // named x.pdf does not make its file a PDF.
  EXPECT_EQ(exportKindOf("/data/a.Pdf"), ExportKind::Pdf);
  EXPECT_EQ(exportKindOf("/data/a.XLS"), ExportKind::Xls);
  EXPECT_EQ(exportKindOf("/data/a.xlsx"), ExportKind::Xlsx);
  EXPECT_EQ(exportKindOf("/data/a.csv"), ExportKind::Unknown);
  EXPECT_EQ(exportKindOf("/data/x.pdf/report"), ExportKind::Unknown);
}

}  // namespace
}  // namespace ardeno
