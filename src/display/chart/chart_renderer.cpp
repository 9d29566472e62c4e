/*
 * Draws the whole chart. drawChart guards against empty data, builds Geometry and draws the
 * header. It then draws one of three layouts chosen by layoutMode and channelCount: all channels
 * on one shared axis, a temperature/humidity chart for three or more channels, or one band per
 * shown channel. The first two space samples evenly by index, while the bands place them by real
 * time. Each layout returns a PlotMap of its plot rectangles (plus a time axis for the bands) for
 * mapping mouse positions back. Per-sample buffers are thread-local and reused, so a point list
 * from indexCurvePoints is valid only until the next call on that thread.
 */
#include "display/chart/chart_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <vector>

#include "display/chart/chart_geometry.h"
#include "display/chart/chart_header.h"
#include "display/chart/chart_style.h"
#include "display/chart/plot_frame.h"
#include "display/chart/stamp_clock.h"

namespace ardeno::chart {

namespace {

// Point and time buffers kept between redraws: a full log needs megabytes of them, and the chart is
// redrawn at mouse speed.
std::vector<QPoint>& scratchPoints() {
  thread_local std::vector<QPoint> points;
  return points;
}

std::vector<int>& scratchColumns() {
  thread_local std::vector<int> columns;
  return columns;
}

std::vector<std::time_t>& scratchSeconds() {
  thread_local std::vector<std::time_t> seconds;
  return seconds;
}

// Keeps a point of a wild value (a hostile file, a broken sensor) representable as a pixel.
int toPixel(double coordinate) {
  if (std::isnan(coordinate)) return 0;
  // Clamping to ±1e7 keeps the int conversion defined for infinities and huge values. NaN cannot
  // be ordered by clamp, so it maps to 0 first.
  return static_cast<int>(std::clamp(coordinate, -1.0e7, 1.0e7));
}

// Sample-index time labels: major tick m shows sample m·N/6 − 1, or sample 0 when that is negative.
std::vector<std::pair<QString, QString>> indexTimeLabels(const LogDataSet& data) {
  std::vector<std::pair<QString, QString>> labels;
  for (long long m = 0; m <= 6; ++m) {
    // Example: with 600 samples, tick 0 shows sample 0, tick 1 shows sample 99 and tick 6 shows
    // sample 599, the last one.
    const long long index = std::max(0LL, m * data.sampleCount / 6 - 1);
    const TimeStamp& stamp = data.timeStamps[static_cast<std::size_t>(index)];
    labels.emplace_back(stampTimeText(stamp), stampDateText(stamp));
  }
  return labels;
}

// Evenly spaced by index from the plot's left edge; y from the axis range over the plot height.
const std::vector<QPoint>& indexCurvePoints(const LogDataSet& data, const Geometry& g, const PlotFrame& plot,
                                            std::size_t channel, int axisTop, int axisBottom) {
  std::vector<QPoint>& points = scratchPoints();
  points.clear();
  const std::uint32_t n = data.sampleCount;
  // Fewer than two samples leave no step to divide by, and equal axis limits leave no range, so an
  // empty list is returned and nothing is drawn.
  if (n < 2 || axisTop == axisBottom) return points;
  points.resize(n);
  const double xStep = (g.width - g.column) / (n - 1);
  const double plotHeight = plot.yb - plot.yt;
  const double range = static_cast<double>(axisTop) - axisBottom;
  for (std::uint32_t i = 0; i < n; ++i) {
    const double v = data.sampleValues[i][channel];
    points[i] =
        QPoint(toPixel(plot.xl + g.sx + i * xStep), toPixel(plot.yb - (v - axisBottom) / range * plotHeight));
  }
  return points;
}

void drawNameTags(QPainter& painter, const LogDataSet& data, const Geometry& g, const PlotFrame& plot,
                  const std::vector<QPoint>& lastPoints) {
  // Tags are an eighteenth of the header high and stack down from the chart top, 1.2 tag heights
  // apart.
  const double tagHeight = g.headerHeight / 18;
  const double tagLeft = g.right - g.width / 20;
  painter.setFont(chartFont(tagHeight / 1.1));
  for (std::size_t j = 0; j < kMaxChannels; ++j) {
    // A channel without a curve keeps the default QPoint (0,0), which isNull reports, so it gets
    // no tag.
    if (!data.channelShown[j] || lastPoints[j].isNull()) continue;
    const QRgb colour = kChannelColours[j];
    const double tagTop = g.chartTop + j * tagHeight * 1.2;
    const QRectF tag(QPointF(tagLeft, tagTop), QPointF(g.right - 1, tagTop + tagHeight));
    painter.fillRect(tag, argb(colour));

    const QPoint last = lastPoints[j];
    // Channel j bends (j+1)/10 of the gap between the plot's right edge and the tags past its last
    // point, so the vertical leader lines of different channels stand apart.
    const double bendX = last.x() + (tagLeft - plot.xr) * (j + 1) / 10;
    const double middle = tagTop + tagHeight / 2;
    painter.setPen(QPen(argb(colour), g.penWidth(1)));
    drawTruncatedLine(painter, last.x(), last.y(), bendX, last.y());
    drawTruncatedLine(painter, bendX, last.y(), bendX, middle);
    drawTruncatedLine(painter, bendX, middle, tagLeft, middle);

    painter.setPen(argb(kText));
    drawBoxText(painter, tag, loggerText(data.channelName[j]), Align::Centre, Align::Centre);
  }
}

PlotMap singlePlot(const PlotFrame& plot) {
  PlotMap map;
  map.plots.push_back(plotRectOf(plot));
  return map;
}

PlotMap drawSharedAxisChart(QPainter& painter, const LogDataSet& data, const Geometry& g, CurvePath path) {
  // The chart area is cut into twelfths, with one twelfth above and one below the plot for titles
  // and time labels.
  const double q = g.chartHeight / 12;
  PlotFrame plot{g.left + g.column / 2, g.right - g.column / 2, g.chartTop + q, g.bottom - q, 10, q,
                 g.chartTop + q / 2};
  drawPlotFrame(painter, g, plot);
  painter.setFont(chartFont(data.shownChannelCount > 3 ? g.rowHeight / 1.2 : g.rowHeight / 1.8));
  drawValueAxis(painter, g, plot, data.axisTop, data.axisStep, false);
  drawTimeLabels(painter, g, plot, indexTimeLabels(data));
  painter.setFont(chartFont(g.rowHeight / 1.5));
  drawTopLeftTitle(painter, g, plot, g.chartTop, loggerText(data.channelUnit[0]));
  drawTimeTitle(painter, g, plot, QStringLiteral("T"));

  CurvePainter curves(painter, g.client, path);
  std::vector<QPoint> lastPoints(kMaxChannels);
  for (std::size_t j = 0; j < data.channelCount && j < kMaxChannels; ++j) {
    if (!data.channelShown[j]) continue;
    const std::vector<QPoint>& points = indexCurvePoints(data, g, plot, j, data.axisTop, data.axisBottom);
    curves.draw(points, kChannelColours[j], g.penWidth(2));
    // points is the shared scratch buffer, so its last point is copied before the next channel
    // reuses the buffer.
    if (!points.empty()) lastPoints[j] = points.back();
  }
  // Name tags are drawn only for eight-channel data.
  if (data.channelCount == 8) drawNameTags(painter, data, g, plot, lastPoints);
  return singlePlot(plot);
}

PlotMap drawCombinedChart(QPainter& painter, const LogDataSet& data, const Geometry& g, CurvePath path) {
  // The area is cut into sevenths here, leaving more room for the second axis and its title.
  const double q = g.chartHeight / 7;
  PlotFrame plot{g.left + g.column / 2, g.right - g.column / 2, g.chartTop + q, g.bottom - q, 5, q,
                 g.chartTop + q / 2};
  drawPlotFrame(painter, g, plot);
  painter.setFont(chartFont(g.rowHeight / 1.7));
  drawValueAxis(painter, g, plot, data.axisTop, data.axisStep, false);
  drawValueAxis(painter, g, plot, data.humidityAxisTop, data.humidityAxisStep, true);
  drawTimeLabels(painter, g, plot, indexTimeLabels(data));
  painter.setFont(chartFont(g.rowHeight / 1.5));
  drawTopLeftTitle(
      painter, g, plot, g.chartTop,
      QStringLiteral("Temperature/DP(%1)").arg(loggerText(data.channelUnit[0])));
  drawTopRightTitle(painter, g, plot, g.chartTop, QStringLiteral("Humidity(%RH)"));
  drawTimeTitle(painter, g, plot, QStringLiteral("Time"));

  CurvePainter curves(painter, g.client, path);
  // Only the first three channels are drawn. Channel 1 uses the humidity axis; channels 0 and 2
  // use the left axis.
  for (std::size_t j = 0; j < 3 && j < data.channelCount; ++j) {
    const bool humidity = j == 1;
    const int top = humidity ? data.humidityAxisTop : data.axisTop;
    const int bottom = humidity ? data.humidityAxisBottom : data.axisBottom;
    curves.draw(indexCurvePoints(data, g, plot, j, top, bottom), kChannelColours[j], g.penWidth(2));
  }
  return singlePlot(plot);
}

// The time axis of the per-channel bands runs over whole sixths of the log's real duration.
long long timeAxisSpan(std::time_t first, std::time_t last) {
  long long span = static_cast<long long>(last) - static_cast<long long>(first);
  // Rounded up to a multiple of six so that each of the six label steps is a whole number of
  // seconds: a span of 100 s becomes 102 s.
  if (span % 6 != 0) span = 6 * (span / 6 + 1);
  return span;
}

std::vector<std::pair<QString, QString>> realTimeLabels(std::time_t first, long long span) {
  std::vector<std::pair<QString, QString>> labels;
  for (long long m = 0; m <= 6; ++m) {
    const std::time_t t = static_cast<std::time_t>(first + m * span / 6);
    std::tm tm{};
    // Labels are in local time. localtime_r is the reentrant POSIX form.
    localtime_r(&t, &tm);
    labels.emplace_back(QString::asprintf("%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec),
                        QString::asprintf("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
  }
  return labels;
}

// Every band answers the mouse, and turns its x into a time as the curves were placed.
PlotMap drawChannelBands(QPainter& painter, const LogDataSet& data, const Geometry& g, CurvePath path) {
  std::vector<std::size_t> shown;
  for (std::size_t j = 0; j < data.channelCount && j < kMaxChannels; ++j) {
    if (data.channelShown[j]) shown.push_back(j);
  }
  // With no shown channel, nothing is drawn and the map is empty.
  if (shown.empty()) return {};
  const int m = static_cast<int>(shown.size());
  // Example: 600 pixels below the header shared by three bands gives 200 each, so u ≈ 26.7.
  const int bandHeight = (static_cast<int>(g.bottom) - g.headerBottom) / m;
  const double u = bandHeight / 7.5;
  // A single band keeps the normal label font; more bands shrink it with their count.
  const double labelFont = (data.channelCount == 1 || m == 1) ? g.rowHeight / 1.5 : g.rowHeight / (m - 0.5);

  std::vector<std::time_t>& seconds = scratchSeconds();
  seconds.resize(data.sampleCount);
  StampClock clock;
  // Each stamp is turned into seconds once, and the result serves the axis, the labels and every
  // band.
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) seconds[i] = clock.seconds(data.timeStamps[i]);
  const std::time_t first = seconds.front();
  const long long span = timeAxisSpan(first, seconds.back());
  const auto timeLabels = realTimeLabels(first, span);

  // Every band has the same time axis, so a sample's column is worked out once for all of them.
  const double plotLeft = g.left + g.column / 2;
  std::vector<int>& columns = scratchColumns();
  columns.resize(data.sampleCount);
  // A zero span, with all samples in one second, leaves the columns uncomputed; the band loop then
  // skips the curves.
  if (span > 0) {
    for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
      columns[i] =
          toPixel(plotLeft + g.sx + static_cast<double>(seconds[i] - first) * (g.width - g.column) / span);
    }
  }

  PlotMap map;
  map.byTime = true;
  map.time = TimeAxis{plotLeft + g.sx, g.width - g.column, first, span};
  CurvePainter curves(painter, g.client, path);
  for (int k = 0; k < m; ++k) {
    const std::size_t channel = shown[static_cast<std::size_t>(k)];
    const double bandTop = g.headerBottom + k * bandHeight + g.sy;
    painter.fillRect(QRectF(g.left, bandTop, g.width, bandHeight), argb(kBackground));
    const PlotFrame plot{plotLeft, g.right - g.column / 2, bandTop + u, bandTop + bandHeight - 1.5 * u, 5,
                         u,        bandTop + u / 2};
    map.plots.push_back(plotRectOf(plot));
    drawPlotFrame(painter, g, plot);
    painter.setFont(chartFont(labelFont));
    drawValueAxis(painter, g, plot, data.channelAxisTop[channel], data.channelAxisStep[channel], false);
    drawTimeLabels(painter, g, plot, timeLabels);
    painter.setFont(chartFont(g.rowHeight / 1.5));
    drawTopLeftTitle(painter, g, plot, bandTop, loggerText(data.channelLabel[channel]));
    drawTimeTitle(painter, g, plot, QStringLiteral("Time"));

    const int axisTop = data.channelAxisTop[channel];
    const int axisBottom = data.channelAxisBottom[channel];
    if (data.sampleCount < 2 || span <= 0 || axisTop == axisBottom) continue;
    std::vector<QPoint>& points = scratchPoints();
    points.resize(data.sampleCount);
    const double plotHeight = plot.yb - plot.yt;
    const double range = static_cast<double>(axisTop) - axisBottom;
    for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
      const double v = data.sampleValues[i][channel];
      points[i] = QPoint(columns[i], toPixel(plot.yb - (v - axisBottom) / range * plotHeight));
    }
    curves.draw(points, kChannelColours[channel], g.penWidth(2));
  }
  return map;
}

}  // namespace

PlotMap drawChart(QPainter& painter, LogDataSet& data, const ChartTarget& target, CurvePath curvePath) {
  // Nothing is drawn for an empty log or target, because the header reads the first and last time
  // stamps.
  if (data.sampleCount == 0 || target.client.isEmpty()) return {};
  // save and restore keep the antialiasing change, and the pens and fonts set below, from reaching
  // the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const Geometry g = makeGeometry(data, target);
  drawHeader(painter, data, g);
  painter.fillRect(QRectF(g.left, g.chartTop, g.width, g.chartHeight), argb(kBackground));
  PlotMap plot;
  switch (data.layoutMode) {
    case kLayoutPerChannel:
      plot = drawChannelBands(painter, data, g, curvePath);
      break;
    case kLayoutCombined:
      // Three or more channels get the temperature/humidity chart; fewer fall back to the shared
      // axis.
      plot = data.channelCount >= 3 ? drawCombinedChart(painter, data, g, curvePath)
                                    : drawSharedAxisChart(painter, data, g, curvePath);
      break;
    default:
      plot = drawSharedAxisChart(painter, data, g, curvePath);
      break;
  }
  painter.restore();
  return plot;
}

}  // namespace ardeno::chart
