#include <gtest/gtest.h>

#include "display/chart/plot_map.h"
#include "shell/view/hover_readout.h"

namespace ardeno {
namespace {

// A full log has far more samples than the plot has pixels: the width per sample is a fraction of
// a pixel and must not be rounded to zero.
TEST(HoverReadout, SampleUnderTheMouseInALogLongerThanThePlotIsWide) {
  const chart::PlotRect plot{100, 50, 700, 400};
  const struct {
    std::uint32_t samples;
    int x;
    int index;
  } cases[] = {{140000, 100, 0}, {140000, 400, 70000}, {140000, 700, 139999}, {140000, 699, 139766},
               {7, 700, 6},      {7, 186, 1},          {1, 650, 0},           {7, 90, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(chart::sampleIndexAt(plot, c.samples, c.x), c.index) << c.samples << " samples at x " << c.x;
  }
  EXPECT_EQ(chart::sampleIndexAt(plot, 0, 300), -1);
}

TEST(HoverReadout, TextsShowTheStampAndOneValuePerChannelInUse) {
  LogDataSet data;
  data.channelCount = 2;
  data.sampleCount = 1;
  data.channelDecimals = {1, 2};
  data.channelUnit[0] = "oC";
  data.channelUnit[1] = "%RH";
  data.sampleValues[0] = {21.25f, 55.125f, 99.0f};
  const char stamp[] = "20260301235907";
  std::copy(stamp, stamp + kStampLength, data.timeStamps[0].begin());
  const auto texts = hoverTexts(data, 0);
  EXPECT_EQ(texts[0], "2026-03-01 23:59:07");
  EXPECT_EQ(texts[1], "21.2 oC");
  EXPECT_EQ(texts[2], "55.12 %RH");
  for (std::size_t k = 3; k < texts.size(); ++k) EXPECT_EQ(texts[k], " ") << "position " << k + 2;
}

}  // namespace
}  // namespace ardeno
