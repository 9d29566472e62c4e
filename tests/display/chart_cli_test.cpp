/*
 * Runs the command-line export on fixture log files and checks what it writes. A good run must
 * produce a bitmap, whose name gets ".bmp" appended, and a PNG of the same size with the same
 * picture to five bits per channel. Bad sizes, missing values and logs without samples must end
 * with a failing status and no file written.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <filesystem>

#include "../cli/info_cli_runner.h"

namespace ardeno {
namespace {

using test_support::fixturePath;
using test_support::runCli;
using test_support::TempFolder;

// ardeno-cli export draws the chart of a log file without a display: a bitmap under the bitmap
// export's name rule and a PNG of the same picture.
TEST(ChartCli, ExportWritesBitmapAndPngOfTheSamePicture) {
  TempFolder home;
  const std::string bmp = home.file("chart");
  const std::string png = home.file("chart.png");
  const auto run = runCli(home.folder(), {"export", fixturePath("eight_channels.ardx"), "--bmp", bmp, "--png",
                                          png, "--size", "801x300"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Save logs to " + bmp + ".bmp successfully!"), std::string::npos) << run.out;
  // An 801-pixel row takes 1604 bytes after padding, so 300 rows plus the 54-byte header give the
  // file size.
  ASSERT_EQ(std::filesystem::file_size(bmp + ".bmp"), 54u + 1604u * 300u);

  const QImage fromBmp(QString::fromStdString(bmp + ".bmp"));
  const QImage fromPng(QString::fromStdString(png));
  ASSERT_EQ(fromBmp.size(), QSize(801, 300));
  ASSERT_EQ(fromPng.size(), QSize(801, 300));
  int differing = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 801; ++x) {
      const QRgb a = fromBmp.pixel(x, y), b = fromPng.pixel(x, y);
      differing += (qRed(a) >> 3) != (qRed(b) >> 3) || (qGreen(a) >> 3) != (qGreen(b) >> 3) ||
                   (qBlue(a) >> 3) != (qBlue(b) >> 3);
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(ChartCli, BadSizeOrMissingValueIsAUsageErrorAndWritesNothing) {
  TempFolder home;
  const std::string bmp = home.file("chart.bmp");
  for (const std::vector<std::string>& tail :
       std::vector<std::vector<std::string>>{{"--bmp", bmp, "--size", "0x300"},
                                             {"--bmp", bmp, "--size", "800"},
                                             {"--bmp", bmp, "--size", "800x-3"},
                                             {"--bmp", bmp, "--size"},
                                             {"--bmp"}}) {
    std::vector<std::string> args = {"export", fixturePath("eight_channels.ardx")};
    args.insert(args.end(), tail.begin(), tail.end());
    const auto run = runCli(home.folder(), args);
    // Status 2 marks a usage error: a zero or negative size, a size without a height, or a flag
    // lacking its value.
    EXPECT_EQ(run.status, 2) << tail.back();
    EXPECT_FALSE(std::filesystem::exists(bmp)) << tail.back();
  }
}

TEST(ChartCli, LogWithoutSamplesGivesNoPicture) {
  TempFolder home;
  const std::string bmp = home.file("chart.bmp");
  const auto run = runCli(home.folder(), {"export", fixturePath("no_samples.ardx"), "--bmp", bmp});
  // A log with no samples fails with some nonzero status and leaves no bitmap.
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(std::filesystem::exists(bmp));
}

}  // namespace
}  // namespace ardeno
