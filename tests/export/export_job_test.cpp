/*
 * Runs whole exports through runExportJob and writeExport and checks the ExportResult each
 * returns: ok, a user message and a detail text. The worker picks its writer from the path's
 * extension and writes through writeFileReplacing, so an earlier file is replaced only by a
 * finished export and no temporary file stays behind. Failures are forced with Linux's /dev/full,
 * a missing folder and a PATH without soffice, which the legacy .xls conversion needs. Tests of
 * real conversions are skipped where LibreOffice is not installed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "display/export/csv_export.h"
#include "display/export/export_job.h"
#include "display/export/file_delivery.h"
#include "display/export/office_convert.h"
#include "export_readers.h"

namespace ardeno {
namespace {

using nlohmann::json;
using test_support::dataSheets;
using test_support::makeLog;
using test_support::readBytes;
using test_support::readLegacyWorkbook;
using test_support::readWorkbook;
using test_support::TempFolder;
using test_support::writeBytes;

// Sets PATH for one test, so that LibreOffice can be made missing.
class ScopedPath {
 public:
  // The current PATH, or an empty string when it is unset, is copied before setenv overwrites it,
  // since the pointer getenv returned need not stay valid after setenv.
  explicit ScopedPath(const std::string& value) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", value.c_str(), 1);
  }
  // Restoring on scope exit lets later tests find soffice again even when an assertion ends this
  // one early.
  ~ScopedPath() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// Sorted names of the entries directly in a folder, used to prove an export leaves nothing beside
// its target.
std::vector<std::string> folderContents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The uppercase .XLSX ending still selects the workbook writer; 20 samples plus 4 head rows make
// the 24 rows on the data sheet, and the earlier bytes are gone.
TEST(ExportJob, WorkbookReplacesAnEarlierFileOnlyWhenComplete) {
  TempFolder folder;
  const std::string path = folder.file("log.XLSX");
  writeBytes(path, "earlier");
  const ExportResult result = runExportJob(path, makeLog(20, 2), {}, {});
  EXPECT_TRUE(result.ok) << result.detail;
  EXPECT_EQ(result.message, "Save logs to " + path + " successfully!");
  const json book = readWorkbook(path);
  ASSERT_TRUE(book.is_object());
  EXPECT_EQ(dataSheets(book)[0]["rows"].size(), 24u);
  EXPECT_EQ(folderContents(folder.folder()), std::vector<std::string>{"log.XLSX"})
      << "no temporary file is left";
}

TEST(ExportJob, PdfSuccessAndFailures) {
  TempFolder folder;
  const std::string path = folder.file("report.pdf");
  const ExportResult written = runExportJob(path, makeLog(100, 1), {}, {});
  EXPECT_TRUE(written.ok);
  EXPECT_EQ(written.message, "Success!");
  EXPECT_EQ(readBytes(path).substr(0, 5), "%PDF-");

  // A target inside a folder that does not exist fails with a message starting "Error: ".
  const ExportResult missingFolder = runExportJob(folder.file("none/report.pdf"), makeLog(100, 1), {}, {});
  EXPECT_FALSE(missingFolder.ok);
  EXPECT_EQ(missingFolder.message.rfind("Error: ", 0), 0u) << missingFolder.message;

  // A device that refuses every byte: a failure, and the device is still the device afterwards.
  const ExportResult full = writeExport(ExportKind::Pdf, "/dev/full", makeLog(100, 1), {}, {});
  EXPECT_FALSE(full.ok);
  EXPECT_EQ(full.message.rfind("Error: ", 0), 0u) << full.message;
  // The check is on the path, not only the result: the failed export must not have put an ordinary
  // file where the device node was.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  // The export into the missing subfolder created neither that folder nor any file here.
  EXPECT_EQ(folderContents(folder.folder()), std::vector<std::string>{"report.pdf"});
}

// A small export fits in the stream's buffer, so every write the writer makes succeeds and only the
// flush meets the device's refusal: that flush and the stream's state decide, whatever the writer
// itself returned.
TEST(ExportJob, EveryFormatToADeviceThatRefusesItsBytesFails) {
  // Everything below depends on /dev/full, whose writes fail for lack of space; the test stops
  // here where that device is absent.
  ASSERT_TRUE(std::filesystem::is_character_file("/dev/full"));
  const LogDataSet data = makeLog(3, 1);
  struct Case {
    const char* name;
    // Returns whether the writer claimed success; every case must return false.
    std::function<bool()> written;
  };
  const Case cases[] = {
      {"csv", [&] { return writeCsvFile("/dev/full", data, false).ok; }},
      {"xlsx", [&] { return writeExport(ExportKind::Xlsx, "/dev/full", data, {}, {}).ok; }},
      {"pdf", [&] { return writeExport(ExportKind::Pdf, "/dev/full", data, {}, {}).ok; }},
      {"plain write",
       [] {
         // writeFileReplacing returns an empty string on success, so empty() yields the same bool
         // as the other cases; the callback itself succeeds, leaving the device as the only cause
         // of failure.
         return writeFileReplacing("/dev/full",
                                   [](std::ostream& out) {
                                     out << "a few bytes";
                                     return true;
                                   })
             .empty();
       }},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.written()) << c.name;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A .csv path passes chooseExcelFile but exportKindOf gives Unknown for it, so the job refuses it
// with the message that names the path.
TEST(ExportJob, UnknownExtensionReachingTheWorker) {
  const ExportResult result = runExportJob("/tmp/log.csv", makeLog(3, 1), {}, {});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Output File Error[/tmp/log.csv]!");
}

TEST(ExportJob, LegacyWorkbookWithoutLibreOfficeFailsAndKeepsTheEarlierFile) {
  TempFolder folder;
  const std::string path = folder.file("log.xls");
  writeBytes(path, "earlier");
  // With PATH set to the empty temporary folder no soffice can be found: the job fails, its detail
  // names soffice, the earlier bytes stay and no intermediate workbook remains.
  const ScopedPath noOffice(folder.folder());
  const ExportResult result = runExportJob(path, makeLog(5, 1), {}, {});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Save logs to " + path + " Failed!");
  EXPECT_NE(result.detail.find("soffice"), std::string::npos) << result.detail;
  EXPECT_EQ(readBytes(path), "earlier");
  EXPECT_EQ(folderContents(folder.folder()), std::vector<std::string>{"log.xls"});
}

class LegacyWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test of this fixture is skipped, not failed, where findOfficeProgram finds nothing.
    if (findOfficeProgram().empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
};

// One conversion of a log longer than a legacy sheet: 65536 rows per sheet are 65532 samples
// below the head rows, the rest goes on a second sheet with the same head rows.
TEST_F(LegacyWorkbook, CellsRedValuesAndFurtherSheetsReadBackWithXlrd) {
  TempFolder folder;
  LogDataSet data = makeLog(65540, 2);
  // Sample 2 carries 35.5 on channel 1, above that channel's 30, and the last sample 90 on channel
  // 2, above its 80: the two cells expected red; 10.26 checks rounding to one decimal.
  data.sampleValues[0] = {20.0f, 50.0f};
  data.sampleValues[1] = {35.5f, 50.0f};
  data.sampleValues[65539] = {10.26f, 90.0f};
  ChannelLimits limits;
  limits[0] = {true, 30, -5};
  limits[1] = {true, 80, 20};
  const std::string path = folder.file("long.xls");
  const ExportResult result = runExportJob(path, data, limits, {});
  ASSERT_TRUE(result.ok) << result.detail;
  EXPECT_EQ(result.message, "Save logs to " + path + " successfully!");
  EXPECT_EQ(readBytes(path).substr(0, 4), "\xD0\xCF\x11\xE0") << "a legacy (compound document) workbook";

  const json book = readLegacyWorkbook(path);
  ASSERT_TRUE(book.is_object());
  const json sheets = dataSheets(book);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0]["name"], "Cold Room 1");
  EXPECT_EQ(sheets[1]["name"], "Cold Room 1 (2)");
  const json& first = sheets[0]["rows"];
  const json& second = sheets[1]["rows"];
  // Rows 0 to 3 are head rows, so row 4 holds SN 1 and the last of the 65536 rows SN 65532.
  ASSERT_EQ(first.size(), 65536u);
  // Row 0 has the logger name, row 2 the whole log's sample count rather than this sheet's share,
  // row 3 the unit over the first value column.
  EXPECT_EQ(first[0][1]["v"], "Cold Room 1");
  EXPECT_EQ(first[2][1]["v"], 65540);
  EXPECT_EQ(first[3][3]["v"], "oC");
  // Row 5 is sample index 1: column 0 the SN, column 1 the date, column 3 the first channel's
  // number, red, while channel 2's 50 inside 20 to 80 is not.
  EXPECT_EQ(first[5][0]["v"], 2);
  EXPECT_EQ(first[5][1]["v"], "2024-01-01");
  EXPECT_EQ(first[5][3]["t"], "n");
  EXPECT_DOUBLE_EQ(first[5][3]["v"].get<double>(), 35.5);
  EXPECT_EQ(first[5][3]["red"], true);
  EXPECT_EQ(first[5][4]["red"], false);
  EXPECT_EQ(first[4][3]["red"], false);
  EXPECT_EQ(first.back()[0]["v"], 65532);

  // 65540 - 65532 leaves 8 samples, SN 65533 to 65540, below the same 4 head rows.
  ASSERT_EQ(second.size(), 4u + 8u);
  EXPECT_EQ(second[3][0]["v"], "SN");
  EXPECT_EQ(second[4][0]["v"], 65533);
  EXPECT_EQ(second.back()[0]["v"], 65540);
  EXPECT_DOUBLE_EQ(second.back()[3]["v"].get<double>(), 10.3) << "rounded to the channel's one decimal";
  EXPECT_EQ(second.back()[4]["red"], true);
}

}  // namespace
}  // namespace ardeno
