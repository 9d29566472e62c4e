/*
 * Checks summarizeLog, which turns a LogDataSet and optional per-channel limits into a LogSummary
 * of statistics, mean kinetic temperature, alarm events and recording figures. It also checks
 * summaryTable, which formats that summary as text cells and notes. makeLog builds a one-channel
 * log with stamps a fixed step apart, and expectAllFinite runs after most cases to hold that no
 * figure or cell text is NaN or infinite and no duration is negative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "logdata/derived.h"
#include "logdata/summary/log_summary.h"
#include "logdata/summary/summary_table.h"

namespace ardeno {
namespace {

// A one-channel log of the given kind whose samples are `step` seconds apart from 2024-03-05 08:00:00,
// unless `stamps` gives each stamp.
LogDataSet makeLog(int kind, const std::vector<float>& values, int step = 60,
                   const std::vector<std::string>& stamps = {}) {
  LogDataSet data;
  data.channelCount = 1;
  data.channelKind[0] = static_cast<std::int8_t>(kind);
  data.channelShown[0] = 1;
  data.channelDecimals[0] = 1;
  data.channelLabel[0] = kind == kKindFahrenheit ? "F" : "Temp(oC)";
  data.sampleCount = static_cast<std::uint32_t>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    data.sampleValues[i][0] = values[i];
    std::string text;
    if (i < stamps.size()) {
      text = stamps[i];
    } else {
      // Generated stamps count seconds from 08:00:00: with the default step, sample 3 is 8 × 3600
      // + 180 = 28980 seconds, written as 08, 03 and 00.
      const int t = 8 * 3600 + static_cast<int>(i) * step;
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "20240305%02d%02d%02d", t / 3600, t / 60 % 60, t % 60);
      text = buffer;
    }
    // Exactly kStampLength characters are copied, so each given stamp must be at least that long.
    std::copy(text.begin(), text.begin() + kStampLength, data.timeStamps[i].begin());
  }
  return data;
}

std::string stampAt(const LogDataSet& data, std::optional<std::uint32_t> index) {
  // An absent index prints as a dash.
  return index ? summaryStampText(data.timeStamps[*index]) : "-";
}

// No figure of a summary is ever NaN or infinite, and no text shows one.
void expectAllFinite(const LogDataSet& data, const LogSummary& s) {
  for (const ChannelSummary& c : s.channels) {
    for (double v : {c.max, c.min, c.average, c.high.limit, c.low.limit}) EXPECT_TRUE(std::isfinite(v));
    if (c.meanKinetic) {
      EXPECT_TRUE(std::isfinite(*c.meanKinetic));
    }
  }
  EXPECT_GE(s.tripSeconds, 0);
  EXPECT_GE(s.durationSeconds, 0);
  const SummaryTable table = summaryTable(data, s);
  std::vector<const SummaryCell*> cells;
  for (const SummaryLine& line : table.recording) cells.push_back(&line.value);
  for (const SummaryTable::Row& row : table.rows)
    for (const SummaryCell& cell : row.cells) cells.push_back(&cell);
  for (const SummaryCell* cell : cells) {
    EXPECT_EQ(cell->text.find("nan"), std::string::npos) << cell->text;
    EXPECT_EQ(cell->text.find("inf"), std::string::npos) << cell->text;
    if (cell->number) {
      EXPECT_TRUE(std::isfinite(*cell->number));
    }
  }
}

// The mean kinetic temperature weights warm readings more than the plain mean. Alternating 20 and
// 30 gives 26.26 against an average of 25, and a steady 25 gives exactly 25. The Fahrenheit case
// gives its result in the channel's own unit.
TEST(LogSummary, MeanKineticTemperatureOfKnownLogs) {
  struct Case {
    int kind;
    std::vector<float> values;
    const char* expected;
  };
  const Case cases[] = {
      {kKindCelsius, std::vector<float>(12, 25.0f), "25.00"},
      {kKindCelsius, {20, 30, 20, 30, 20, 30, 20, 30, 20, 30, 20, 30}, "26.26"},
      {kKindCelsius, {2, 4, 6, 8, 30}, "17.53"},
      {kKindCelsius, {-18, -20, -15, 5}, "-4.45"},
      // The same air as 20 and 30 °C, in Fahrenheit: 26.26 °C is 79.27 °F.
      {kKindFahrenheit, {68, 86, 68, 86, 68, 86}, "79.27"},
  };
  for (const Case& c : cases) {
    const LogDataSet data = makeLog(c.kind, c.values);
    const LogSummary s = summarizeLog(data, {});
    ASSERT_EQ(s.channels.size(), 1u);
    ASSERT_TRUE(s.channels[0].meanKinetic.has_value());
    EXPECT_EQ(summaryNumberText(*s.channels[0].meanKinetic, 2), c.expected) << c.values.size() << " values";
    expectAllFinite(data, s);
  }
}

TEST(LogSummary, ActivationEnergyChangesTheMeanAndAnImpossibleOneFallsBack) {
  const LogDataSet data = makeLog(kKindCelsius, {20, 30, 20, 30});
  const double standard = *summarizeLog(data, {}).channels[0].meanKinetic;
  // A higher activation energy weights the warm readings more.
  EXPECT_GT(*summarizeLog(data, {}, 150.0).channels[0].meanKinetic, standard + 0.5);
  // Zero, a negative, NaN or an absurdly large activation energy are each replaced by
  // kDefaultActivationEnergy, which the summary reports, and the mean then matches the default
  // run.
  for (double bad : {0.0, -5.0, std::nan(""), 1e9}) {
    const LogSummary s = summarizeLog(data, {}, bad);
    EXPECT_DOUBLE_EQ(s.activationEnergy, kDefaultActivationEnergy);
    EXPECT_DOUBLE_EQ(*s.channels[0].meanKinetic, standard);
  }
}

TEST(LogSummary, AlarmEventsAreRunsOfSamplesBeyondALimit) {
  struct Case {
    const char* what;
    std::vector<float> values;
    std::size_t highEvents;
    std::int64_t secondsAbove;
    std::uint32_t longestFirst, longestSamples;
    std::uint32_t firstAbove;
    std::size_t lowEvents;
    Verdict verdict;
  };
  // High limit 8, low limit 2, one sample a minute.
  const Case cases[] = {
      {"starts at the first sample", {9, 9, 9, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 1, 180, 0, 3, 0, 0,
       Verdict::limitsExceeded},
      {"runs to the last sample", {5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 9, 9}, 1, 180, 9, 3, 9, 0, Verdict::limitsExceeded},
      {"two split by one good sample", {5, 5, 9, 9, 8, 9, 9, 9, 5, 5, 5, 5}, 2, 300, 5, 3, 2, 0,
       Verdict::limitsExceeded},
      // A value equal to a limit is not beyond it.
      {"on the limits only", {8, 2, 8, 2, 5, 5, 5, 5, 5, 5, 5, 5}, 0, 0, 0, 0, 0, 0, Verdict::withinLimits},
  };
  // secondsBeyond counts each sample beyond a limit as one interval: three samples a minute apart
  // give 180 seconds, not the 120 between the first and last. In the split case the 8 at index 4
  // equals the limit, so the 9s at indexes 2–3 and 5–7 form two events, the longest starting at 5.
  for (const Case& c : cases) {
    const LogDataSet data = makeLog(kKindCelsius, c.values);
    const LogSummary s = summarizeLog(data, {{true, 8, 2}});
    const LimitSummary& high = s.channels[0].high;
    EXPECT_EQ(high.events.size(), c.highEvents) << c.what;
    EXPECT_EQ(high.secondsBeyond, c.secondsAbove) << c.what;
    EXPECT_EQ(s.channels[0].low.events.size(), c.lowEvents) << c.what;
    EXPECT_EQ(s.channels[0].verdict, c.verdict) << c.what;
    EXPECT_EQ(s.verdict, c.verdict) << c.what;
    if (c.highEvents == 0) {
      EXPECT_FALSE(high.longest.has_value()) << c.what;
      EXPECT_FALSE(high.firstCrossed.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(high.longest.has_value()) << c.what;
    EXPECT_EQ(high.longest->first, c.longestFirst) << c.what;
    EXPECT_EQ(high.longest->samples, c.longestSamples) << c.what;
    EXPECT_EQ(high.longestSeconds, c.longestSamples * 60) << c.what;
    EXPECT_EQ(high.firstCrossed, c.firstAbove) << c.what;
  }
}

TEST(LogSummary, LowEventsAndDecimalLimitsInFahrenheit) {
  // 35.6 °F is 2 °C: the limits are in the channel's unit.
  const LogDataSet data = makeLog(kKindFahrenheit, {36, 35.5f, 35.5f, 36, 47, 46.5f, 36, 36, 36, 36, 36, 35});
  // Below 35.6 lie the 35.5s at indexes 1 and 2 and the 35 at index 11: two events of three
  // samples in all, hence 180 seconds. Above 46.4 lie only 47 and 46.5 at indexes 4 and 5. The
  // maximum and minimum fall at minutes 4 and 11.
  const LogSummary s = summarizeLog(data, {{true, 46.4, 35.6}});
  const ChannelSummary& c = s.channels[0];
  ASSERT_EQ(c.low.events.size(), 2u);
  EXPECT_EQ(c.low.events[0].first, 1u);
  EXPECT_EQ(c.low.events[0].samples, 2u);
  EXPECT_EQ(c.low.events[1].first, 11u);
  EXPECT_EQ(c.low.secondsBeyond, 180);
  EXPECT_EQ(c.high.events.size(), 1u);
  EXPECT_EQ(c.high.longest->samples, 2u);
  EXPECT_EQ(stampAt(data, c.maxAt), "2024-03-05 08:04:00");
  EXPECT_EQ(stampAt(data, c.minAt), "2024-03-05 08:11:00");
  EXPECT_EQ(s.verdict, Verdict::limitsExceeded);
}

TEST(LogSummary, RecordingFiguresAndAGap) {
  // One sample a minute, then five minutes missing between 08:05 and 08:11.
  std::vector<std::string> stamps;
  for (int minute : {0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16})
    stamps.push_back("2024030508" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + "00");
  const LogDataSet data = makeLog(kKindCelsius, std::vector<float>(12, 5.0f), 60, stamps);
  // The interval is the most common step, 60 seconds. The trip runs from the first stamp to the
  // last (16 minutes), while the duration is samples times interval (12 minutes), and the single
  // six-minute step is the gap.
  const LogSummary s = summarizeLog(data, {});
  EXPECT_EQ(s.samples, 12u);
  EXPECT_EQ(s.intervalSeconds, 60);
  EXPECT_EQ(s.tripSeconds, 16 * 60);
  EXPECT_EQ(s.durationSeconds, 12 * 60);
  EXPECT_EQ(s.gaps, 1u);
  EXPECT_EQ(s.longestGapSeconds, 6 * 60);
  EXPECT_EQ(s.verdict, Verdict::noLimits);
  EXPECT_EQ(durationText(s.tripSeconds), "00:16:00");
  // Durations of a day or more get a day count before the hours.
  EXPECT_EQ(durationText(2 * 86400 + 3600 + 1), "2 d 01:00:01");
}

TEST(LogSummary, TheIntervalIsTheMostCommonStepAcrossMidnightAndMonthEnds) {
  const LogDataSet data = makeLog(kKindCelsius, {1, 2, 3, 4, 5}, 0,
                                  {"20240229235800", "20240229235900", "20240301000000", "20240301000100",
                                   "20240301000300"});
  // The steps are computed across the change of day and month, giving 60, 60, 60 and 120 seconds.
  // The last step is the gap, and the trip is five minutes.
  const LogSummary s = summarizeLog(data, {});
  EXPECT_EQ(s.intervalSeconds, 60);
  EXPECT_EQ(s.tripSeconds, 300);
  EXPECT_EQ(s.gaps, 1u);
  EXPECT_EQ(s.longestGapSeconds, 120);
}

TEST(LogSummary, BadInputGivesClearFiguresAndNeverNaN) {
  {
    SCOPED_TRACE("no samples");
    LogDataSet data = makeLog(kKindCelsius, {});
    const LogSummary s = summarizeLog(data, {{true, 8, 2}});
    EXPECT_EQ(s.verdict, Verdict::noSamples);
    EXPECT_TRUE(s.channels.empty());
    const SummaryTable table = summaryTable(data, s);
    EXPECT_EQ(table.notes.front(), "The log has no samples.");
    expectAllFinite(data, s);
  }
  {
    SCOPED_TRACE("one sample");
    // With one sample there is no step, so the interval and both durations are 0. The sample is
    // still an event above 8 but lasts 0 seconds, and its mean kinetic temperature is its own
    // value.
    const LogDataSet data = makeLog(kKindCelsius, {9});
    const LogSummary s = summarizeLog(data, {{true, 8, 2}});
    EXPECT_EQ(s.intervalSeconds, 0);
    EXPECT_EQ(s.durationSeconds, 0);
    EXPECT_EQ(s.tripSeconds, 0);
    EXPECT_EQ(s.channels[0].high.events.size(), 1u);
    EXPECT_EQ(s.channels[0].high.secondsBeyond, 0);
    EXPECT_EQ(summaryNumberText(*s.channels[0].meanKinetic, 2), "9.00");
    const SummaryTable table = summaryTable(data, s);
    EXPECT_EQ(table.recording[3].value.text, "unknown");
    EXPECT_NE(table.notes.front().find("interval is unknown"), std::string::npos);
    expectAllFinite(data, s);
  }
  {
    SCOPED_TRACE("limits of both zero are no limits; limits for more channels than the log has");
    // Limits of 0 and 0 count as none, and the two entries beyond the log's single channel are
    // counted in limitsIgnored.
    const LogDataSet data = makeLog(kKindCelsius, {1, -3, 4});
    const LogSummary s = summarizeLog(data, {{true, 0, 0}, {true, 8, 2}, {true, 9, 1}});
    EXPECT_EQ(s.channels[0].verdict, Verdict::noLimits);
    EXPECT_TRUE(s.channels[0].low.events.empty());
    EXPECT_EQ(s.verdict, Verdict::noLimits);
    EXPECT_EQ(s.limitsIgnored, 2u);
    const SummaryTable table = summaryTable(data, s);
    EXPECT_EQ(table.rows[6].cells[0].text, "none");
    EXPECT_NE(std::find(table.notes.begin(), table.notes.end(),
                        "Limits given for 2 channels the log does not have are ignored."),
              table.notes.end());
    expectAllFinite(data, s);
  }
  {
    SCOPED_TRACE("a temperature below absolute zero and a value that is not a number");
    // -300 lies below absolute zero and NaN is not a number, so both are left out. The four values
    // used, 20, 30, 20 and 30, give the same 26.26 as before, a minimum of 20 and an average of
    // 25. The two 30s above 25 stay separate events because the 20 between them is within the
    // limits.
    const LogDataSet damaged = makeLog(kKindCelsius, {20, -300, 30, std::nanf(""), 20, 30});
    const LogSummary s = summarizeLog(damaged, {{true, 25, 10}});
    const ChannelSummary& c = s.channels[0];
    EXPECT_EQ(c.valuesLeftOut, 2u);
    EXPECT_EQ(c.valuesUsed, 4u);
    EXPECT_EQ(summaryNumberText(*c.meanKinetic, 2), "26.26");
    EXPECT_DOUBLE_EQ(c.min, 20.0);
    EXPECT_DOUBLE_EQ(c.average, 25.0);
    // A damaged reading neither starts nor splits an event.
    EXPECT_EQ(c.low.events.size(), 0u);
    EXPECT_EQ(c.high.events.size(), 2u);
    expectAllFinite(damaged, s);
    // Below −273.15 is a fault only for a temperature: −300 mV is a reading.
    LogDataSet voltage = makeLog(10, {20, -300, 30});
    const LogSummary v = summarizeLog(voltage, {});
    EXPECT_EQ(v.channels[0].valuesLeftOut, 0u);
    EXPECT_DOUBLE_EQ(v.channels[0].min, -300.0);
    // Only a temperature channel gets a mean kinetic temperature.
    EXPECT_FALSE(v.channels[0].meanKinetic.has_value());
  }
  {
    SCOPED_TRACE("stamps that go backwards");
    // The steps are +60, -3660, +60 and +60 seconds. The one backward step counts both as a gap
    // and in backwardSteps, and it has no length. Because the last stamp is earlier than the
    // first, the trip is 0 rather than negative.
    const LogDataSet data = makeLog(kKindCelsius, {5, 5, 5, 5, 5}, 0,
                                    {"20240305100000", "20240305100100", "20240305090000", "20240305090100",
                                     "20240305090200"});
    const LogSummary s = summarizeLog(data, {});
    EXPECT_EQ(s.intervalSeconds, 60);
    EXPECT_EQ(s.gaps, 1u);
    EXPECT_EQ(s.backwardSteps, 1u);
    EXPECT_EQ(s.tripSeconds, 0);
    EXPECT_EQ(s.longestGapSeconds, 0);
    expectAllFinite(data, s);
    // Everything backwards: no interval, still no negative figure.
    const LogDataSet reversed = makeLog(kKindCelsius, {5, 5, 5}, 0,
                                        {"20240305100200", "20240305100100", "20240305100000"});
    const LogSummary r = summarizeLog(reversed, {});
    EXPECT_EQ(r.intervalSeconds, 0);
    EXPECT_EQ(r.gaps, 2u);
    expectAllFinite(reversed, r);
  }
}

// Limits are given for channel 0 only. Its maximum of 9 exceeds 8.5 and is marked red, while the
// humidity maximum of 53 is not. Humidity has no MKT and shows a dash, the first value below 2 is
// the 1 at 08:03, and limitsAppliedText lists each channel's low and high, or none.
TEST(LogSummary, TableShowsEveryChannelAndMarksExceededCellsRed) {
  LogDataSet data = makeLog(kKindCelsius, {5, 9, 5, 1});
  data.channelCount = 2;
  data.channelKind[1] = static_cast<std::int8_t>(kKindHumidity);
  data.channelLabel[1] = "Humi(%RH)";
  data.channelDecimals[1] = 1;
  for (std::uint32_t i = 0; i < 4; ++i) data.sampleValues[i][1] = 50.0f + static_cast<float>(i);
  const LogSummary s = summarizeLog(data, {{true, 8.5, 2}});
  const SummaryTable table = summaryTable(data, s);
  EXPECT_EQ(table.channelHeads, (std::vector<std::string>{"Temp(oC)", "Humi(%RH)"}));
  const auto row = [&](const std::string& label) {
    for (const SummaryTable::Row& r : table.rows)
      if (r.label == label) return r;
    ADD_FAILURE() << "no row " << label;
    return SummaryTable::Row{};
  };
  EXPECT_EQ(row("Maximum").cells[0].text, "9.0");
  EXPECT_TRUE(row("Maximum").cells[0].red);
  EXPECT_EQ(row("Maximum").cells[1].text, "53.0");
  EXPECT_FALSE(row("Maximum").cells[1].red);
  EXPECT_EQ(row("High limit").cells[0].text, "8.5");
  EXPECT_EQ(row("High limit").cells[0].number, 8.5);
  EXPECT_EQ(row("MKT").cells[1].text, "-");
  EXPECT_EQ(row("First below low").cells[0].text, "2024-03-05 08:03:00");
  EXPECT_EQ(row("Verdict").cells[0].text, "limits exceeded");
  EXPECT_TRUE(row("Verdict").cells[0].red);
  EXPECT_EQ(row("Verdict").cells[1].text, "no limits set");
  EXPECT_EQ(limitsAppliedText(data, s), "Temp(oC) 2 .. 8.5; Humi(%RH) none");
}

}  // namespace
}  // namespace ardeno
