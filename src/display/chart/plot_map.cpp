/*
 * Turns mouse positions into sample indexes using the PlotMap left by the last drawing. The evenly
 * spaced layouts split the plot width evenly among the samples. With byTime, x becomes a time
 * through TimeAxis, and a binary search over timestamps read with StampClock finds the sample; the
 * search needs the stamps in non-decreasing order.
 */
#include "display/chart/plot_map.h"

#include <algorithm>

#include "display/chart/stamp_clock.h"

namespace ardeno::chart {

namespace {

double samplesAcross(const PlotRect& plot, std::uint32_t sampleCount, int x) {
  // With a plot 600 wide and 1200 samples, x = left + 300 gives 600; callers return first when
  // there are no samples.
  const double samplesWidth = static_cast<double>(plot.right - plot.left) / sampleCount;
  return (x - plot.left) / samplesWidth;
}

double timeAt(const TimeAxis& axis, int x) {
  // A zero-width axis maps every x to the first time instead of dividing by zero.
  if (axis.width <= 0) return static_cast<double>(axis.first);
  return static_cast<double>(axis.first) + (x - axis.left) * static_cast<double>(axis.span) / axis.width;
}

// The first sample whose time is not before t; samples are in recording order.
std::uint32_t firstSampleFrom(const LogDataSet& data, double t) {
  StampClock clock;
  std::uint32_t low = 0, high = data.sampleCount;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (static_cast<double>(clock.seconds(data.timeStamps[middle])) < t) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

const PlotRect* PlotMap::plotAt(int x, int y) const {
  for (const PlotRect& plot : plots)
    if (plot.contains(x, y)) return &plot;
  return nullptr;
}

int sampleIndexAt(const PlotRect& plot, std::uint32_t sampleCount, int x) {
  if (sampleCount == 0 || plot.isEmpty()) return -1;
  // Clamping sends the right edge and points past either side to the last or first sample before
  // truncation.
  return static_cast<int>(std::clamp(samplesAcross(plot, sampleCount, x), 0.0, sampleCount - 1.0));
}

int sampleAt(const PlotMap& map, const LogDataSet& data, int x) {
  if (data.sampleCount == 0 || map.isEmpty()) return -1;
  if (!map.byTime) return sampleIndexAt(map.last(), data.sampleCount, x);
  const double t = timeAt(map.time, x);
  const std::uint32_t next = firstSampleFrom(data, t);
  if (next == 0) return 0;
  if (next == data.sampleCount) return static_cast<int>(data.sampleCount - 1);
  StampClock clock;
  const double before = t - static_cast<double>(clock.seconds(data.timeStamps[next - 1]));
  const double after = static_cast<double>(clock.seconds(data.timeStamps[next])) - t;
  // Picks the sample nearest in time; a tie goes to the earlier sample.
  return static_cast<int>(after < before ? next : next - 1);
}

std::uint32_t samplesLeftOf(const PlotMap& map, const LogDataSet& data, int x) {
  if (data.sampleCount == 0 || map.isEmpty()) return 0;
  if (map.byTime) return firstSampleFrom(data, timeAt(map.time, x));
  const double across = samplesAcross(map.last(), data.sampleCount, x);
  // Cutting at or past the right edge keeps every sample; 3.9 samples across keeps 3.
  return static_cast<std::uint32_t>(std::clamp(across, 0.0, static_cast<double>(data.sampleCount)));
}

}  // namespace ardeno::chart
