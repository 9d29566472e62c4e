/*
 * Renders charts at 700x490 with renderChartImage and checks that titles, the info row,
 * statistics, channel names and axis labels appear where the chart's layout rules place them.
 * Frame repeats those rules, so box positions are computed independently of the chart code.
 * middleBand narrows each checked region to the line of text, keeping grid lines and neighbouring
 * labels out of the comparison that showsText makes against its reference drawing.
 */
#include <gtest/gtest.h>
#include <QImage>

#include "chart_fixtures.h"
#include "display/chart/chart_image.h"

namespace ardeno {
namespace {

using test::boxShowsText;
using test::showsText;

constexpr int kWidth = 700;
constexpr int kHeight = 490;

// Header and chart-area sizes at kWidth x kHeight, from the layout rules of the chart.
struct Frame {
  // For two channels: header 490/6 ≈ 81.67, row 81.67/5 ≈ 16.33, chart top 82, chart height 408,
  // column 100.
  double headerHeight, rowHeight, chartTop, chartHeight, column;
  explicit Frame(int channels) {
    // Under three channels the header takes a sixth of the height, three or four a quarter, more a
    // third.
    headerHeight = channels < 3 ? kHeight / 6.0 : channels <= 4 ? kHeight / 4.0 : kHeight / 3.0;
    // Two title rows, one info row and one row per channel, as the tests below place them.
    rowHeight = headerHeight / (channels + 3);
    // The header height is truncated to whole pixels before the one-pixel gap is added.
    chartTop = static_cast<int>(headerHeight) + 1;
    chartHeight = kHeight - chartTop;
    column = kWidth / 7.0;
  }
};

// Region around the middle of a box, tall enough for a line of text and clear of its neighbours.
QRect middleBand(const QRectF& box, int halfHeight) {
  // One pixel is trimmed on each side; with two channels q/4 = 8 gives a band 16 pixels tall.
  const int middle = static_cast<int>(box.center().y());
  return QRect(static_cast<int>(box.left()) + 1, middle - halfHeight, static_cast<int>(box.width()) - 2,
               2 * halfHeight);
}

// Temperature and humidity, seven samples one minute apart; humidity is shown with two decimals
// and the shared axis runs from 80 down to 20 in steps of 6.
LogDataSet sevenSampleLog() {
  LogDataSet data =
      test::makeLog({{0, 1}, {{20.5, 21, 22, 23, 24, 25, 26.25}, {40, 45, 50, 55, 60, 65, 70}}, {}});
  data.channelDecimals[1] = 2;
  data.axisTop = 80;
  data.axisBottom = 20;
  data.axisStep = 6;
  return data;
}

TEST(ChartHeader, TitleNamesLoggerAndSerialAndAnErasedNameIsBlank) {
  struct Case {
    std::string name;
    const char* title;
  } cases[] = {{"Cellar", "Cellar Logs Graph (SN:AB12345678)"},
               {std::string(24, '\xFF'), " Logs Graph (SN:AB12345678)"},
               {"Cold\xFF\xFF", "Cold Logs Graph (SN:AB12345678)"},
               // Names are bytes of the site's code page (Windows-1252 unless set otherwise).
               {"\x80 K\xFChl", "€ Kühl Logs Graph (SN:AB12345678)"}};
  for (const Case& c : cases) {
    LogDataSet data = sevenSampleLog();
    // Clearing the whole array first ends shorter names at a nul instead of at leftovers of the
    // default name.
    std::fill(data.loggerName.begin(), data.loggerName.end(), '\0');
    std::copy(c.name.begin(), c.name.end(), data.loggerName.begin());
    const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
    const Frame f(2);
    // The title spans the first two header rows and is drawn at the row height over 1.3.
    EXPECT_TRUE(boxShowsText(picture, QRectF(0, 0, kWidth, 2 * f.rowHeight), QString::fromUtf8(c.title),
                             f.rowHeight / 1.3))
        << c.title;
    // Expects no 0xFF byte to be left in the name array of the log that was passed to the
    // renderer.
    EXPECT_EQ(std::count(data.loggerName.begin(), data.loggerName.end(), '\xFF'), 0);
  }
}

// A log saved from a download that did not bring every log keeps saying so in its chart.
TEST(ChartHeader, TitleOfAnIncompleteLogSaysSo) {
  const std::pair<const char*, const char*> cases[] = {
      {"AB12345678_20240305_1430_incomplete.ardx", "Cellar Logs Graph (SN:AB12345678) - incomplete"},
      {"AB12345678_20240305_1430.ardx", "Cellar Logs Graph (SN:AB12345678)"}};
  for (const auto& [file, title] : cases) {
    LogDataSet data = sevenSampleLog();
    std::fill(data.loggerName.begin(), data.loggerName.end(), '\0');
    // Six characters without the nul; the fill above supplies the end.
    std::copy_n("Cellar", 6, data.loggerName.begin());
    data.currentFileName = file;
    const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
    const Frame f(2);
    EXPECT_TRUE(boxShowsText(picture, QRectF(0, 0, kWidth, 2 * f.rowHeight), QString::fromUtf8(title),
                             f.rowHeight / 1.3))
        << title;
  }
}

// Sets the statistics to exactly the values the chart should print, so the test does not depend on
// how makeLog computes them.
TEST(ChartHeader, InfoRowAndStatisticsShowCountsStampsAndDecimals) {
  LogDataSet data = sevenSampleLog();
  // 26.25 is exact in binary, and rounding the tie to even prints it as 26.2 with one decimal.
  data.channelMax[0] = 26.25f;
  data.channelMin[0] = 20.5f;
  data.channelAvg[0] = 23.1071f;
  data.channelMax[1] = 70.0f;
  data.channelMin[1] = 40.0f;
  data.channelAvg[1] = 55.0f;
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const Frame f(2);
  // Info and channel cells are laid out in ninths of the width, about 77.8 pixels each.
  const double ninth = kWidth / 9.0;
  const double font = f.rowHeight / 1.5;

  const double infoTop = 2 * f.rowHeight + 1;
  const struct {
    double x, width;
    const char* text;
  } info[] = {{1, 2 * ninth, "2 channels"},     {1 + 2 * ninth, ninth, "7 logs"},
              {1 + 3 * ninth, ninth, "Begin:"}, {1 + 4 * ninth, 2 * ninth, "2026-03-01 10:00:00"},
              {1 + 6 * ninth, ninth, "End:"},   {1 + 7 * ninth, 2 * ninth, "2026-03-01 10:06:00"}};
  for (const auto& cell : info) {
    EXPECT_TRUE(boxShowsText(picture, QRectF(cell.x, infoTop, cell.width, f.rowHeight), cell.text, font))
        << cell.text;
  }

  // Channel rows: label, then the three statistics with one decimal (kind 0) or two (decimals 2).
  const char* rows[2][7] = {{"Temp(oC)", "Maximum", "26.2", "Minimum", "20.5", "Average", "23.1"},
                            {"Humi(%RH)", "Maximum", "70.00", "Minimum", "40.00", "Average", "55.00"}};
  for (int k = 0; k < 2; ++k) {
    const double y = (3 + k) * f.rowHeight + 1;
    for (int column = 2; column <= 8; ++column) {
      // Column 2 begins one ninth in; the first ninth holds the sensor cell that the next test
      // checks.
      const QRectF cell(1 + (column - 1) * ninth, y, ninth, f.rowHeight);
      EXPECT_TRUE(boxShowsText(picture, cell, rows[k][column - 2], font)) << rows[k][column - 2];
    }
  }
}

// The first column names a channel by its user-given name only for 8-channel logs and model 39.
TEST(ChartHeader, ChannelNamesReplaceSensorNumbersOnlyForNamedChannelLoggers) {
  // Copies the first channel's first cell, 3 pixels in from its top and bottom edges, so that only
  // a change of its content is compared.
  auto firstCell = [](LogDataSet data) {
    const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
    const Frame f(static_cast<int>(data.channelCount));
    return picture.copy(QRectF(1, 3 * f.rowHeight + 3, kWidth / 9.0, f.rowHeight - 6).toRect());
  };
  LogDataSet plain = sevenSampleLog();
  const QImage sensorText = firstCell(plain);

  LogDataSet named = sevenSampleLog();
  named.channelName[0] = "Hall";
  // A name alone changes nothing for model 0 with two channels.
  EXPECT_EQ(firstCell(named), sensorText) << "model 0 with two channels keeps \"Sensor 1\"";
  named.modelCode = 39;
  EXPECT_NE(firstCell(named), sensorText) << "model 39 shows the channel's name";
  named.channelName[0].clear();
  EXPECT_EQ(firstCell(named), sensorText) << "an empty name falls back to \"Sensor 1\"";
}

TEST(ChartAxes, SharedAxisLabelsRunFromTopToBottomInSteps) {
  // Two and four channels give different header heights and label fonts.
  for (int channels : {2, 4}) {
    std::vector<int> kinds(static_cast<std::size_t>(channels), 0);
    std::vector<std::vector<float>> values(kinds.size(), std::vector<float>{-13.2f, -3.1f, -8.0f});
    LogDataSet data = test::makeLog({kinds, values, {}});
    data.axisTop = 0;
    data.axisBottom = -20;
    data.axisStep = 2;
    const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
    const Frame f(channels);
    // The chart height is split into twelfths; eleven labels, from 0 down to -20, sit one twelfth
    // apart, each centred in a box two twelfths tall.
    const double q = f.chartHeight / 12;
    // For four channels the row height is 122.5/7 = 17.5, so the font is about 14.6.
    const double font = channels > 3 ? f.rowHeight / 1.2 : f.rowHeight / 1.8;
    for (int row = 0; row <= 10; ++row) {
      const QRectF box(0, f.chartTop + row * q, f.column / 2 - 10, 2 * q);
      EXPECT_TRUE(showsText(picture, box, QString::number(-2 * row), font, Qt::AlignRight,
                            middleBand(box, static_cast<int>(q / 4))))
          << channels << " channels, label " << -2 * row;
    }
    // The unit name sits just right of the label column, checked with a one-pixel margin.
    EXPECT_TRUE(boxShowsText(picture, QRectF(f.column / 2 + 10, f.chartTop, f.column, q), "oC",
                             f.rowHeight / 1.5, Qt::AlignLeft, 1));
  }
}

// Major time tick m shows sample m·N/6 − 1 (sample 0 when negative): with four samples one minute
// apart the seven labels repeat samples 0, 0, 0, 1, 1, 2, 3.
TEST(ChartAxes, FewerThanSixSamplesRepeatTimeLabels) {
  // One channel and four samples, so N = 4 in the rule above, with integer division: tick 2 gives
  // 8/6 − 1 = 0 and tick 5 gives 20/6 − 1 = 2.
  LogDataSet data = test::makeLog({{0}, {{1, 2, 3, 4}}, {}});
  data.axisTop = 10;
  data.axisBottom = 0;
  data.axisStep = 1;
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const Frame f(1);
  const double q = f.chartHeight / 12;
  // The time axis lies one twelfth above the picture's bottom; the time label lies below it and
  // the date below that.
  const double yb = kHeight - q;
  const char* times[] = {"10:00:00", "10:00:00", "10:00:00", "10:01:00", "10:01:00", "10:02:00", "10:03:00"};
  for (int m = 0; m <= 6; ++m) {
    const QRectF timeBox(m * f.column, yb + 9, f.column, q / 2);
    const QRectF dateBox(m * f.column, yb + q / 2 + 4, f.column, q / 2);
    EXPECT_TRUE(
        showsText(picture, timeBox, times[m], f.rowHeight / 1.8, Qt::AlignHCenter, middleBand(timeBox, 4)))
        << "tick " << m;
    EXPECT_TRUE(showsText(picture, dateBox, "2026-03-01", f.rowHeight / 1.8, Qt::AlignHCenter,
                          middleBand(dateBox, 4)))
        << "tick " << m;
  }
}

// Bands of layout 4 label their time axis by real time over a span rounded up to whole sixths.
TEST(ChartAxes, ChannelBandsLabelRealTimeOverSpanRoundedToSixths) {
  // 3600 is a whole number of sixths, giving ticks every 600 s; 3601 rounds up to 3606, giving
  // ticks every 601 s, hence 10:10:01 up to 11:00:06.
  struct Case {
    long long lastSecond;
    const char* labels[7];
  } cases[] = {
      {3600, {"10:00:00", "10:10:00", "10:20:00", "10:30:00", "10:40:00", "10:50:00", "11:00:00"}},
      {3601, {"10:00:00", "10:10:01", "10:20:02", "10:30:03", "10:40:04", "10:50:05", "11:00:06"}},
  };
  for (const Case& c : cases) {
    LogDataSet data =
        test::makeLog({{0, 1}, {{20, 21, 22}, {50, 55, 60}}, {0, 1000, c.lastSecond}, kLayoutPerChannel});
    data.channelAxisTop = {25, 60};
    data.channelAxisBottom = {20, 50};
    data.channelAxisStep = {1, 2};
    const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
    const Frame f(2);
    // Integer division: (490 − 81) / 2 = 204 pixels per band, and u = 204/7.5 = 27.2.
    const int bandHeight = (kHeight - static_cast<int>(f.headerHeight)) / 2;
    const double u = bandHeight / 7.5;
    const double font = f.rowHeight / 1.5;
    for (int band = 0; band < 2; ++band) {
      const double bandTop = static_cast<int>(f.headerHeight) + band * bandHeight + 1;
      // Each band's time axis lies one and a half u above the band's bottom.
      const double yb = bandTop + bandHeight - 1.5 * u;
      for (int m = 0; m <= 6; ++m) {
        const QRectF timeBox(m * f.column, yb + 9, f.column, u / 2);
        EXPECT_TRUE(showsText(picture, timeBox, c.labels[m], font, Qt::AlignHCenter, middleBand(timeBox, 3)))
            << "span to " << c.lastSecond << ", band " << band << ", tick " << m;
      }
      // Six value labels per band, from the band channel's own axis.
      for (int row = 0; row <= 5; ++row) {
        // Band 0 runs 25, 24 … 20 and band 1 runs 60, 58 … 50.
        const int label = data.channelAxisTop[band] - row * data.channelAxisStep[band];
        // Label row r is centred (r + 1)·u below the band top.
        const QRectF box(0, bandTop + u + (row - 1) * u, f.column / 2 - 10, 2 * u);
        EXPECT_TRUE(showsText(picture, box, QString::number(label), font, Qt::AlignRight, middleBand(box, 3)))
            << "band " << band << " label " << label;
      }
    }
  }
}

TEST(ChartAxes, CombinedLayoutHasTemperatureLeftAndHumidityRight) {
  // Kinds temperature, humidity and kind 7, with the shared axis on the left and the humidity axis
  // on the right.
  LogDataSet data =
      test::makeLog({{0, 1, 7}, {{20, 22, 24}, {40, 50, 60}, {6, 11, 15}}, {}, kLayoutCombined});
  data.axisTop = 50;
  data.axisBottom = 0;
  data.axisStep = 10;
  data.humidityAxisTop = 100;
  data.humidityAxisBottom = 0;
  data.humidityAxisStep = 20;
  const QImage picture = chart::renderChartImage(data, QSize(kWidth, kHeight));
  const Frame f(3);
  // Three channels give a quarter-height header: chart top 123, height 367, split into sevenths of
  // about 52.4.
  const double q = f.chartHeight / 7;
  // Right labels start 10 pixels past half a column in from the right edge, aligned left.
  const double xr = kWidth - f.column / 2;
  const double labelFont = f.rowHeight / 1.7;
  // The bottom label on each side shares its place with an arrow head or the time labels.
  for (int row = 0; row < 5; ++row) {
    const double boxTop = f.chartTop + row * q;
    const QRectF left(0, boxTop, f.column / 2 - 10, 2 * q);
    const QRectF right(xr + 10, boxTop, f.column / 2 - 10, 2 * q);
    EXPECT_TRUE(showsText(picture, left, QString::number(50 - 10 * row), labelFont, Qt::AlignRight,
                          middleBand(left, 4)));
    EXPECT_TRUE(showsText(picture, right, QString::number(100 - 20 * row), labelFont, Qt::AlignLeft,
                          middleBand(right, 4)))
        << "row " << row;
  }
  const double titleFont = f.rowHeight / 1.5;
  EXPECT_TRUE(boxShowsText(picture, QRectF(f.column / 2 + 10, f.chartTop, f.column, q), "Temperature/DP(oC)",
                           titleFont, Qt::AlignLeft, 1));
  EXPECT_TRUE(boxShowsText(picture, QRectF(xr - 10 - f.column, f.chartTop, f.column, q), "Humidity(%RH)",
                           titleFont, Qt::AlignRight, 1));
}

}  // namespace
}  // namespace ardeno
