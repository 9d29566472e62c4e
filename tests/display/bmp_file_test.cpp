/*
 * Checks the 16-bit bitmap writer and the chart picture exports. Bitmaps are read back as raw
 * bytes, and le() decodes them to check header fields, row padding, bottom-up row order and 5-bit
 * colour channels. Whole charts are read back with QImage and compared pixel by pixel with
 * chart::renderChartImage. Each BmpFileTest case works in a temporary folder named by process id,
 * which TearDown removes.
 */
#include "display/bmp_file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../logdata/test_files.h"
#include "chart_fixtures.h"
#include "display/chart/chart_image.h"

namespace ardeno {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Reads size bytes little-endian from offset at, building from the highest byte down; bytes 0x34,
// 0x12 give 0x1234.
std::uint32_t le(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

class BmpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("ardeno-bmp-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(BmpFileName, AppendsBmpUnlessTheNameEndsInLowerCaseBmp) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {{"chart", "chart.bmp"},
               {"chart.bmp", "chart.bmp"},
               {"a.bmp", "a.bmp"},
               {".bmp", ".bmp.bmp"},
               {"image.BMP", "image.BMP.bmp"},
               {"a.b", "a.b.bmp"},
               {"/tmp/logs/x.bmpx", "/tmp/logs/x.bmpx.bmp"}};
  // Only an exact lowercase .bmp ending keeps the name, so ".bmp" alone and "image.BMP" both get
  // one appended.
  for (const auto& c : cases) EXPECT_EQ(bmpFileName(c.chosen), c.written) << c.chosen;
}

// An odd width of 801 pixels needs 1602 bytes of pixels and two bytes of padding per row.
TEST_F(BmpFileTest, HeadersRowPaddingAndBottomUpRowsForAnOddWidth) {
  const int width = 801, height = 3;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFFFFFFFF);
  pixels[0] = 0xFFFF0000;                                               // top-left red
  pixels[static_cast<std::size_t>(width * (height - 1))] = 0xFF0000FF;  // bottom-left blue
  pixels[static_cast<std::size_t>(width - 1)] = 0xFF00FF00;             // top-right green
  // 0x0F, 0x1F and 0x2F shifted right by 3 keep 1, 3 and 5, packed below as red << 10, green << 5
  // and blue.
  pixels[1] = 0xFF0F1F2F;                                               // low bits dropped
  const fs::path path = dir_ / "odd.bmp";
  ASSERT_EQ(writeBmp16(path.string(), width, height, pixels.data(), static_cast<std::size_t>(width)), "");

  const std::vector<unsigned char> file = readFile(path);
  // 801 pixels at 2 bytes make 1602 bytes, rounded up to a multiple of 4 gives 1604. With 3 rows
  // and the 54 header bytes, the file is 4866 bytes.
  ASSERT_EQ(bmpRowBytes(width), 1604u);
  ASSERT_EQ(file.size(), 54u + 1604u * height);
  EXPECT_EQ(le(file, 0, 2), 0x4D42u);
  // The size field must equal the real length of the file.
  EXPECT_EQ(le(file, 2, 4), file.size());
  EXPECT_EQ(le(file, 6, 4), 0u);
  EXPECT_EQ(le(file, 10, 4), 54u);
  EXPECT_EQ(le(file, 14, 4), 40u);
  EXPECT_EQ(le(file, 18, 4), 801u);
  EXPECT_EQ(le(file, 22, 4), 3u);
  EXPECT_EQ(le(file, 26, 2), 1u);
  EXPECT_EQ(le(file, 28, 2), 16u);
  for (std::size_t at = 30; at < 54; at += 4) EXPECT_EQ(le(file, at, 4), 0u) << "info header byte " << at;

  // Row 0 is the first row in the file, which is the picture's bottom row; each pixel takes 2
  // bytes.
  auto pixelAt = [&](int row, int x) { return le(file, 54 + 1604u * row + 2u * x, 2); };
  EXPECT_EQ(pixelAt(0, 0), 0x001Fu) << "the file starts with the bottom row";
  // Red 255 keeps 31 after the shift, placed at bit 10, giving 0x7C00.
  EXPECT_EQ(pixelAt(2, 0), 0x7C00u);
  EXPECT_EQ(pixelAt(2, 800), 0x03E0u);
  EXPECT_EQ(pixelAt(2, 1), (1u << 10) | (3u << 5) | 5u);
  // White sets all fifteen colour bits and leaves the top bit of the 16 at zero.
  EXPECT_EQ(pixelAt(1, 400), 0x7FFFu);
  for (int row = 0; row < height; ++row) {
    // The two bytes after each row's 1602 pixel bytes are zero.
    EXPECT_EQ(le(file, 54 + 1604u * row + 1602u, 2), 0u) << "padding of row " << row;
  }
}

