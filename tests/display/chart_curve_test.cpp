#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

#include "chart_fixtures.h"
#include "display/chart/chart_image.h"
#include "display/chart/chart_style.h"

namespace ardeno {
namespace {

using chart::kChannelColours;
using test::blend;
using test::colourNear;

constexpr int kWidth = 700;
constexpr int kHeight = 490;

// Two temperature channels on the shared axis 0..30: flat runs make the expected pixel unambiguous.
LogDataSet twoFlatChannels() {
  LogDataSet data = test::makeLog({{0, 0}, {{10, 10, 10, 25, 25, 25, 25}, {5, 5, 5, 5, 20, 20, 20}}, {}});
  data.axisTop = 30;
  data.axisBottom = 0;
  data.axisStep = 3;
  return data;
}

struct SharedAxisPlot {
  double xl, yb, plotHeight, xStep;
};

// The plot of layout 3 at kWidth x kHeight for a log of two channels and n samples.
SharedAxisPlot sharedAxisPlot(int n) {
  const double headerHeight = kHeight / 6.0;
  const int chartTop = static_cast<int>(headerHeight) + 1;
  const double chartHeight = kHeight - chartTop;
  const double q = chartHeight / 12;
  const double c = kWidth / 7.0;
  return {c / 2, kHeight - q, chartHeight - 2 * q, (kWidth - c) / (n - 1)};
}

TEST(ChartCurves, SamplePointsLieWhereTheAxisRangeAndIndexPutThem) {
  LogDataSet data = twoFlatChannels();
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const SharedAxisPlot plot = sharedAxisPlot(7);

  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 7; ++i) {
      const double v = data.sampleValues[i][j];
      const int x = static_cast<int>(plot.xl + 1 + i * plot.xStep);
      const int y = static_cast<int>(plot.yb - v / 30.0 * plot.plotHeight);
      // Inside a flat run the pixel just left of the point lies on a horizontal stretch of the curve.
      const int probeX = (i == 0) ? x + 2 : x - 2;
      const bool flat = (i > 0 && data.sampleValues[i - 1][j] == v) || i == 0;
      if (!flat) continue;
      const QRgb seen = picture.pixel(probeX, y);
      const QRgb background = picture.pixel(probeX, y + 6);
      EXPECT_TRUE(colourNear(seen, blend(kChannelColours[j], background)))
          << "channel " << j << " sample " << i << " at " << probeX << "," << y << " is " << std::hex << seen;
      EXPECT_FALSE(colourNear(picture.pixel(probeX, y - 4), seen, 8)) << "curve thicker than two pixels";
    }
  }
}

TEST(ChartCurves, HiddenChannelIsNotDrawn) {
  LogDataSet data = twoFlatChannels();
  data.channelShown[1] = 0;
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const SharedAxisPlot plot = sharedAxisPlot(7);
  const int y = static_cast<int>(plot.yb - 5 / 30.0 * plot.plotHeight);
  const int x = static_cast<int>(plot.xl + 1 + 1.5 * plot.xStep);
  EXPECT_FALSE(colourNear(picture.pixel(x, y), blend(kChannelColours[1], picture.pixel(x, y + 6)), 10));
}

