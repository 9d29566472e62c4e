/*
 * Checks the values computeStatistics and its helpers derive from a loaded log: the dew point, the
 * integer rounding used for chart axes, the choice among shared, per-channel and combined layouts
 * with their axis bounds and steps, and the in-place Celsius-to-Fahrenheit conversion. Each test
 * builds a LogDataSet with makeLog, runs one call, and reads back the fields that call wrote. The
 * expected numbers therefore show how each bound is rounded and which channels feed it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "logdata/derived.h"

namespace ardeno {
namespace {

// A log with the given kinds and one row of values per sample; every channel shown.
LogDataSet makeLog(const std::vector<int>& kinds, const std::vector<std::vector<float>>& rows) {
  LogDataSet data;
  // channelCount follows the number of kinds; a row shorter than that leaves its later channels as
  // LogDataSet holds them.
  data.channelCount = static_cast<std::uint32_t>(kinds.size());
  for (std::size_t j = 0; j < kinds.size(); ++j) {
    data.channelKind[j] = static_cast<std::int8_t>(kinds[j]);
    data.channelShown[j] = 1;
  }
  data.sampleCount = static_cast<std::uint32_t>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) data.sampleValues[i][j] = rows[i][j];
  }
  return data;
}

// The Fahrenheit case is the first case's air in the other unit: 20 °C is 68 °F, and 9.2553 × 9/5
// + 32 = 48.6595, so the result comes back in the unit of the temperature given. At 100 % humidity
// the dew point equals the temperature.
TEST(DewPoint, KnownValuesInCelsiusAndFahrenheit) {
  struct Case {
    int channel0Kind;
    float humidity;
    float temperature;
    double expected;
  };
  const Case cases[] = {
      {kKindCelsius, 50.0f, 20.0f, 9.2553},
      {kKindFahrenheit, 50.0f, 68.0f, 48.6595},
      {kKindCelsius, 100.0f, 25.0f, 25.0},
  };
  for (const Case& c : cases) {
    LogDataSet data;
    // Only channel 0's kind is set; it is what tells computeDewPoint which unit the temperature is
    // in.
    data.channelKind[0] = static_cast<std::int8_t>(c.channel0Kind);
    EXPECT_NEAR(computeDewPoint(data, c.humidity, c.temperature), c.expected, 5e-5)
        << c.humidity << "% at " << c.temperature;
  }
}

// The expected values are the mathematical ceiling and floor, negatives included (-13.2 floors to
// -14, -3.1 ceils to -3). The multiple helpers round toward plus or minus infinity: -13 goes up to
// -10 and down to -20, and 45 goes down to 0. An exact multiple such as 0 or 30 stays.
TEST(AxisRounding, CeilingFloorAndMultiplesFollowTruncation) {
  EXPECT_EQ(ceilingOf(-3.1f), -3);
  EXPECT_EQ(ceilingOf(3.1f), 4);
  EXPECT_EQ(ceilingOf(30.0f), 30);
  EXPECT_EQ(floorOf(-13.2f), -14);
  EXPECT_EQ(floorOf(13.9f), 13);
  EXPECT_EQ(floorOf(-10.0f), -10);
  EXPECT_EQ(roundUpToMultiple(-13, 10), -10);
  EXPECT_EQ(roundUpToMultiple(13, 10), 20);
  EXPECT_EQ(roundUpToMultiple(0, 50), 0);
  EXPECT_EQ(roundDownToMultiple(-13, 10), -20);
  EXPECT_EQ(roundDownToMultiple(13, 10), 10);
  EXPECT_EQ(roundDownToMultiple(-7, 50), -50);
  EXPECT_EQ(roundDownToMultiple(45, 50), 0);
}

// NaN maps to 0 and the infinities clamp to ±1000000000. 3e38 clamps the same way, so 1000000000 +
// 1 rounded up to a multiple of 50 is 1000000050 and stays within int.
TEST(AxisRounding, NonFiniteAndHugeValuesStayInRange) {
  EXPECT_EQ(ceilingOf(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(ceilingOf(std::numeric_limits<float>::infinity()), 1000000000);
  EXPECT_EQ(floorOf(-std::numeric_limits<float>::infinity()), -1000000000);
  EXPECT_EQ(roundUpToMultiple(ceilingOf(3e38f) + 1, 50), 1000000050);
}

// One channel always takes the shared layout. The bounds come from the max and min: in the third
// case -3.1 ceils to -3 and rounds up to 0, while -13.2 floors to -14 and rounds down to -20. In
// every shared case here the step is the span over ten, so 30 to -10 gives 4.
TEST(Statistics, SharedAxisExamples) {
  struct Case {
    std::vector<std::vector<float>> rows;
    int top, bottom, step;
  };
  const Case cases[] = {
      {{{20.0f}}, 30, 20, 1},                     // one sample: top raised by one before rounding
      {{{30.0f}, {-10.0f}, {5.0f}}, 30, -10, 4},  // values on a multiple stay
      {{{-13.2f}, {-3.1f}, {-8.0f}}, 0, -20, 2},  // negative range
  };
  for (const Case& c : cases) {
    LogDataSet data = makeLog({kKindCelsius}, c.rows);
    computeStatistics(data, AppSettings{});
    EXPECT_EQ(data.layoutMode, kLayoutShared);
    EXPECT_EQ(data.axisTop, c.top);
    EXPECT_EQ(data.axisBottom, c.bottom);
    EXPECT_EQ(data.axisStep, c.step);
  }
}

// Channel 1 is hidden, so its statistics are not rewritten (channelMax stays 99). Only channel 0's
// 20 to 24 sets the axis: 24 rounds up to 30 and 20 stays.
TEST(Statistics, SharedAxisTakesMaxMinAverageOverShownChannels) {
  LogDataSet data = makeLog({kKindCelsius, kKindCelsius}, {{20.0f, 40.0f}, {22.0f, 41.0f}, {24.0f, 39.0f}});
  data.channelShown[1] = 0;
  data.channelMax[1] = 99.0f;  // from an earlier pass in which the channel was shown
  computeStatistics(data, AppSettings{});
  EXPECT_EQ(data.channelMax[0], 24.0f);
  EXPECT_EQ(data.channelMin[0], 20.0f);
  EXPECT_EQ(data.channelAvg[0], 22.0f);
  EXPECT_EQ(data.channelMax[1], 99.0f);
  EXPECT_EQ(data.axisTop, 30);  // the hidden channel's 41 does not widen the axis
  EXPECT_EQ(data.axisBottom, 20);
  EXPECT_EQ(data.shownChannelCount, 2u);
}

// With no channel shown, both channels count: the max 41 rounds up to 50, the min 20 stays, and
// the span of 30 gives a step of 3.
TEST(Statistics, SharedAxisFallsBackToEveryChannelWhenNoneIsShown) {
  LogDataSet data = makeLog({kKindCelsius, kKindCelsius}, {{20.0f, 40.0f}, {22.0f, 41.0f}});
  data.channelShown = {};
  computeStatistics(data, AppSettings{});
  EXPECT_EQ(data.channelMax[1], 41.0f);
  EXPECT_EQ(data.axisTop, 50);
  EXPECT_EQ(data.axisBottom, 20);
  EXPECT_EQ(data.axisStep, 3);
}

TEST(Statistics, PerChannelAxesWhenKindsDiffer) {
  LogDataSet data = makeLog({kKindCelsius, kKindHumidity}, {{21.3f, 45.2f}, {24.8f, 61.7f}, {22.0f, 50.0f}});
  computeStatistics(data, AppSettings{});
  ASSERT_EQ(data.layoutMode, kLayoutPerChannel);
  EXPECT_EQ(data.channelAxisTop[0], 25);
  EXPECT_EQ(data.channelAxisBottom[0], 20);
  EXPECT_EQ(data.channelAxisStep[0], 1);
  EXPECT_EQ(data.channelAxisTop[1], 65);
  EXPECT_EQ(data.channelAxisBottom[1], 45);
  EXPECT_EQ(data.channelAxisStep[1], 4);
  EXPECT_FLOAT_EQ(data.channelAvg[1], (45.2f + 61.7f + 50.0f) / 3);
}

// Only the first sample, 40, feeds the hidden channel, so max, min and average are all 40. The top
// is raised by one to 41 before it rounds up to 45, while the bottom stays 40.
TEST(Statistics, HiddenChannelInPerChannelModeUsesItsFirstSampleOnly) {
  LogDataSet data = makeLog({kKindCelsius, kKindHumidity}, {{21.0f, 40.0f}, {24.0f, 80.0f}, {22.0f, 60.0f}});
  data.channelShown[1] = 0;
  computeStatistics(data, AppSettings{});
  EXPECT_EQ(data.channelMax[1], 40.0f);
  EXPECT_EQ(data.channelMin[1], 40.0f);
  EXPECT_EQ(data.channelAvg[1], 40.0f);
  EXPECT_EQ(data.channelAxisTop[1], 45);
  EXPECT_EQ(data.channelAxisBottom[1], 40);
}

// Celsius, humidity and dew point in that order take the combined layout under the default
// settings. The temperature axis rounds out to multiples of 50 (22 up to 50, -6.3 down to -50),
// the humidity axis spans 0 to 100, and both steps are 20.
TEST(Statistics, CombinedTemperatureHumidityDewPoint) {
  LogDataSet data = makeLog({kKindCelsius, kKindHumidity, kKindDewPoint},
                            {{21.5f, 45.0f, 9.2f}, {22.0f, 50.0f, 11.1f}, {-3.2f, 80.0f, -6.3f}});
  data.channelShown[2] = 0;  // the combined pass ignores the selection
  computeStatistics(data, AppSettings{});
  ASSERT_EQ(data.layoutMode, kLayoutCombined);
  EXPECT_EQ(data.channelCount, 3u);
  EXPECT_EQ(data.axisTop, 50);
  EXPECT_EQ(data.axisBottom, -50);
  EXPECT_EQ(data.axisStep, 20);
  EXPECT_EQ(data.humidityAxisTop, 100);
  EXPECT_EQ(data.humidityAxisBottom, 0);
  EXPECT_EQ(data.humidityAxisStep, 20);
  EXPECT_EQ(data.channelMin[2], -6.3f);
  EXPECT_FLOAT_EQ(data.channelAvg[1], 175.0f / 3);
}

// The temperature axis spans temperature and dew point: here the dew point alone reaches below 0.
TEST(Statistics, CombinedTemperatureAxisReachesTheLowestDewPoint) {
  LogDataSet data =
      makeLog({kKindCelsius, kKindHumidity, kKindDewPoint}, {{2.0f, 45.0f, -0.5f}, {30.0f, 50.0f, 10.0f}});
  computeStatistics(data, AppSettings{});
  ASSERT_EQ(data.layoutMode, kLayoutCombined);
  EXPECT_EQ(data.axisBottom, -50);
  EXPECT_EQ(data.axisTop, 50);
  EXPECT_EQ(data.axisStep, 20);
}

// With showDewPoint off, the third channel is removed from the data set itself, leaving Celsius
// and humidity, whose differing kinds then take the per-channel layout. With showTHCombined off,
// all three channels are kept but laid out per channel.
TEST(Statistics, DewPointOptionsDecideTheThirdChannel) {
  const std::vector<std::vector<float>> rows = {{21.5f, 45.0f, 9.2f}, {22.0f, 50.0f, 11.1f}};
  const std::vector<int> kinds = {kKindCelsius, kKindHumidity, kKindDewPoint};

  AppSettings noDewPoint;
  noDewPoint.showDewPoint = 0;
  LogDataSet dropped = makeLog(kinds, rows);
  computeStatistics(dropped, noDewPoint);
  EXPECT_EQ(dropped.channelCount, 2u);
  EXPECT_EQ(dropped.shownChannelCount, 2u);
  EXPECT_EQ(dropped.layoutMode, kLayoutPerChannel);
  computeStatistics(dropped, AppSettings{});  // switching the option back on does not restore it
  EXPECT_EQ(dropped.channelCount, 2u);

  AppSettings separate;
  separate.showTHCombined = 0;
  LogDataSet perChannel = makeLog(kinds, rows);
  computeStatistics(perChannel, separate);
  EXPECT_EQ(perChannel.channelCount, 3u);
  EXPECT_EQ(perChannel.layoutMode, kLayoutPerChannel);

  // Only a log of exactly three channels has a dew-point channel in this sense.
  for (const AppSettings& settings : {noDewPoint, AppSettings{}}) {
    LogDataSet four = makeLog({kKindCelsius, kKindHumidity, kKindDewPoint, kKindHumidity},
                              {{21.5f, 45.0f, 9.2f, 40.0f}, {22.0f, 50.0f, 11.1f, 41.0f}});
    computeStatistics(four, settings);
    EXPECT_EQ(four.channelCount, 4u);
    EXPECT_EQ(four.layoutMode, kLayoutPerChannel);
  }
}

// With no samples, computeStatistics returns before writing anything, so values set beforehand
// survive.
TEST(Statistics, EmptyLogIsLeftAlone) {
  LogDataSet data = makeLog({kKindCelsius}, {});
  data.layoutMode = kLayoutCombined;
  data.axisTop = 7;
  computeStatistics(data, AppSettings{});
  EXPECT_EQ(data.layoutMode, kLayoutCombined);
  EXPECT_EQ(data.axisTop, 7);
}

// Each value goes through F = C × 9/5 + 32 (37 gives 98.6, -40 stays -40). Afterwards the kind,
// unit and label of every channel say Fahrenheit, the statistics are recomputed on the new values,
// and conversionAllowed is cleared so the log cannot be converted twice.
TEST(Conversion, CelsiusLogBecomesFahrenheit) {
  LogDataSet data = makeLog({kKindCelsius, kKindCelsius}, {{20.0f, -40.0f}, {37.0f, 0.0f}});
  ASSERT_TRUE(conversionEnabled(data));
  convertToFahrenheit(data, AppSettings{});
  EXPECT_EQ(data.sampleValues[0][0], 68.0f);
  EXPECT_EQ(data.sampleValues[0][1], -40.0f);
  EXPECT_EQ(data.sampleValues[1][0], 98.6f);
  EXPECT_EQ(data.sampleValues[1][1], 32.0f);
  for (std::size_t j = 0; j < 2; ++j) {
    EXPECT_EQ(data.channelKind[j], kKindFahrenheit);
    EXPECT_EQ(data.channelUnit[j], "F");
    EXPECT_EQ(data.channelLabel[j], "F");
  }
  EXPECT_EQ(data.channelMax[0], 98.6f);  // the statistics ran again
  EXPECT_FALSE(data.conversionAllowed);
  EXPECT_FALSE(conversionEnabled(data));
}

// Conversion needs samples, conversionAllowed still set and every channel in Celsius; a single
// humidity channel is enough to refuse. Each refusal comes with a non-empty reason from
// conversionRefusal.
TEST(Conversion, RefusedForEmptyConvertedOrNonCelsiusLogs) {
  LogDataSet empty = makeLog({kKindCelsius}, {});
  LogDataSet converted = makeLog({kKindCelsius}, {{1.0f}});
  converted.conversionAllowed = false;
  LogDataSet humidity = makeLog({kKindCelsius, kKindHumidity}, {{1.0f, 50.0f}});
  LogDataSet fahrenheit = makeLog({kKindFahrenheit}, {{1.0f}});
  for (const LogDataSet* data : {&empty, &converted, &humidity, &fahrenheit}) {
    EXPECT_FALSE(conversionEnabled(*data));
    EXPECT_FALSE(conversionRefusal(*data).empty());
  }
}

}  // namespace
}  // namespace ardeno
