/*
 * Exercises writeWorkbook and sheetName on logs made by makeLog, reading each workbook back as
 * JSON with openpyxl. The checks cover cell values, types, number formats, red marks, head rows,
 * splitting into sheets, sheet names, progress reports and the failure text. Each log sheet starts
 * with three rows: name, serial number and logs amount. A column head row comes next, then one row
 * per sample. dataSheets(book)[0] is the first log sheet, after Summary.
 */
#include <gtest/gtest.h>

#include "display/export/workbook_export.h"
#include "export_readers.h"

namespace ardeno {
namespace {

using nlohmann::json;
using test_support::dataSheets;
using test_support::makeLog;
using test_support::readWorkbook;
using test_support::TempFolder;

// Makes every cell comparable as text: strings stay as they are, and other values go through JSON
// dump, so the number 4 becomes "4".
std::vector<std::string> texts(const json& row) {
  std::vector<std::string> out;
  for (const json& cell : row)
    out.push_back(cell["v"].is_string() ? cell["v"].get<std::string>() : cell["v"].dump());
  return out;
}

// Channel 1 has the limits -5..30 and two decimals, channel 2 the limits 20..80 and none.
LogDataSet limitsLog(ChannelLimits& limits) {
  LogDataSet data = makeLog(4, 2, "Cold Room 1");
  data.channelDecimals = {2, 0};
  // Traced against the limits: row 0 lies inside both. Row 1 sits exactly on the high limits, 30
  // and 80. Row 2 has 30.01 > 30 and 19.6 < 20. Row 3 has -5.5 < -5 and 80.6 > 80. This gives the
  // red table further down.
  const float values[4][2] = {{21.456f, 45.4f}, {30.0f, 80.0f}, {30.01f, 19.6f}, {-5.5f, 80.6f}};
  for (int i = 0; i < 4; ++i) data.sampleValues[i] = {values[i][0], values[i][1]};
  limits[0] = {true, 30, -5};
  limits[1] = {true, 80, 20};
  return data;
}

TEST(WorkbookExport, CellsNumbersAndRedValuesReadBackByOpenpyxl) {
  TempFolder folder;
  ChannelLimits limits;
  const LogDataSet data = limitsLog(limits);
  const std::string path = folder.file("log.xlsx");
  // {limits} fills the first member of WorkbookOptions with the limits. The last argument is an
  // empty progress callback.
  ASSERT_EQ(writeWorkbook(path, data, {limits}, {}), "");

  const json book = readWorkbook(path);
  ASSERT_TRUE(book.is_object()) << "openpyxl could not read the workbook";
  ASSERT_EQ(book["sheets"].size(), 2u);
  EXPECT_EQ(book["sheets"][0]["name"], "Summary");
  const json sheet = dataSheets(book)[0];
  EXPECT_EQ(sheet["name"], "Cold Room 1");
  const json& rows = sheet["rows"];
  // 8 rows: three info rows, one column head row and four sample rows.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(texts(rows[0])[0], "Logger Name:");
  EXPECT_EQ(texts(rows[0])[1], "Cold Room 1");
  EXPECT_EQ(texts(rows[1])[0], "Serial Number:");
  EXPECT_EQ(texts(rows[1])[1], "1234567890");
  EXPECT_EQ(texts(rows[2])[0], "Logs Amount:");
  EXPECT_EQ(rows[2][1]["t"], "n");
  EXPECT_EQ(rows[2][1]["v"], 4);
  EXPECT_EQ(texts(rows[3]), (std::vector<std::string>{"SN", "DATE", "TIME", "oC", "%RH"}));

  const json& first = rows[4];
  EXPECT_EQ(first[0]["t"], "n");
  EXPECT_EQ(first[0]["v"], 1);
  EXPECT_EQ(first[1]["v"], "2024-01-01");
  EXPECT_EQ(first[2]["v"], "00:00:00");
  // Numbers as the value texts show them: rounded to the channel's decimals.
  EXPECT_EQ(first[3]["t"], "n");
  // 21.456 with two decimals is stored as 21.46, and 45.4 with zero decimals as 45. The cell holds
  // the rounded number, not the raw float.
  EXPECT_DOUBLE_EQ(first[3]["v"].get<double>(), 21.46);
  EXPECT_DOUBLE_EQ(first[4]["v"].get<double>(), 45.0);
  EXPECT_EQ(rows[7][0]["v"], 4);
  // The last sample's time is 00:03:00, so the samples makeLog builds here are one minute apart
  // from midnight.
  EXPECT_EQ(rows[7][2]["v"], "00:03:00");

  // Red only strictly outside the limits; a value on a limit stays black.
  const bool red[4][2] = {{false, false}, {false, false}, {true, true}, {true, true}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j)
      EXPECT_EQ(rows[4 + i][3 + j]["red"], red[i][j]) << "sample " << i << " channel " << j;
  // The SN cell stays black even in a row whose values are red.
  EXPECT_EQ(rows[6][0]["red"], false);
}

// A value cell shows the channel's decimals: 3.142 stays 3.142 on the screen, not 3.
TEST(WorkbookExport, NumberFormatFollowsTheChannelsDecimals) {
  TempFolder folder;
  LogDataSet data = makeLog(1, 5);
  data.channelDecimals = {0, 1, 2, 3, 7};
  data.sampleValues[0] = {3.14159f, 3.14159f, 3.14159f, 3.14159f, 3.14159f};
  const std::string path = folder.file("decimals.xlsx");
  ASSERT_EQ(writeWorkbook(path, data, {}, {}), "");
  const json book = readWorkbook(path);
  ASSERT_TRUE(book.is_object());
  const json values = dataSheets(book)[0]["rows"][4];
  // 8 cells: SN, date and time, then the five channels.
  ASSERT_EQ(values.size(), 8u);
  const char* formats[] = {"0", "0.0", "0.00", "0.000", "0"};  // decimals outside 1..3 show none
  const double numbers[] = {3, 3.1, 3.14, 3.142, 3};
  for (std::size_t j = 0; j < 5; ++j) {
    EXPECT_EQ(values[3 + j]["f"], formats[j]) << "channel " << j + 1;
    EXPECT_DOUBLE_EQ(values[3 + j]["v"].get<double>(), numbers[j]) << "channel " << j + 1;
  }
}

TEST(WorkbookExport, EightChannelsAreHeadedWithTheirNames) {
  TempFolder folder;
  const LogDataSet data = makeLog(2, 8);
  const std::string path = folder.file("eight.xlsx");
  ASSERT_EQ(writeWorkbook(path, data, {}, {}), "");
  const json book = readWorkbook(path);
  ASSERT_TRUE(book.is_object());
  const auto head = texts(dataSheets(book)[0]["rows"][3]);
  // 11 columns are the 3 fixed ones plus 8 channels. With eight channels each head carries the
  // channel number before the unit, unlike the plain "oC" and "%RH" of the two-channel log.
  ASSERT_EQ(head.size(), 11u);
  EXPECT_EQ(head[3], "CH1-oC");
  EXPECT_EQ(head[10], "CH8-%RH");
}

// A legacy sheet ends at row 65536; a longer log goes on in further sheets, each with the head rows.
TEST(WorkbookExport, LongLogGoesOnInFurtherSheets) {
  TempFolder folder;
  const LogDataSet data = makeLog(7, 1, "North:Store");
  WorkbookOptions options;
  // Lowering the sheet size to 3 lets 7 samples split into 3, 3 and 1 without building a 65536-row
  // log.
  options.samplesPerSheet = 3;
  const std::string path = folder.file("split.xlsx");
  ASSERT_EQ(writeWorkbook(path, data, options, {}), "");
  const json book = readWorkbook(path);
  ASSERT_TRUE(book.is_object());
  const json sheets = dataSheets(book);
  ASSERT_EQ(sheets.size(), 3u);
  // ':' is not allowed in a sheet name and becomes '_'. The second and later sheets get " (n)".
  EXPECT_EQ(sheets[0]["name"], "North_Store");
  EXPECT_EQ(sheets[1]["name"], "North_Store (2)");
  EXPECT_EQ(sheets[2]["name"], "North_Store (3)");
  const std::size_t samplesIn[3] = {3, 3, 1};
  int next = 1;
  for (std::size_t s = 0; s < 3; ++s) {
    const json& rows = sheets[s]["rows"];
    ASSERT_EQ(rows.size(), 4 + samplesIn[s]);
    EXPECT_EQ(texts(rows[0])[1], "North:Store") << "the cell keeps the name as it is";
    EXPECT_EQ(rows[2][1]["v"], 7) << "the logs amount is that of the whole log";
    EXPECT_EQ(texts(rows[3])[0], "SN");
    // SN keeps counting across sheets (1 to 7) instead of restarting at 1 on each sheet.
    for (std::size_t r = 4; r < rows.size(); ++r) EXPECT_EQ(rows[r][0]["v"], next++);
  }
}

TEST(WorkbookExport, SheetNamesAreValid) {
  struct Case {
    std::string logger;
    std::uint32_t sheet;
    std::string expected;
  };
  const Case cases[] = {
      {"Cold Room 1", 1, "Cold Room 1"},
      {"a[b]c:d*e?f/g\\h", 1, "a_b_c_d_e_f_g_h"},
      {"'quoted'", 1, "quoted"},
      {"''", 1, "Sheet"},
      {"", 2, "Sheet (2)"},
      {"tab\there", 1, "tab_here"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", 12, "ABCDEFGHIJKLMNOPQRSTUVWX (12)"},
      {std::string(40, 'x'), 1, std::string(31, 'x')},
      {std::string(40, 'x'), 3, std::string(27, 'x') + " (3)"},
      // 31 characters, not bytes: "é" is two bytes in UTF-8 and is never cut in half.
      {std::string(15, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(15, 'y'), 1,
       std::string(15, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(13, 'y')},
      {std::string(26, 'x') + "'abc", 2, std::string(26, 'x') + " (2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(sheetName(c.logger, c.sheet), c.expected) << c.logger;
}

TEST(WorkbookExport, ProgressCountsCellsAndEndsAtTheTotal) {
  TempFolder folder;
  const LogDataSet data = makeLog(1000, 3);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  ASSERT_EQ(writeWorkbook(
                folder.file("p.xlsx"), data, {},
                [&reports](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); }),
            "");
  // Each sample row has 6 cells (SN, date, time and 3 channels), so 1000 samples give 6000.
  const std::uint64_t total = 6 * 1000;
  ASSERT_GE(reports.size(), 130u);
  EXPECT_LE(reports.size(), 140u);
  // Every report carries the same total, and the done count never goes back.
  for (std::size_t k = 0; k < reports.size(); ++k) {
    EXPECT_EQ(reports[k].second, total);
    if (k > 0) {
      EXPECT_GE(reports[k].first, reports[k - 1].first);
    }
  }
  EXPECT_EQ(reports.back().first, total);
}

TEST(WorkbookExport, UnwritablePlaceIsAFailure) {
  const LogDataSet data = makeLog(3, 1);
  // A folder that does not exist makes the write fail, and the non-empty return is the error text.
  EXPECT_NE(writeWorkbook("/nonexistent-folder/x.xlsx", data, {}, {}), "");
}

}  // namespace
}  // namespace ardeno