// Layout 4 places samples by their time: a flat stretch up to second 1000 of 1200 stays flat past
// the point where even spacing by index would already have it rising.
TEST(ChartCurves, ChannelBandsPlaceIrregularSamplesByTime) {
  LogDataSet data =
      test::makeLog({{0, 1}, {{10, 10, 10, 20}, {50, 50, 50, 50}}, {0, 100, 1000, 1200}, kLayoutPerChannel});
  data.channelAxisTop = {20, 60};
  data.channelAxisBottom = {0, 40};
  data.channelAxisStep = {4, 4};
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const double headerHeight = kHeight / 6.0;
  const int bandHeight = (kHeight - static_cast<int>(headerHeight)) / 2;
  const double u = bandHeight / 7.5;
  const double c = kWidth / 7.0;
  const double bandTop = static_cast<int>(headerHeight) + 1;
  const double yb = bandTop + bandHeight - 1.5 * u;
  const int y10 = static_cast<int>(yb - 10 / 20.0 * (yb - (bandTop + u)));
  auto xAt = [&](double seconds) { return static_cast<int>(c / 2 + 1 + seconds * (kWidth - c) / 1200); };

  const int between = xAt(900);  // by index this is past sample 2 and the curve would be rising
  EXPECT_TRUE(
      colourNear(picture.pixel(between, y10), blend(kChannelColours[0], picture.pixel(between, y10 + 6))));
  const int afterKink = xAt(1000) + 12;
  EXPECT_FALSE(colourNear(picture.pixel(afterKink, y10),
                          blend(kChannelColours[0], picture.pixel(afterKink, y10 + 6)), 10));
}

bool anyPixelOf(const QImage& picture, const QRect& area, QRgb colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (colourNear(picture.pixel(x, y), blend(colour, qRgb(255, 255, 255)), 40)) return true;
    }
  }
  return false;
}

TEST(ChartCurves, SingleSampleDrawsHeaderAndAxesButNoCurve) {
  LogDataSet data = test::makeLog({{0}, {{20}}, {}});
  data.axisTop = 30;
  data.axisBottom = 20;
  data.axisStep = 1;
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const SharedAxisPlot plot = sharedAxisPlot(2);
  const QRect plotArea(static_cast<int>(plot.xl) + 2, static_cast<int>(plot.yb - plot.plotHeight),
                       kWidth - static_cast<int>(2 * plot.xl) - 4, static_cast<int>(plot.plotHeight) + 2);
  EXPECT_FALSE(anyPixelOf(picture, plotArea, kChannelColours[0]));
  EXPECT_TRUE(test::boxShowsText(
      picture, QRectF(1 + 2 * kWidth / 9.0, kHeight / 6.0 / 4 * 2 + 1, kWidth / 9.0, kHeight / 6.0 / 4),
      "1 logs", kHeight / 6.0 / 4 / 1.5));
  // The time axis is there: its line at the plot bottom has the axis colour.
  EXPECT_TRUE(colourNear(picture.pixel(kWidth / 2, static_cast<int>(plot.yb)),
                         blend(chart::kAxis, picture.pixel(kWidth / 2, static_cast<int>(plot.yb) + 2)), 30));
}

// Logs that would divide by zero or overflow a pixel: all samples in one second (layout 4 has no
// time span), a value far outside the axis and a NaN. The chart is drawn, the broken curve is not.
TEST(ChartCurves, DegenerateLogsDrawFrameWithoutCurve) {
  LogDataSet sameSecond = test::makeLog({{0, 1}, {{10, 12, 14}, {50, 52, 54}}, {5, 5, 5}, kLayoutPerChannel});
  sameSecond.channelAxisTop = {20, 60};
  sameSecond.channelAxisBottom = {0, 40};
  sameSecond.channelAxisStep = {4, 4};
  const QImage bands = chart::renderChartImage(sameSecond, QSize(kWidth, kHeight));
  EXPECT_FALSE(anyPixelOf(bands, QRect(60, 100, kWidth - 120, kHeight - 110), kChannelColours[0]));

  LogDataSet wild = test::makeLog({{0}, {{10, 1e30f, std::nanf(""), 12}}, {}});
  wild.axisTop = 20;
  wild.axisBottom = 0;
  wild.axisStep = 2;
  const QImage picture = chart::renderChartImage(wild, QSize(kWidth, kHeight));
  const SharedAxisPlot plot = sharedAxisPlot(4);
  const int y10 = static_cast<int>(plot.yb - 10 / 20.0 * plot.plotHeight);
  const int x0 = static_cast<int>(plot.xl + 1);
  // The first segment climbs steeply from sample 0 towards the clamped wild value.
  EXPECT_TRUE(
      colourNear(picture.pixel(x0, y10 - 3), blend(kChannelColours[0], picture.pixel(x0 + 6, y10 - 3)), 4))
      << "the sane start of the curve is still drawn";
}

