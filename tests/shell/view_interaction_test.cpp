/*
 * Tests CLoggerView's mouse handling on a log that went through the real writer and reader.
 * openLog builds 120 one-minute samples, writes them to a file, reads that file into data_, keeps
 * a copy in original_ before anything changes it, shows a view and records the plot rectangle. The
 * tests then drag, click and hover on the view and check data_ against original_, along with the
 * view's draw count, hover line and status signals. Together they cover drag zoom in both
 * directions, right-click restore, gating by a busy exchange or by realtime sampling, and the
 * channel dialog.
 */
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

#include "gui_helpers.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "shell/view/hover_readout.h"
#include "shell/view/logger_view.h"
#include "shell/view/show_channel_dlg.h"

namespace ardeno {
namespace {

// A log file of `channels` temperature channels and 120 samples a minute apart, read back through
// the real reader, and a view of it on screen.
class ViewTest : public ::testing::Test {
 protected:
  // A test can call this twice; each call rebuilds data_, original_ and the view.
  void openLog(int channels, QSize viewSize = QSize(800, 600)) {
    auto log = std::make_unique<LogDataSet>();
    const std::string name = "Cellar";
    // Names are copied into fixed arrays without a terminator.
    std::copy(name.begin(), name.end(), log->loggerName.begin());
    const std::string serial = "AB12345678";
    std::copy(serial.begin(), serial.end(), log->serialNumber.begin());
    log->channelCount = static_cast<std::uint32_t>(channels);
    log->sampleCount = kSamples;
    for (int j = 0; j < channels; ++j) {
      log->channelKind[j] = 0;
      log->channelShown[j] = 1;
      log->channelDecimals[j] = j == 1 ? 2 : 1;
      // Every channel is kind 0, and its texts come from setChannelTexts.
      setChannelTexts(*log, 0, static_cast<std::size_t>(j), settings_.customUnitText);
    }
    for (std::uint32_t i = 0; i < kSamples; ++i) {
      char stamp[32];
      // The hour is 10 + i/60 and the minute i%60: i=0 gives "20260301100000" and i=119 gives
      // "20260301115900", which is the stamp in the file name and the time the hover test expects
      // at the right edge.
      std::snprintf(stamp, sizeof stamp, "20260301%02u%02u00", 10 + i / 60, i % 60);
      std::copy(stamp, stamp + kStampLength, log->timeStamps[i].begin());
      for (int j = 0; j < channels; ++j) {
        // Each value is 20 + 5·sin(i/10 + j) + j, so the channels differ from each other and vary
        // between samples.
        log->sampleValues[i][j] = 20.0f + 5.0f * std::sin(i / 10.0f + j) + static_cast<float>(j);
      }
    }
    path_ = dir_.filePath("AB12345678_20260301115900.ardx").toStdString();
    // The log is read back from the file, so data_ holds exactly what the reader produces.
    ASSERT_TRUE(writeLogFile(*log, path_).ok());
    ASSERT_TRUE(readLogFile(data_, settings_, path_).ok());
    // This copy is the reference for every comparison after a zoom or restore changes data_.
    original_ = std::make_unique<LogDataSet>(data_);

    view_ = std::make_unique<CLoggerView>(data_, settings_);
    view_->resize(viewSize);
    view_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    // Processes pending events so the first paint has run and plotRect() is set.
    QApplication::processEvents();
    plot_ = view_->plotRect();
    ASSERT_FALSE(plot_.isEmpty());
  }

  void TearDown() override { test::closeAllDialogs(); }

  int middleY() const { return (plot_.top + plot_.bottom) / 2; }

  // Two moves sit between press and release, so the view sees a drag rather than a click.
  void drag(int fromX, int toX) {
    QTest::mousePress(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(fromX, middleY()));
    QTest::mouseMove(view_.get(), QPoint((fromX + toX) / 2, middleY() + 5));
    QTest::mouseMove(view_.get(), QPoint(toX, middleY() + 10));
    QTest::mouseRelease(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(toX, middleY() + 10));
  }