TEST_F(BmpFileTest, UncreatableFileIsReportedAndNothingIsWritten) {
  const std::uint32_t pixel = 0xFFFFFFFF;
  const fs::path path = dir_ / "missing-folder" / "chart.bmp";
  EXPECT_NE(writeBmp16(path.string(), 1, 1, &pixel, 1), "");
  // The writer returns a reason and leaves no partial file behind.
  EXPECT_FALSE(fs::exists(path));
}

// The exported chart read back by an ordinary image reader is the picture of the screen, less the
// low three bits of each colour.
TEST_F(BmpFileTest, ExportedChartReadsBackAsTheScreenPicture) {
  LogDataSet data = test::makeLog({{0, 1}, {{20, 22, 21, 25}, {40, 60, 55, 50}}, {}});
  data.axisTop = 70;
  data.axisBottom = 10;
  data.axisStep = 6;
  const QSize size(801, 500);
  const fs::path path = dir_ / "chart.bmp";
  ASSERT_EQ(chart::saveChartBmp(data, size, path.string()), "");

  QImage readBack;
  ASSERT_TRUE(readBack.load(QString::fromStdString(path.string()), "BMP"));
  ASSERT_EQ(readBack.size(), size);
  const QImage screen = chart::renderChartImage(data, size);
  int mismatches = 0;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const QRgb a = readBack.pixel(x, y), b = screen.pixel(x, y);
      // Only the top five bits of each channel are compared, the precision a 16-bit pixel keeps.
      if ((qRed(a) >> 3) != (qRed(b) >> 3) || (qGreen(a) >> 3) != (qGreen(b) >> 3) ||
          (qBlue(a) >> 3) != (qBlue(b) >> 3)) {
        ++mismatches;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(BmpFileTest, PngExportIsTheSamePicture) {
  LogDataSet data = test::makeLog({{0}, {{20, 22, 21, 25}}, {}});
  data.axisTop = 30;
  data.axisBottom = 20;
  data.axisStep = 1;
  const fs::path path = dir_ / "chart.png";
  ASSERT_EQ(chart::saveChartPng(data, QSize(640, 480), path.string()), "");
  QImage readBack(QString::fromStdString(path.string()));
  // The PNG keeps full colour, so after conversion to 32-bit RGB it equals the rendered image
  // exactly.
  EXPECT_EQ(readBack.convertToFormat(QImage::Format_RGB32), chart::renderChartImage(data, QSize(640, 480)));
}

// Both pictures of the chart on a disk that fills up part way: the reason is told, the earlier
// picture keeps its bytes and nothing else is left in the folder.
TEST_F(BmpFileTest, PictureThatDoesNotFitKeepsTheEarlierFile) {
  LogDataSet data = test::makeLog({{0}, {{20, 22, 21, 25}}, {}});
  data.axisTop = 30;
  data.axisBottom = 20;
  data.axisStep = 1;
  using Save = std::string (*)(LogDataSet&, QSize, const std::string&);
  const std::pair<const char*, Save> pictures[] = {{"chart.bmp", chart::saveChartBmp},
                                                   {"chart.png", chart::saveChartPng}};
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.first);
    const std::string path = (dir_ / picture.first).string();
    test_support::writeBytes(path, "earlier picture");
    std::string error;
    {
      // The size limit holds only inside this block, so the writes and reads around it are not
      // restricted.
      test_support::FileSizeLimit full(4096);
      error = picture.second(data, QSize(640, 480), path);
    }
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(test_support::readBytes(path), "earlier picture");
    // Only the original name remains; no other file made during the failed save is left.
    EXPECT_EQ(test_support::namesIn(dir_.string()), std::vector<std::string>{picture.first});
    fs::remove(path);
  }
}

}  // namespace
}  // namespace ardeno
