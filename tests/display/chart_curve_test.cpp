#include <QImage>
#include <gtest/gtest.h>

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
  LogDataSet data = test::makeLog({{0, 0}, {{10, 10, 10, 25, 25, 25, 25}, {5, 5, 5, 5, 20, 20, 20}}});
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

}  // namespace
}  // namespace ardeno