TEST(ChartCurves, EightChannelLogsGetStackedNameTagsForShownChannels) {
  std::vector<int> kinds(8, 0);
  std::vector<std::vector<float>> values;
  for (int j = 0; j < 8; ++j)
    values.push_back({static_cast<float>(5 * j + 2), static_cast<float>(5 * j + 3)});
  LogDataSet data = test::makeLog({kinds, values, {}});
  for (int j = 0; j < 8; ++j) data.channelName[j] = "R" + std::to_string(j + 1);
  data.axisTop = 40;
  data.axisBottom = 0;
  data.axisStep = 4;
  data.channelShown[5] = 0;
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const double headerHeight = kHeight / 3.0;
  const double tagHeight = headerHeight / 18;
  const int chartTop = static_cast<int>(headerHeight) + 1;
  const int tagLeft = static_cast<int>(kWidth - kWidth / 20.0);
  for (int j = 0; j < 8; ++j) {
    const int tagTop = static_cast<int>(chartTop + j * tagHeight * 1.2);
    const QRgb corner = picture.pixel(tagLeft + 2, tagTop + 2);
    if (j == 5) {
      EXPECT_EQ(corner, qRgb(255, 255, 255)) << "hidden channel has no tag";
    } else {
      EXPECT_TRUE(colourNear(corner, blend(kChannelColours[j], qRgb(255, 255, 255)))) << "tag " << j;
    }
  }
}

TEST(ChartCurves, EmptyLogDrawsNothing) {
  LogDataSet data;
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  const QImage before = picture;
  QPainter painter(&picture);
  const chart::PlotMap plot = chart::drawChart(painter, data, chart::ChartTarget{picture.rect()});
  painter.end();
  EXPECT_TRUE(plot.isEmpty());
  EXPECT_EQ(picture, before);
}

// A full log puts dozens of samples on each pixel column; drawing each column's run as one vertical
// line must not change a single pixel against joining every pair of samples.
TEST(ChartCurves, ColumnSpanPathGivesThePictureOfThePlainPath) {
  std::mt19937 random(11);
  std::normal_distribution<float> noise(0.0f, 1.5f);
  const int n = 30000;
  std::vector<std::vector<float>> values(3);
  std::vector<long long> seconds;
  float walk = 20;
  long long t = 0;
  for (int i = 0; i < n; ++i) {
    walk += noise(random) * 0.2f;
    walk = std::clamp(walk, 2.0f, 38.0f);
    values[0].push_back(walk);
    values[1].push_back(std::clamp(50 + 20 * std::sin(i / 900.0f) + noise(random), 0.0f, 100.0f));
    values[2].push_back(std::clamp(walk - 8 + noise(random), 0.0f, 40.0f));
    t += (i % 97 == 0) ? 300 : 10;  // pauses make uneven spacing in time
    seconds.push_back(t);
  }
  for (int layout : {kLayoutShared, kLayoutPerChannel, kLayoutCombined}) {
    LogDataSet data = test::makeLog({{0, 1, 7}, values, seconds, layout});
    data.axisTop = data.humidityAxisTop = 100;
    data.axisBottom = data.humidityAxisBottom = 0;
    data.axisStep = 10;
    data.humidityAxisStep = 20;
    data.channelAxisTop = {40, 100, 40};
    data.channelAxisBottom = {0, 0, 0};
    data.channelAxisStep = {8, 20, 8};
    for (QSize size : {QSize(800, 600), QSize(301, 257)}) {
      const QImage fast = chart::renderChartImage(data, size, chart::CurvePath::Fast);
      const QImage plain = chart::renderChartImage(data, size, chart::CurvePath::Plain);
      EXPECT_EQ(fast, plain) << "layout " << layout << " at " << size.width() << "x" << size.height();
    }
  }
}

}  // namespace
}  // namespace ardeno
