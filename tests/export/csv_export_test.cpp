/*
 * Tests the CSV export: writeCsv's exact bytes, with CRLF line ends, three header lines, a column
 * row and one row per sample; formatExportValue's digits; csvTextCell's quoting; and
 * writeCsvFile's results and messages. One test reads a file back with python3; another limits the
 * file size to force a failure part way through writing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "../logdata/test_files.h"
#include "display/export/csv_export.h"
#include "export_readers.h"

namespace ardeno {
namespace {

// Two channels (temperature, humidity) with one decimal, as a type-2 logger delivers them.
LogDataSet twoChannelLog() {
  LogDataSet data;
  // Name and serial are copied without a terminating nul.
  std::memcpy(data.loggerName.data(), "Cold room", 9);
  std::memcpy(data.serialNumber.data(), "1234567890", 10);
  data.channelCount = 2;
  data.channelUnit = {"oC", "%RH"};
  data.channelDecimals = {1, 1};
  data.channelShown = {1, 0};  // hidden channels are exported all the same
  data.sampleCount = 2;
  // Stamps are the fourteen digits without a nul; the export splits them into date and time.
  std::memcpy(data.timeStamps[0].data(), "20240305143015", kStampLength);
  std::memcpy(data.timeStamps[1].data(), "20240305144515", kStampLength);
  data.sampleValues[0] = {21.5f, 45.0f};
  data.sampleValues[1] = {-3.25f, 100.0f};
  return data;
}

// The separator defaults to a comma, as most tests use.
std::string csvText(const LogDataSet& data, bool excelComma, char separator = ',') {
  std::ostringstream out;
  writeCsv(out, data, excelComma, separator);
  return out.str();
}

TEST(CsvExport, WholeFileByteForByte) {
  EXPECT_EQ(csvText(twoChannelLog(), false),
            "Logger Name:,Cold room\r\n"
            "Serial Number:,1234567890\r\n"
            "Logs Amount:,2\r\n"
            "SN,DATE,TIME,oC,%RH\r\n"
            "1,2024-03-05,14:30:15,21.5,45.0\r\n"
            "2,2024-03-05,14:45:15,-3.2,100.0\r\n");
}

// With a comma separator the decimal comma would split a cell, so the point is kept.
TEST(CsvExport, ExcelCommaOptionKeepsTheDecimalPointInCsv) {
  const std::string text = csvText(twoChannelLog(), true);
  EXPECT_NE(text.find("1,2024-03-05,14:30:15,21.5,45.0\r\n"), std::string::npos);
}

TEST(CsvExport, ValueFormatsByDecimalsAndOption) {
  struct Case {
    float value;
    int decimals;
    bool excelComma;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {5.0f, 0, false, ',', ",  5"},  // width 3 pads with blanks
      {5.0f, 0, true, ',', ",5"},     // the comma form has no width
      {21.456f, 2, false, ',', ",21.46"}, {1.0f, 3, false, ',', ",1.000"},
      {7.25f, 1, false, ',', ",7.2"},    // ties of the binary value round to even, as printf does
      {7.5f, 9, false, ',', ",  8"},     // decimals outside 0..3 print none
      {21.5f, 1, true, '\t', "\t21,5"},  // other separators get the decimal comma
      {21.5f, 1, true, ' ', " 21,5"},     {-0.5f, 1, false, ',', ",-0.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatExportValue(c.value, c.decimals, c.excelComma, c.separator), c.expected)
        << c.value << " with " << c.decimals << " decimals";
  }
}

// The writer avoids printf so that a process locale with a decimal comma cannot change the file; its
// digits must still be exactly those of the C locale's "%3.Nf".
TEST(CsvExport, DigitsMatchPrintfInTheCLocale) {
  std::uint32_t seed = 12345;
  for (int n = 0; n < 20000; ++n) {
    // A fixed-seed linear congruential step yields the same 20000 values on every run.
    seed = seed * 1664525u + 1013904223u;
    // Read as signed, the seed covers negative and positive values; dividing by 997 gives
    // fractions up to about 2.15 million in size.
    const float value = static_cast<float>(static_cast<std::int32_t>(seed)) / 997.0f;
    const int decimals = n % 4;
    char expected[64];
    std::snprintf(expected, sizeof expected, ",%3.*f", decimals, static_cast<double>(value));
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(formatExportValue(value, decimals, false, ','), expected) << value;
  }
}

TEST(CsvExport, NamedChannelsInTheHeader) {
  LogDataSet data = twoChannelLog();
  // Model 39 puts each channel's name before its unit, joined by a dash; model 2 shows units only.
  data.modelCode = 39;
  data.channelName = {"Inside", "Outside"};
  EXPECT_NE(csvText(data, false).find("SN,DATE,TIME,Inside-oC,Outside-%RH\r\n"), std::string::npos);
  data.modelCode = 2;
  EXPECT_NE(csvText(data, false).find("SN,DATE,TIME,oC,%RH\r\n"), std::string::npos);

  // Eight channels carry their names whatever the model code.
  data.channelCount = 8;
  for (std::size_t j = 0; j < 8; ++j) {
    data.channelName[j] = "T" + std::to_string(j + 1);
    data.channelUnit[j] = "oC";
  }
  EXPECT_NE(csvText(data, false).find("SN,DATE,TIME,T1-oC,T2-oC,T3-oC,T4-oC,T5-oC,T6-oC,T7-oC,T8-oC\r\n"),
            std::string::npos);
}

// A log longer than one output block: every sample appears once, in order.
TEST(CsvExport, LongLogHasEachSampleLineOnce) {
  auto data = std::make_unique<LogDataSet>(twoChannelLog());
  data->sampleCount = 5000;  // about 190 KiB of text
  for (std::uint32_t i = 0; i < data->sampleCount; ++i) {
    std::memcpy(data->timeStamps[i].data(), "20240305143015", kStampLength);
    data->sampleValues[i] = {static_cast<float>(i % 50), 45.0f};
  }
  std::istringstream text(csvText(*data, false));
  std::string line;
  std::uint32_t lines = 0;
  // getline splits on '\n' only, so each line keeps its '\r', which the expected text includes.
  while (std::getline(text, line)) {
    if (++lines <= 4) continue;
    // The first four lines are the header; sample i is on line i + 5.
    const std::uint32_t i = lines - 5;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%u,2024-03-05,14:30:15,%.1f,45.0\r", i + 1,
                  static_cast<double>(i % 50));
    ASSERT_EQ(line, expected);
  }
  // Every sample line plus the four header lines, with no line lost or repeated.
  EXPECT_EQ(lines, data->sampleCount + 4);
}

TEST(CsvExport, TextCellsThatAFormulaOrASplitWouldTakeAreQuoted) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Cold room", "Cold room"},
      {"oC", "oC"},
      {"\xB0"
       "C",
       "\xB0"
       "C"},  // code-page bytes stay as they are
      {"", ""},
      {"=1+2", "\"'=1+2\""},
      {"+49 30", "\"'+49 30\""},
      {"-", "\"'-\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"Room 1=A", "Room 1=A"},  // a formula only at the start
      {"Inside,Outside", "\"Inside,Outside\""},
      {"12\" pipe", "\"12\"\" pipe\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"=A1,\"x\"", "\"'=A1,\"\"x\"\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(csvTextCell(c.text, ','), c.expected) << c.text;
  EXPECT_EQ(csvTextCell("tab\there", '\t'), "\"tab\there\"") << "the separator in use splits too";
}

// What a spreadsheet or a script reading the file gets: Python's csv module reads the cells back.
TEST(CsvExport, HostileNamesReadBackAsTheirTextByPythonsCsvModule) {
  LogDataSet data = twoChannelLog();
  data.loggerName.fill(0);
  // Nine bytes, with the string's nul last.
  std::memcpy(data.loggerName.data(), "=1+2,\"x\"", 9);
  data.modelCode = 39;
  data.channelName = {"@cmd", "Out\nside"};
  data.channelUnit = {
      "\xB0"
      "C",
      "%RH"};
  test_support::TempFolder folder;
  const std::string path = folder.file("hostile.csv");
  ASSERT_TRUE(writeCsvFile(path, data, false).ok);
  const std::string text = test_support::readBytes(path);
  EXPECT_NE(text.find("\r\n2,2024-03-05,14:45:15,-3.2,100.0\r\n"), std::string::npos)
      << "numbers stay as they are, a minus too";

  // latin-1 maps each byte to one code point, so byte 0xB0 reads back as U+00B0; newline='' lets
  // the csv module keep quoted line breaks inside a cell.
  const char* script = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='latin-1') as f:
    print(json.dumps(list(csv.reader(f))))
)";
  // Needs python3 at /usr/bin; the JSON it prints is compared cell by cell.
  const test_support::ToolRun run = test_support::runTool({"/usr/bin/python3", "-c", script, path});
  ASSERT_EQ(run.status, 0);
  const nlohmann::json rows = nlohmann::json::parse(run.out);
  const nlohmann::json expected = {
      {"Logger Name:", "'=1+2,\"x\""},
      {"Serial Number:", "1234567890"},
      {"Logs Amount:", "2"},
      {"SN", "DATE", "TIME", "'@cmd-\u00B0C", "Out\nside-%RH"},
      {"1", "2024-03-05", "14:30:15", "21.5", "45.0"},
      {"2", "2024-03-05", "14:45:15", "-3.2", "100.0"},
  };
  EXPECT_EQ(rows, expected);
}

TEST(CsvExport, EmptyLogWritesNothing) {
  LogDataSet data = twoChannelLog();
  // With no samples not even the header lines are written.
  data.sampleCount = 0;
  EXPECT_EQ(csvText(data, false), "");
}

TEST(CsvExport, FileIsWrittenOrTheFailureReported) {
  const std::string path = ::testing::TempDir() + "csv_export_test.csv";
  const CsvResult written = writeCsvFile(path, twoChannelLog(), false);
  EXPECT_TRUE(written.ok);
  EXPECT_EQ(written.message, "Save logs to " + path + " successfully!");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), csvText(twoChannelLog(), false));
  std::remove(path.c_str());

  // A folder that does not exist makes the open fail.
  const CsvResult failed = writeCsvFile("/nonexistent-folder/out.csv", twoChannelLog(), false);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, "Failed to save to excel file.");
}

// An export that fails part way (the disk fills up) keeps the earlier file and leaves no other.
TEST(CsvExport, FailedExportKeepsTheEarlierFile) {
  test_support::TempFolder folder;
  const std::string path = folder.file("out.csv");
  test_support::writeBytes(path, "earlier export");
  auto data = std::make_unique<LogDataSet>(twoChannelLog());
  data->sampleCount = 5000;
  for (std::uint32_t i = 0; i < data->sampleCount; ++i)
    std::memcpy(data->timeStamps[i].data(), "20240305143015", kStampLength);
  CsvResult result;
  {
    // The limit holds only inside this scope, so the checks below can read the folder freely.
    test_support::FileSizeLimit full(8 * 1024);
    result = writeCsvFile(path, *data, false);
  }
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "Failed to save to excel file.");
  EXPECT_EQ(test_support::readBytes(path), "earlier export");
  EXPECT_EQ(test_support::namesIn(folder.folder()), std::vector<std::string>{"out.csv"});
}

}  // namespace
}  // namespace ardeno
