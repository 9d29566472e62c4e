#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "logdata/log_data_set.h"

namespace ardeno::chart {

// One plot rectangle of the last drawing.
struct PlotRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool isEmpty() const { return right <= left || bottom <= top; }
};

// The time axis of the per-channel bands: a sample of calendar time t lies at
// x = left + (t - first) * width / span.
struct TimeAxis {
  double left = 0;
  double width = 0;
  std::time_t first = 0;
  long long span = 0;
};

// Where the mouse works, left behind by the last drawing: the plot of the shared-axis and combined
// layouts, or every band of the per-channel layout, whose samples are placed by time.
struct PlotMap {
  std::vector<PlotRect> plots;
  bool byTime = false;
  TimeAxis time;

  bool isEmpty() const { return plots.empty(); }
  // The plot under the point, nullptr outside every plot.
  const PlotRect* plotAt(int x, int y) const;
  // The last plot drawn (the lowest band), an empty rectangle when nothing was drawn.
  PlotRect last() const { return plots.empty() ? PlotRect{} : plots.back(); }
};

// The index rule of the evenly spaced layouts: the plot width is split evenly between the samples
// and the right edge belongs to the last sample. -1 when the log is empty.
int sampleIndexAt(const PlotRect& plot, std::uint32_t sampleCount, int x);

// The sample under horizontal position x: by the index rule, or in the per-channel layout the sample
// nearest in time to the time under x. -1 when the log is empty or nothing is drawn.
int sampleAt(const PlotMap& map, const LogDataSet& data, int x);

// How many samples lie left of x, for cutting the log at x: by the index rule (truncated), or in
// the per-channel layout the samples older than the time under x.
std::uint32_t samplesLeftOf(const PlotMap& map, const LogDataSet& data, int x);

}  // namespace ardeno::chart