  // Sample boundary under x, from the plot width split evenly between the samples.
  int boundaryAt(int x, std::uint32_t samples) const {
    // Each sample gets an equal share of the plot's width. If the width were 600, each sample
    // would be 5 px, and x = left + 103 would give 103 / 5 = 20.6, which truncates to 20.
    return static_cast<int>((x - plot_.left) / (static_cast<double>(plot_.right - plot_.left) / samples));
  }

  static constexpr std::uint32_t kSamples = 120;
  QTemporaryDir dir_;
  AppSettings settings_;
  LogDataSet data_;
  std::unique_ptr<LogDataSet> original_;
  std::string path_;
  std::unique_ptr<CLoggerView> view_;
  chart::PlotRect plot_;
};

// The log is reopened for each direction, so the second drag starts from the whole log again.
TEST_F(ViewTest, DragZoomSelectsTheSameSamplesInBothDirections) {
  for (bool leftToRight : {true, false}) {
    openLog(2);
    const int x1 = plot_.left + 103, x2 = plot_.left + 411;
    // The zoom is expected to keep last − first samples, starting at sample `first`.
    const int first = boundaryAt(x1, kSamples), last = boundaryAt(x2, kSamples);
    ASSERT_LT(first, last);
    leftToRight ? drag(x1, x2) : drag(x2, x1);

    ASSERT_EQ(data_.sampleCount, static_cast<std::uint32_t>(last - first))
        << (leftToRight ? "left to right" : "right to left");
    for (int i = 0; i < last - first; ++i) {
      EXPECT_EQ(data_.timeStamps[i], original_->timeStamps[first + i]);
      EXPECT_EQ(data_.sampleValues[i][1], original_->sampleValues[first + i][1]);
    }
    // The header keeps the statistics of the whole log until the log is read again.
    EXPECT_EQ(data_.channelMax[0], original_->channelMax[0]);
  }
}

// With more than 4 px per sample, a 2 px drag that starts 1 px past a boundary stays within one
// sample.
TEST_F(ViewTest, DragNarrowerThanOneSampleSelectsNothingButRedraws) {
  openLog(2);
  const double spacing = static_cast<double>(plot_.right - plot_.left) / kSamples;
  ASSERT_GT(spacing, 4.0);
  const int x = plot_.left + static_cast<int>(10 * spacing) + 1;
  const int drawsBefore = view_->chartDrawCount();
  drag(x, x + 2);
  QApplication::processEvents();
  EXPECT_EQ(data_.sampleCount, kSamples);
  // Even a drag that selects nothing must redraw the chart.
  EXPECT_GT(view_->chartDrawCount(), drawsBefore);
}

TEST_F(ViewTest, ClickWithoutMovingDoesNotZoom) {
  openLog(2);
  const QPoint point(plot_.left + 200, middleY());
  QTest::mouseClick(view_.get(), Qt::LeftButton, Qt::NoModifier, point);
  EXPECT_EQ(data_.sampleCount, kSamples);
}

TEST_F(ViewTest, RightClickInsidePlotRestoresFullLogWithSameChannelsShown) {
  openLog(4);
  // Channel 2 is hidden and statistics are recomputed before the zoom, so the restore must keep it
  // hidden.
  data_.channelShown[2] = 0;
  computeStatistics(data_, settings_);
  view_->refresh();
  drag(plot_.left + 50, plot_.left + 300);
  ASSERT_LT(data_.sampleCount, kSamples);

  // A right-click inside the plot of a zoomed log brings back all 120 samples.
  QTest::mouseClick(view_.get(), Qt::RightButton, Qt::NoModifier, QPoint(plot_.left + 100, middleY()));
  EXPECT_EQ(data_.sampleCount, kSamples);
  EXPECT_EQ(data_.timeStamps[0], original_->timeStamps[0]);
  EXPECT_EQ(data_.channelShown[2], 0);
  EXPECT_EQ(data_.channelShown[3], 1);
  EXPECT_FALSE(data_.keepChannelSelection);
}

TEST_F(ViewTest, RightClickOnAWholeLogOnlyErasesTheCursorLine) {
  openLog(2);
  // The second move is the one that sets the line, because the first hover after showing the view
  // draws none.
  QTest::mouseMove(view_.get(), QPoint(plot_.left + 40, middleY()));
  QTest::mouseMove(view_.get(), QPoint(plot_.left + 60, middleY()));
  ASSERT_EQ(view_->hoverLineX(), plot_.left + 60);
  // With reloadMark equal to sampleCount, the right-click must only clear the hover line and leave
  // the data as it is.
  data_.reloadMark = data_.sampleCount;  // as if the log had never been loaded as a whole
  QTest::mouseClick(view_.get(), Qt::RightButton, Qt::NoModifier, QPoint(plot_.left + 60, middleY()));
  EXPECT_EQ(view_->hoverLineX(), 0);
  EXPECT_EQ(data_.sampleCount, kSamples);
}

TEST_F(ViewTest, HoverShowsTheSampleUnderTheMouseWithoutRedrawingTheChart) {
  openLog(3);
  // The spy records a (position, text) pair per signal; textAt searches from the newest, so it
  // returns the latest text for that position.
  QSignalSpy status(view_.get(), &CLoggerView::statusTextChanged);
  const int drawsBefore = view_->chartDrawCount();
  auto textAt = [&status](int position) {
    for (auto it = status.crbegin(); it != status.crend(); ++it) {
      if (it->at(0).toInt() == position) return it->at(1).toString();
    }
    return QString();
  };

  // The first hover after showing the view draws no line (the view was just resized).
  QTest::mouseMove(view_.get(), QPoint(plot_.left + 30, middleY()));
  QTest::mouseMove(view_.get(), QPoint(plot_.right, middleY()));
  QApplication::processEvents();
  EXPECT_EQ(view_->hoverLineX(), plot_.right);
  // The right edge maps to sample 119, at 11:59:00.
  EXPECT_EQ(textAt(kStatusSampleTime), "2026-03-01 11:59:00") << "the right edge shows the last sample";
  char expected[32];
  // Channel 0 has 1 decimal and channel 1 has 2, as set in openLog; they appear at positions 3 and
  // 4. With three channels, position 6 is beyond the last one and is blank.
  std::snprintf(expected, sizeof expected, "%3.1f oC", static_cast<double>(original_->sampleValues[119][0]));
  EXPECT_EQ(textAt(3), expected);
  std::snprintf(expected, sizeof expected, "%3.2f oC", static_cast<double>(original_->sampleValues[119][1]));
  EXPECT_EQ(textAt(4), expected);
  EXPECT_EQ(textAt(6), " ") << "positions beyond the channel count are blanked";

  const int x = plot_.left + 250;
  QTest::mouseMove(view_.get(), QPoint(x, middleY()));
  QApplication::processEvents();
  // The expected sample comes from the same even split of the plot's width.
  const int i = boundaryAt(x, kSamples);
  const auto& stamp = original_->timeStamps[i];
  const std::string s(stamp.begin(), stamp.end());
  const QString when =
      QString::fromStdString(s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " +
                             s.substr(8, 2) + ":" + s.substr(10, 2) + ":" + s.substr(12, 2));
  EXPECT_EQ(textAt(kStatusSampleTime), when);
  EXPECT_EQ(view_->hoverLineX(), x);
  EXPECT_EQ(view_->chartDrawCount(), drawsBefore) << "hovering must only repaint the overlay";
}

TEST_F(ViewTest, RubberBandFollowsTheMouseWithoutRedrawingTheChart) {
  openLog(2);
  const int drawsBefore = view_->chartDrawCount();
  QTest::mousePress(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(plot_.left + 100, middleY()));
  // Five moves of 40 px each stretch the band, and none of them may redraw the chart.
  for (int step = 1; step <= 5; ++step) {
    QTest::mouseMove(view_.get(), QPoint(plot_.left + 100 + 40 * step, middleY() + step));
    QApplication::processEvents();
  }
  EXPECT_EQ(view_->chartDrawCount(), drawsBefore);
  // The release ends the drag that the press started.
  QTest::mouseRelease(view_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(plot_.left + 300, middleY() + 5));
}

TEST_F(ViewTest, ExchangeInProgressBlocksZoomAndRealtimeBlocksOnlyStartingOne) {
  openLog(2);
  bool busy = true;
  // The callback is asked at drag time; while it returns true, a drag does not zoom.
  view_->setExchangeBusy([&busy] { return busy; });
  drag(plot_.left + 50, plot_.left + 300);
  EXPECT_EQ(data_.sampleCount, kSamples);

  busy = false;
  // While realtime sampling runs, a drag still starts no zoom, but hovering still reports samples.
  view_->setRealtimeRunning([] { return true; });
  drag(plot_.left + 50, plot_.left + 300);
  EXPECT_EQ(data_.sampleCount, kSamples);
  QSignalSpy status(view_.get(), &CLoggerView::statusTextChanged);
  QTest::mouseMove(view_.get(), QPoint(plot_.left + 120, middleY()));
  EXPECT_FALSE(status.isEmpty()) << "hover still reads out samples during realtime sampling";
}

TEST_F(ViewTest, ChannelDialogNeedsFourChannelsAndRefusesAnEmptySelection) {
  openLog(3);
  bool dialogShown = false;
  // Closes any modal that appears within 100 ms and records that one appeared; qWait(200) lets the
  // timer fire.
  QTimer::singleShot(100, [&dialogShown] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialogShown = true;
      modal->close();
    }
  });
  // The point (5, 5) lies outside the plot; with three channels, no dialog must open.
  QTest::mouseClick(view_.get(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QTest::qWait(200);
  EXPECT_FALSE(dialogShown) << "three channels: a right-click outside the plot does nothing";
  test::closeAllDialogs();

  openLog(5);
  QString message;
  std::array<bool, 8> enabled{}, checked{};
  // The handler reads all eight boxes, clears them and accepts. The nested handler records the
  // refusal message that an empty selection brings.
  test::onNextModal<CShowChannelDlg>([&](CShowChannelDlg* dialog) {
    for (std::size_t j = 0; j < 8; ++j) {
      enabled[j] = dialog->checkBox(j)->isEnabled();
      checked[j] = dialog->checkBox(j)->isChecked();
      dialog->checkBox(j)->setChecked(false);
    }
    test::onNextModal<QMessageBox>([&message](QMessageBox* box) {
      message = box->text();
      box->accept();
    });
    dialog->accept();
  });
  QTest::mouseClick(view_.get(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(message, "The channels cannot be null.");
  // For a five-channel log, only the first five boxes are enabled and checked.
  const std::array<bool, 8> firstFive = {true, true, true, true, true, false, false, false};
  EXPECT_EQ(enabled, firstFive);
  EXPECT_EQ(checked, firstFive);
  // The refused empty selection leaves every channel shown.
  for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(data_.channelShown[j], 1) << "selection kept, channel " << j;

  test::onNextModal<CShowChannelDlg>([](CShowChannelDlg* dialog) {
    dialog->checkBox(1)->setChecked(false);
    dialog->checkBox(4)->setChecked(false);
    dialog->accept();
  });
  QTest::mouseClick(view_.get(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  // Clearing boxes 1 and 4 leaves channels 0, 2 and 3 shown, and channels 5 to 7 stay 0.
  const std::array<std::uint8_t, 8> chosen = {1, 0, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(data_.channelShown, chosen);
}

}  // namespace
}  // namespace ardeno
