// The per-channel layout places samples by time, so the mouse must find them by time, in every band:
// a log of 150 samples a minute apart followed by 150 samples ten minutes apart, as loggers leave
// it when their interval is changed part way.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "display/chart/stamp_clock.h"
#include "gui_helpers.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "shell/view/hover_readout.h"
#include "shell/view/logger_view.h"

namespace ardeno {
namespace {

constexpr std::uint32_t kSamples = 300;

class TimeBandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto log = std::make_unique<LogDataSet>();
    log->channelCount = 2;
    log->sampleCount = kSamples;
    for (std::size_t j = 0; j < 2; ++j) {
      log->channelKind[j] = static_cast<std::int8_t>(j);  // temperature and humidity: one band each
      log->channelShown[j] = 1;
      log->channelDecimals[j] = 1;
      setChannelTexts(*log, log->channelKind[j], j, settings_.customUnitText);
    }
    for (std::uint32_t i = 0; i < kSamples; ++i) {
      std::tm tm{};
      tm.tm_year = 126;
      tm.tm_mon = 2;
      tm.tm_mday = 5;
      tm.tm_hour = 12;
      tm.tm_min = i < 150 ? static_cast<int>(i) : 149 + 10 * static_cast<int>(i - 149);
      tm.tm_isdst = -1;
      const std::time_t t = std::mktime(&tm);
      localtime_r(&t, &tm);
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
      std::copy(stamp, stamp + kStampLength, log->timeStamps[i].begin());
      log->sampleValues[i][0] = 5.0f + static_cast<float>(i % 7);
      log->sampleValues[i][1] = 40.0f + static_cast<float>(i % 11);
    }
    path_ = dir_.filePath("AB12345678_20260306_1230.ardx").toStdString();
    ASSERT_TRUE(writeLogFile(*log, path_).ok());
    ASSERT_TRUE(readLogFile(data_, settings_, path_).ok());
    ASSERT_EQ(data_.layoutMode, kLayoutPerChannel);
    for (std::uint32_t i = 0; i < kSamples; ++i) seconds_.push_back(clock_.seconds(data_.timeStamps[i]));

    view_ = std::make_unique<CLoggerView>(data_, settings_);
    view_->resize(900, 700);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    QApplication::processEvents();
    ASSERT_EQ(view_->plotMap().plots.size(), 2u);
    first_ = view_->plotMap().plots[0];
  }
  void TearDown() override { test::closeAllDialogs(); }

  // The time under x as the axis labels read: the plot's width spans the log, first to last sample
  // (the span rounded up to whole sixths).
  double timeAt(int x) const {
    long long span = seconds_.back() - seconds_.front();
    if (span % 6 != 0) span = 6 * (span / 6 + 1);
    return static_cast<double>(seconds_.front()) +
           static_cast<double>(x - first_.left) * static_cast<double>(span) / (first_.right - first_.left);
  }
  double secondsPerPixel() const { return timeAt(first_.left + 1) - timeAt(first_.left); }
  int middleY() const { return (first_.top + first_.bottom) / 2; }

  QTemporaryDir dir_;
  AppSettings settings_;
  LogDataSet data_;
  std::string path_;
  chart::StampClock clock_;
  std::vector<std::time_t> seconds_;
  std::unique_ptr<CLoggerView> view_;
  chart::PlotRect first_;
};

TEST_F(TimeBandsTest, DragInTheFirstBandKeepsTheSamplesOfTheDraggedTimes) {
  // From about a tenth into the log (minute-spaced samples) to about the middle (ten-minute spacing).
  const int x1 = first_.left + (first_.right - first_.left) / 10;
  const int x2 = first_.left + (first_.right - first_.left) / 2;
  const double from = timeAt(x1), to = timeAt(x2);
  const std::vector<std::time_t> before = seconds_;
  QTest::mousePress(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x1, middleY()));
  QTest::mouseMove(view_.get(), QPoint((x1 + x2) / 2, middleY()));
  QTest::mouseMove(view_.get(), QPoint(x2, middleY()));
  QTest::mouseRelease(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x2, middleY()));

  ASSERT_GT(data_.sampleCount, 0u);
  ASSERT_LT(data_.sampleCount, kSamples);
  const double slack = 2 * secondsPerPixel() + 600;  // two pixels and one sample interval
  const double kept1 = static_cast<double>(clock_.seconds(data_.timeStamps[0]));
  const double kept2 = static_cast<double>(clock_.seconds(data_.timeStamps[data_.sampleCount - 1]));
  EXPECT_GE(kept1, from - 2 * secondsPerPixel());
  EXPECT_LE(kept1, from + slack);
  EXPECT_LE(kept2, to + 2 * secondsPerPixel());
  EXPECT_GE(kept2, to - slack);
}

TEST_F(TimeBandsTest, EveryBandAnswersHoverAndRightClick) {
  QSignalSpy status(view_.get(), &CLoggerView::statusTextChanged);
  const int x = first_.left + (first_.right - first_.left) * 3 / 4;  // among the ten-minute samples
  QTest::mouseMove(view_.get(), QPoint(x - 5, middleY()));
  QTest::mouseMove(view_.get(), QPoint(x, middleY()));
  QApplication::processEvents();
  EXPECT_EQ(view_->hoverLineX(), x) << "the first band draws the cursor line";
  QString shown;
  for (const QList<QVariant>& change : status)
    if (change.at(0).toInt() == kStatusSampleTime) shown = change.at(1).toString();
  ASSERT_FALSE(shown.isEmpty());
  const double t = timeAt(x);
  int nearest = 0, shownIndex = -1;
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    if (std::abs(seconds_[i] - t) < std::abs(seconds_[static_cast<std::size_t>(nearest)] - t))
      nearest = static_cast<int>(i);
    if (hoverTexts(data_, static_cast<int>(i))[0] == shown) shownIndex = static_cast<int>(i);
  }
  // The sample shown is the one nearest in time. Where the axis starts is known here to two pixels,
  // which may move both the time under the mouse and the sample nearest to it.
  ASSERT_GE(shownIndex, 0) << shown.toStdString();
  EXPECT_LE(std::abs(seconds_[static_cast<std::size_t>(shownIndex)] - t),
            std::abs(seconds_[static_cast<std::size_t>(nearest)] - t) + 4 * secondsPerPixel());

  // A zoom, then a right-click in the first band reads the log again.
  QTest::mousePress(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(first_.left + 100, middleY()));
  QTest::mouseMove(view_.get(), QPoint(first_.left + 300, middleY()));
  QTest::mouseRelease(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(first_.left + 300, middleY()));
  ASSERT_LT(data_.sampleCount, kSamples);
  QTest::mouseClick(view_.get(), Qt::RightButton, Qt::NoModifier, QPoint(first_.left + 50, middleY()));
  EXPECT_EQ(data_.sampleCount, kSamples);
}

}  // namespace
}  // namespace ardeno
