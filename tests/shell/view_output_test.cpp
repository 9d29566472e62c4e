/*
 * Tests the logger view's two outputs: saving the chart as a BMP and printing it. The fixture
 * builds a two-channel, 50-sample log, shows it in a view 801 pixels wide and waits until the
 * window is exposed. The save tests answer the view's modal message box through
 * `saveAndCatchMessage`, then check the returned path, the message text and the file on disk. The
 * print tests render a PDF and turn it into an image with `pdftoppm`, or intercept the preview
 * dialog, to check that the page is landscape and that both curves appear.
 */
#include <gtest/gtest.h>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <memory>

#include "gui_helpers.h"
#include "shell/view/logger_view.h"

namespace ardeno {
namespace {

// Two temperature channels of 50 samples in a view of an odd width.
class ViewOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = "Cellar";
    // Only the name's characters are copied; the rest of `loggerName` keeps whatever the
    // default-constructed `data_` holds.
    std::copy(name.begin(), name.end(), data_.loggerName.begin());
    data_.channelCount = data_.shownChannelCount = 2;
    data_.sampleCount = 50;
    for (std::size_t j = 0; j < 2; ++j) {
      data_.channelShown[j] = 1;
      data_.channelUnit[j] = "oC";
      data_.channelLabel[j] = "Temp(oC)";
    }
    for (std::uint32_t i = 0; i < data_.sampleCount; ++i) {
      char stamp[32];
      // Each stamp differs only in its last two digits, which are the sample index 0..49, so the
      // stamps are one second apart and in order.
      std::snprintf(stamp, sizeof stamp, "202603011000%02u", i);
      std::copy(stamp, stamp + kStampLength, data_.timeStamps[i].begin());
      data_.sampleValues[i][0] = 22.0f + 4.0f * std::sin(i / 5.0f);
      data_.sampleValues[i][1] = 12.0f + 2.0f * std::cos(i / 7.0f);
    }
    data_.axisTop = 30;
    data_.axisBottom = 0;
    data_.axisStep = 3;
    view_ = std::make_unique<CLoggerView>(data_, settings_);
    // The odd width of 801 means a BMP row of the view is not a multiple of four bytes, so the
    // saved file must carry row padding.
    view_->resize(801, 600);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
  }
  // Closes any message box or dialog a failing test left open, so it cannot block the next test.
  void TearDown() override { test::closeAllDialogs(); }

  QString saveAndCatchMessage(const QString& chosen, QString& message) {
    // The handler is registered before `saveBmpAs` runs, because the view shows its result in a
    // modal box that would otherwise block the call; it records the text and accepts the box.
    test::onNextModal<QMessageBox>([&message](QMessageBox* box) {
      message = box->text();
      box->accept();
    });
    // Returns the path actually written, or an empty string when nothing was saved.
    return view_->saveBmpAs(chosen);
  }

  QTemporaryDir dir_;
  AppSettings settings_;
  LogDataSet data_;
  std::unique_ptr<CLoggerView> view_;
};

TEST_F(ViewOutputTest, SaveToBmpAppliesTheNameRuleAndWritesTheViewSize) {
  QString message;
  const QString written = saveAndCatchMessage(dir_.filePath("image.BMP"), message);
  // The ".BMP" extension does not satisfy the name rule, so ".bmp" is appended after it.
  EXPECT_EQ(written, dir_.filePath("image.BMP.bmp"));
  EXPECT_EQ(message, QStringLiteral("Save logs to %1 successfully!").arg(dir_.filePath("image.BMP.bmp")));
  // A 54-byte header plus 600 rows of 1604 bytes: 801 pixels at two bytes each is 1602, padded up
  // to a multiple of four.
  EXPECT_EQ(QFileInfo(written).size(), 54 + 1604 * 600);
  const QImage readBack(written);
  EXPECT_EQ(readBack.size(), QSize(801, 600));
}

TEST_F(ViewOutputTest, SaveToBmpThatCannotCreateTheFileSaysSoAndWritesNothing) {
  QString message;
  const QString chosen = dir_.filePath("no-such-folder/chart.bmp");
  EXPECT_TRUE(saveAndCatchMessage(chosen, message).isEmpty());
  EXPECT_FALSE(message.contains("successfully"));
  EXPECT_TRUE(message.contains(chosen)) << message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(chosen));
}

// The page printed to a PDF file and rendered back by a PDF reader is landscape and carries the
// curves in their colours.
TEST_F(ViewOutputTest, PrintedPageIsLandscapeWithTheChart) {
  const QString pdf = dir_.filePath("chart.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  // Asked for portrait on purpose, so the landscape check below shows that `printPage` sets the
  // orientation itself.
  printer.setPageOrientation(QPageLayout::Portrait);
  view_->printPage(printer);
  ASSERT_TRUE(QFileInfo::exists(pdf));

  const QString prefix = dir_.filePath("page");
  // `-singlefile` makes `pdftoppm` write exactly prefix + ".png" with no page-number suffix; 40
  // dpi keeps the pixel scan below cheap.
  ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, prefix}), 0);
  const QImage page(prefix + ".png");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());

  auto hasColourLike = [&page](QRgb target) {
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        // A pixel counts as a match when each of red, green and blue is within 40 of the target,
        // which allows for antialiasing and PDF rendering.
        if (std::abs(qRed(p) - qRed(target)) < 40 && std::abs(qGreen(p) - qGreen(target)) < 40 &&
            std::abs(qBlue(p) - qBlue(target)) < 40)
          return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasColourLike(qRgb(62, 62, 252))) << "blue curve of channel 1";
  EXPECT_TRUE(hasColourLike(qRgb(252, 62, 62))) << "red curve of channel 2";
}

TEST_F(ViewOutputTest, PrintPreviewShowsTheChartOnALandscapePage) {
  bool previewShown = false;
  test::onNextModal<QPrintPreviewDialog>([&previewShown](QPrintPreviewDialog* preview) {
    previewShown = true;
    // Rejecting closes the preview without printing, so `printPreview` returns and the printer's
    // layout can be inspected.
    preview->reject();
  });
  view_->printPreview();
  EXPECT_TRUE(previewShown);
  EXPECT_EQ(view_->printer().pageLayout().orientation(), QPageLayout::Landscape);
}

}  // namespace
}  // namespace ardeno
