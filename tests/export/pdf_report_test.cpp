/*
 * Writes PDF reports of generated logs with writePdfReport and reads them back through the poppler
 * tools: pdftotext for layout text and word boxes, pdftoppm for pixel colours, pdffonts and
 * pdfinfo for fonts, metadata and page size. The tests check that sample pages follow a summary
 * page and repeat the head, title, column heads, legend and page foot, that column widths follow
 * the shares pdfColumnShares gives per channel count, that out-of-limit values are drawn red, and
 * that progress reports end at their estimated total. Word boxes and pixels share one coordinate
 * system because pages are rendered at 72 dpi.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "display/export/export_texts.h"
#include "display/export/pdf_layout.h"
#include "display/export/pdf_report.h"
#include "export_readers.h"

namespace ardeno {
namespace {

using test_support::makeLog;
using test_support::pdfPageCount;
using test_support::pdfText;
using test_support::readBytes;
using test_support::runTool;
using test_support::TempFolder;

// An empty string from writePdfReport means success; the stream is closed before returning so the
// file is complete when a tool opens it.
std::string writeReport(const TempFolder& folder, const LogDataSet& data, const ChannelLimits& limits = {}) {
  const std::string path = folder.file("report.pdf");
  std::ofstream out(path, std::ios::binary);
  EXPECT_EQ(writePdfReport(out, data, limits, {}), "");
  out.close();
  return path;
}

// Words of one page with their boxes (points from the page's top left), as pdftotext sees them.
struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// pdftotext -bbox gives each word's box in points from the page's top left; words the pattern does
// not match are left out.
std::vector<Word> pageWords(const std::string& path, int page) {
  const std::string number = std::to_string(page);
  const std::string html = runTool({"pdftotext", "-bbox", "-f", number, "-l", number, path, "-"}).out;
  // Groups 1 to 4 are xMin, yMin, xMax and yMax, group 5 the word's text.
  static const std::regex kWord(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (std::sregex_iterator it(html.begin(), html.end(), kWord), end; it != end; ++it) {
    words.push_back(
        {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
  }
  return words;
}

// One page rendered at 72 dpi (one pixel per point) as binary PPM.
class PageImage {
 public:
  // -singlefile makes pdftoppm write exactly prefix.ppm with no page number in the name.
  PageImage(const std::string& pdf, const TempFolder& folder, int page) {
    const std::string prefix = folder.file("page");
    const std::string number = std::to_string(page);
    runTool({"pdftoppm", "-r", "72", "-f", number, "-l", number, "-singlefile", pdf, prefix});
    std::istringstream in(readBytes(prefix + ".ppm"));
    std::string magic;
    int maxValue = 0;
    in >> magic >> width_ >> height_ >> maxValue;
    // A binary PPM header is magic, width, height and maximum value followed by one whitespace
    // byte; that byte is skipped so pixels_ starts at the first RGB triple.
    in.get();
    pixels_.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Whether any pixel in the box is mostly red.
  bool hasRed(const Word& w) const {
    // Box coordinates are truncated to whole pixels and the loops stop at the image edge; red
    // means a red channel above 180 with green and blue both below 100.
    for (int y = static_cast<int>(w.yMin); y <= static_cast<int>(w.yMax) && y < height_; ++y) {
      for (int x = static_cast<int>(w.xMin); x <= static_cast<int>(w.xMax) && x < width_; ++x) {
        // Three bytes per pixel in row order: pixel (x, y) starts at 3 * (y * width + x).
        const auto* p = reinterpret_cast<const unsigned char*>(pixels_.data()) + 3 * (y * width_ + x);
        if (p[0] > 180 && p[1] < 100 && p[2] < 100) return true;
      }
    }
    return false;
  }
  // Whether any pixel in the box is dark in all three channels, as black text is; with hasRed it
  // shows a value is drawn in a single colour.
  bool hasDark(const Word& w) const {
    for (int y = static_cast<int>(w.yMin); y <= static_cast<int>(w.yMax) && y < height_; ++y) {
      for (int x = static_cast<int>(w.xMin); x <= static_cast<int>(w.xMax) && x < width_; ++x) {
        const auto* p = reinterpret_cast<const unsigned char*>(pixels_.data()) + 3 * (y * width_ + x);
        if (p[0] < 100 && p[1] < 100 && p[2] < 100) return true;
      }
    }
    return false;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::string pixels_;
};

// 1200 samples fill several pages after the summary page; every page starts with the head (name,
// serial number, period), the title and the column heads, the rows follow each other in order with
// their numbers, times and values, and the foot says what red means and numbers the page.
TEST(PdfReport, EveryPageRepeatsTitleAndHeadsAndTheRowsRunInOrder) {
  TempFolder folder;
  const LogDataSet data = makeLog(1200, 2);
  const std::string path = writeReport(folder, data);

  const int pages = pdfPageCount(path);
  const int perPage = static_cast<int>(pdfRowsPerPage());
  // Page 1 is the summary, then one page per perPage samples rounded up; with 50 rows a page that
  // is 1 + (1200 + 49) / 50 = 25 pages.
  ASSERT_EQ(pages, 1 + (1200 + perPage - 1) / perPage);
  ASSERT_GT(pages, 10);
  std::uint32_t next = 0;
  static const std::regex kRow(R"((\d+)\s+(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\s+(-?\d+\.\d)\s+(-?\d+\.\d))");
  // The period runs from the first to the last stamp: sample 1200 is 1199 minutes after midnight,
  // 19:59.
  static const std::regex kHead(R"(^\s*Cold Room 1\s+Serial number: 1234567890\s+Period: 2024-01-01 00:00:00 to 2024-01-01 19:59:00\s*$)");
  // next carries across pages, so a skipped or repeated row anywhere shows up as a wrong SN.
  for (int page = 2; page <= pages; ++page) {
    const std::string text = pdfText(path, page);
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> content;
    while (std::getline(lines, line))
      if (line.find_first_not_of(" \f") != std::string::npos) content.push_back(line);
    ASSERT_GE(content.size(), 6u) << "page " << page;
    EXPECT_TRUE(std::regex_search(content[0], kHead)) << "page " << page << ": " << content[0];
    const std::string foot = content.back();
    EXPECT_NE(foot.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos) << foot;
    EXPECT_NE(foot.find("Ardeno 0.9.0"), std::string::npos) << foot;
    EXPECT_NE(content[content.size() - 2].find("Red: a value above its channel's high limit"), std::string::npos);
    // With the legend and foot removed from the end and the head from the start, content[0] is the
    // title, which pdftotext reads as the single word ColdRoom1, and content[1] the column heads.
    content.erase(content.end() - 2, content.end());
    content.erase(content.begin());
    EXPECT_EQ(content[0].substr(content[0].find_first_not_of(' ')), "ColdRoom1") << "page " << page;
    EXPECT_TRUE(std::regex_search(content[1], std::regex(R"(^\s*SN\s+Time\s+Temp\(oC\)\s+Humi\(%RH\)\s*$)")))
        << "page " << page << ": " << content[1];
    for (std::size_t k = 2; k < content.size(); ++k) {
      std::smatch row;
      ASSERT_TRUE(std::regex_search(content[k], row, kRow)) << "page " << page << ": " << content[k];
      ASSERT_LT(next, data.sampleCount);
      EXPECT_EQ(row[1], std::to_string(next + 1));
      std::string stamp;
      // The expected stamp is built with the same appendDate and appendTime calls, joined by one
      // space.
      appendDate(stamp, data.timeStamps[next]);
      stamp += ' ';
      appendTime(stamp, data.timeStamps[next]);
      EXPECT_EQ(row[2], stamp);
      // The first character of formatExportValue's result is dropped so it compares with the
      // number as pdftotext extracts it.
      EXPECT_EQ(row[3], formatExportValue(data.sampleValues[next][0], 1, false, ' ').substr(1));
      EXPECT_EQ(row[4], formatExportValue(data.sampleValues[next][1], 1, false, ' ').substr(1));
      ++next;
    }
  }
  // After the last page every sample has appeared exactly once.
  EXPECT_EQ(next, data.sampleCount);
}

TEST(PdfReport, HelveticaInWinAnsiOnA4WithTheDocumentInfo) {
  TempFolder folder;
  const std::string path = writeReport(folder, makeLog(60, 1));
  const std::string fonts = runTool({"pdffonts", path}).out;
  EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(\nHelvetica\s+Type 1\s+WinAnsi)"))) << fonts;
  const std::string info = runTool({"pdfinfo", path}).out;
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Creator:\s+KELDA\n)"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Title:\s+Data Logs\n)"))) << info;
  // 595 by 841 points is A4 as pdfinfo reports it.
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+595.* x 841.* \(A4\))"))) << info;
}

// With eight channels the SN column takes 8 % of the 500-point table, the time column 28 % and each
// value column 8 %; the table starts at x = 50 and the title row at the top of the box (y = 800).
TEST(PdfReport, ColumnSharesOfTheTableWidth) {
  TempFolder folder;
  const std::string path = writeReport(folder, makeLog(3, 8));
  const auto words = pageWords(path, 2);
  auto find = [&words](const std::string& text) {
    for (const Word& w : words)
      if (w.text == text) return w;
    ADD_FAILURE() << text << " not on the page";
    return Word{};
  };
  // pdftotext measures y from the top, so the box's top at y = 800 from the bottom lies 841.89 -
  // 800 = 41.89 points down; the title's box must start within 4 points of 4 below that.
  const double top = 841.89 - 800;
  EXPECT_NEAR(find("ColdRoom1").yMin, top + 4, 4);
  // Each column's text starts 2 points inside its left edge: SN at 50, Time after 8 % of 500 = 40,
  // the first value after a further 28 % = 140, the eighth after seven more 40-point columns, at
  // 510.
  EXPECT_NEAR(find("SN").xMin, 50 + 2, 1.5);
  EXPECT_NEAR(find("Time").xMin, 50 + 40 + 2, 1.5);
  EXPECT_NEAR(find("CH1-Temp(oC)").xMin, 50 + 40 + 140 + 2, 1.5);
  EXPECT_NEAR(find("CH8-Humi(%RH)").xMin, 50 + 40 + 140 + 7 * 40 + 2, 1.5);
  // 510 + 40 = 550 is the table's right edge.
  EXPECT_LT(find("CH8-Humi(%RH)").xMax, 550) << "a head wider than its column is made smaller";
}

TEST(PdfReport, OutOfLimitValuesAreRed) {
  TempFolder folder;
  LogDataSet data = makeLog(3, 2);
  data.sampleValues[0] = {12.5f, 40.0f};
  data.sampleValues[1] = {-7.5f, 80.0f};  // on channel 2's limit: not red
  data.sampleValues[2] = {31.5f, 85.5f};
  ChannelLimits limits;
  // -7.5 is expected red for being below channel 1's -5, so the low limit is tested as well as the
  // high one, and 80.0 exactly on channel 2's 80 is not.
  limits[0] = {true, 30, -5};
  limits[1] = {true, 80, 20};
  const std::string path = writeReport(folder, data, limits);
  const PageImage image(path, folder, 2);
  const auto words = pageWords(path, 2);
  const std::pair<const char*, bool> expected[] = {{"12.5", false}, {"40.0", false}, {"-7.5", true},
                                                   {"80.0", false}, {"31.5", true},  {"85.5", true}};
  for (const auto& [text, red] : expected) {
    const std::string wanted = text;
    // Values are found by their text, which works because the six texts differ on the page.
    const auto word = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == wanted; });
    ASSERT_NE(word, words.end()) << text;
    EXPECT_EQ(image.hasRed(*word), red) << text;
    // A red value must have no dark pixels and a normal one no red ones, so each value is in one
    // colour.
    EXPECT_EQ(image.hasDark(*word), !red) << text;
  }
}

TEST(PdfReport, ColumnSharesByChannelCount) {
  struct Case {
    std::uint32_t channels;
    int sn, time, value;
  };
  // Counts 1 to 8 each have their own shares, while 0 and 9 fall back to the two-channel ones;
  // every row gives sn + time + channels * value = 100, e.g. 5 channels: 15 + 25 + 5 * 12.
  const Case cases[] = {{1, 30, 40, 30}, {2, 20, 30, 25}, {3, 15, 25, 20}, {4, 15, 25, 15}, {5, 15, 25, 12},
                        {6, 15, 25, 10}, {7, 10, 20, 10}, {8, 8, 28, 8},   {0, 20, 30, 25}, {9, 20, 30, 25}};
  for (const Case& c : cases) {
    const PdfColumnShares shares = pdfColumnShares(c.channels);
    EXPECT_EQ(shares.sn, c.sn) << c.channels;
    EXPECT_EQ(shares.time, c.time) << c.channels;
    EXPECT_EQ(shares.value, c.value) << c.channels;
  }
}

TEST(PdfReport, ProgressEndsAtTheEstimatedTotal) {
  const LogDataSet data = makeLog(1200, 2);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  std::ostringstream out;
  ASSERT_EQ(
      writePdfReport(out, data, {},
                     [&](std::uint64_t done, std::uint64_t total) { reports.emplace_back(done, total); }),
      "");
  // 1200 samples: p = 24, then 24 + 2 + 2 = 28, total 28 + 0 + 1 = 29 units.
  ASSERT_FALSE(reports.empty());
  // Every callback carries the same total, never a revised estimate.
  for (const auto& [done, total] : reports) EXPECT_EQ(total, 29u);
  // The last report reaches that total exactly.
  EXPECT_EQ(reports.back().first, 29u);
  // More than ten reports for 1200 samples shows progress arrives while the pages are written, not
  // only at the end.
  EXPECT_GT(reports.size(), 10u);
}

}  // namespace
}  // namespace ardeno
