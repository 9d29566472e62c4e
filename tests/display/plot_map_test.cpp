// Which sample the mouse is on: by index where samples are evenly spaced, by time in the bands of
// the per-channel layout, where they are placed by time.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "display/chart/plot_map.h"
#include "display/chart/stamp_clock.h"

namespace ardeno {
namespace {

// Ten samples a minute apart, then ten samples ten minutes apart, from 2026-03-05 00:00:00.
std::unique_ptr<LogDataSet> unevenLog() {
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = 1;
  data->sampleCount = 20;
  for (std::uint32_t i = 0; i < 20; ++i) {
    const int minutes = i < 10 ? static_cast<int>(i) : 9 + 10 * static_cast<int>(i - 9);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "20260305%02d%02d00", minutes / 60, minutes % 60);
    std::copy(stamp, stamp + kStampLength, data->timeStamps[i].begin());
  }
  return data;
}

// Two bands whose time axes run from x 100 (the first sample) over the log's 6540 seconds at ten
// seconds a pixel, so sample i of the first ten lies at x 100 + 6i and sample 10 at x 214.
chart::PlotMap bands(const LogDataSet& data) {
  chart::PlotMap map;
  map.plots = {{90, 50, 760, 200}, {90, 250, 760, 400}};
  map.byTime = true;
  chart::StampClock clock;
  map.time = chart::TimeAxis{100, 654, clock.seconds(data.timeStamps[0]), 6540};
  return map;
}

TEST(PlotMap, BandsFindTheSampleByTime) {
  const auto data = unevenLog();
  const chart::PlotMap map = bands(*data);
  struct Case {
    int x;
    int nearest;         // hover
    std::uint32_t left;  // samples older than the time under x
  };
  const Case cases[] = {
      {100, 0, 0},   {102, 0, 1},   {106, 1, 1},   {154, 9, 9},   {160, 9, 10},
      {180, 9, 10},  {200, 10, 10}, {214, 10, 10}, {400, 13, 14},  // 00:50:00, samples 10 minutes apart
      {754, 19, 19}, {760, 19, 20}, {90, 0, 0},                    // both ends and beyond
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chart::sampleAt(map, *data, c.x), c.nearest) << "x " << c.x;
    EXPECT_EQ(chart::samplesLeftOf(map, *data, c.x), c.left) << "x " << c.x;
  }
  EXPECT_NE(map.plotAt(300, 100), nullptr) << "the first band answers too";
  EXPECT_NE(map.plotAt(300, 300), nullptr);
  EXPECT_EQ(map.plotAt(300, 220), nullptr) << "between the bands";
}

TEST(PlotMap, EvenlySpacedLayoutsKeepTheIndexRule) {
  const auto data = unevenLog();
  chart::PlotMap map;
  map.plots = {{100, 50, 700, 400}};
  // 20 samples over 600 pixels: 30 pixels each, whatever their times.
  EXPECT_EQ(chart::sampleAt(map, *data, 400), 10);
  EXPECT_EQ(chart::samplesLeftOf(map, *data, 400), 10u);
  EXPECT_EQ(chart::sampleAt(map, *data, 700), 19);
  EXPECT_EQ(chart::samplesLeftOf(map, *data, 700), 20u);
  EXPECT_EQ(chart::sampleAt(chart::PlotMap{}, *data, 400), -1);
}

}  // namespace
}  // namespace ardeno
