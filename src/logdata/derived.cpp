/*
 * Derives each channel's maximum, minimum and average, picks the chart layout, computes integer
 * axis ranges for a log, and converts Celsius logs to Fahrenheit. computeStatistics runs one of
 * three passes: combined for a temperature/humidity/dew-point log shown together, shared when
 * every channel has the same kind, and per-channel otherwise. Each pass writes its results into
 * the LogDataSet it is given. The axis helpers clamp and round so that the top and bottom are
 * whole multiples and the span divides into a fixed number of rows.
 */
#include "logdata/derived.h"

#include <cmath>

namespace ardeno {

namespace {

// Axis limits are kept well inside int so that rounding to a multiple cannot overflow, whatever
// values a log file holds.
constexpr float kAxisLimit = 1.0e9f;

float asFloat(double v) {
  return static_cast<float>(v);
}

struct Range {
  float min = 0;
  float max = 0;
  double sum = 0;
  std::uint32_t counted = 0;
};

struct Axis {
  int top = 0;
  int bottom = 0;
  int step = 0;
};

Axis axisFor(float maximum, float minimum, int multiple, int rows) {
  Axis axis;
  axis.top = ceilingOf(maximum);
  axis.bottom = floorOf(minimum);
  // A flat series would give a zero span and a zero step, and one unit of height avoids that. A
  // constant 20.0 with multiple 10 and 10 rows gives a top of 21, which rounds to 30, a bottom of
  // 20 and a step of 1.
  if (axis.top == axis.bottom) axis.top += 1;
  axis.top = roundUpToMultiple(axis.top, multiple);
  axis.bottom = roundDownToMultiple(axis.bottom, multiple);
  // This is integer division. A maximum of 23.4 and a minimum of 18.2, with multiple 10 and 10
  // rows, give 24 and 18, which round to 30 and 10, so the step is 2.
  axis.step = (axis.top - axis.bottom) / rows;
  return axis;
}

// Hidden channels keep the values of sample 0, so their range covers that one sample.
Range rangeOf(const LogDataSet& data, std::size_t channel, bool honourShown) {
  Range r;
  const float first = data.sampleValues[0][channel];
  r.min = r.max = first;
  r.sum = first;
  r.counted = 1;
  if (honourShown && !data.channelShown[channel]) return r;
  for (std::uint32_t i = 1; i < data.sampleCount; ++i) {
    const float v = data.sampleValues[i][channel];
    if (v < r.min) r.min = v;
    if (v > r.max) r.max = v;
    r.sum += v;
  }
  r.counted = data.sampleCount;
  return r;
}

void storeChannelStatistics(LogDataSet& data, std::size_t channel, const Range& r) {
  data.channelMax[channel] = r.max;
  data.channelMin[channel] = r.min;
  // counted is never zero here: every Range passed in covers at least sample 0.
  data.channelAvg[channel] = asFloat(r.sum / r.counted);
}

// Temperature and dew point share one axis, humidity gets the second one. The sums here are
// float, as the loggers' own software keeps them.
void computeCombined(LogDataSet& data) {
  Range ranges[3];
  for (std::size_t j = 0; j < 3; ++j) {
    float sum = data.sampleValues[0][j];
    ranges[j].min = ranges[j].max = sum;
    for (std::uint32_t i = 1; i < data.sampleCount; ++i) {
      const float v = data.sampleValues[i][j];
      if (v < ranges[j].min) ranges[j].min = v;
      if (v > ranges[j].max) ranges[j].max = v;
      sum += v;
    }
    ranges[j].sum = sum;
    ranges[j].counted = data.sampleCount;
    storeChannelStatistics(data, j, ranges[j]);
  }
  // Temperature (channel 0) and dew point (channel 2) share one axis, so its span covers both.
  // fmax and fmin return the other value when one of them is NaN.
  const float top = std::fmax(ranges[0].max, ranges[2].max);
  const float bottom = std::fmin(ranges[0].min, ranges[2].min);
  // A maximum of 31.2 and a minimum of -3.5 give 32 and -4, which round to 50 and -50, so the step
  // is 20 over five rows.
  const Axis temperature = axisFor(top, bottom, 50, 5);
  data.axisTop = temperature.top;
  data.axisBottom = temperature.bottom;
  data.axisStep = temperature.step;
  const Axis humidity = axisFor(ranges[1].max, ranges[1].min, 50, 5);
  data.humidityAxisTop = humidity.top;
  data.humidityAxisBottom = humidity.bottom;
  data.humidityAxisStep = humidity.step;
}

void computeShared(LogDataSet& data) {
  const std::size_t count = data.channelCount;
  bool anyShown = false;
  for (std::size_t j = 0; j < count; ++j) anyShown = anyShown || data.channelShown[j];
  // With nothing shown the overall range would be undefined; fall back to every channel.
  bool haveRange = false;
  float top = 0;
  float bottom = 0;
  for (std::size_t j = 0; j < count; ++j) {
    // When some channels are shown, hidden ones are skipped here and keep whatever statistics they
    // already had, so rangeOf is only asked about shown channels.
    if (anyShown && !data.channelShown[j]) continue;
    const Range r = rangeOf(data, j, anyShown);
    storeChannelStatistics(data, j, r);
    if (!haveRange) {
      top = r.max;
      bottom = r.min;
      haveRange = true;
    }
    if (r.max > top) top = r.max;
    if (r.min < bottom) bottom = r.min;
  }
  const Axis axis = axisFor(top, bottom, 10, 10);
  data.axisTop = axis.top;
  data.axisBottom = axis.bottom;
  data.axisStep = axis.step;
}

void computePerChannel(LogDataSet& data) {
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    const Range r = rangeOf(data, j, true);
    storeChannelStatistics(data, j, r);
    const Axis axis = axisFor(r.max, r.min, 5, 5);
    data.channelAxisTop[j] = axis.top;
    data.channelAxisBottom[j] = axis.bottom;
    data.channelAxisStep[j] = axis.step;
  }
}

}  // namespace

int ceilingOf(float value) {
  if (std::isnan(value)) return 0;
  // NaN maps to 0 and infinities map to the clamp limits.
  const float f = std::fmin(std::fmax(value, -kAxisLimit), kAxisLimit);
  int n = static_cast<int>(f);
  // The cast truncates toward zero, so only a positive fraction needs a step up: 2.3 gives 3 and
  // -2.3 gives -2.
  if (static_cast<float>(n) < f) n += 1;
  return n;
}

int floorOf(float value) {
  if (std::isnan(value)) return 0;
  const float f = std::fmin(std::fmax(value, -kAxisLimit), kAxisLimit);
  int n = static_cast<int>(f);
  // -2.3 truncates to -2 and steps down to -3, while 2.3 stays 2.
  if (static_cast<float>(n) > f) n -= 1;
  return n;
}

int roundUpToMultiple(int value, int step) {
  if (value % step == 0) return value;
  // Division truncates toward zero, so a negative value is already rounded up: -7 with step 5
  // gives -5, and 7 gives 10.
  return (value / step) * step + (value > 0 ? step : 0);
}

int roundDownToMultiple(int value, int step) {
  if (value % step == 0) return value;
  // -7 with step 5 gives -5 - 5 = -10, and 7 gives 5.
  return (value / step) * step - (value <= 0 ? step : 0);
}

float computeDewPoint(const LogDataSet& data, float humidity, float temperature) {
  const bool fahrenheit = data.channelKind[0] == kKindFahrenheit;
  float t = temperature;
  if (fahrenheit) t = asFloat((t - 32.0) / 1.8);
  const float l = asFloat(std::log10(static_cast<double>(humidity)));
  // (log10(RH) - 2) / 0.4343 is ln(RH/100). For example, 20 degrees Celsius and 50 %RH give a
  // gamma of about 0.646 and a dew point of about 9.26.
  const float gamma = asFloat((l - 2.0) / 0.4343 + 17.62 * t / (243.12 + t));
  float dp = asFloat(243.12 * gamma / (17.62 - gamma));
  if (fahrenheit) dp = asFloat(dp * 1.8 + 32.0);
  return dp;
}

bool pairsTemperatureWithHumidity(const LogDataSet& data) {
  const int first = data.channelKind[0];
  return data.channelCount >= 2 && (first == kKindCelsius || first == kKindFahrenheit) &&
         data.channelKind[1] == kKindHumidity;
}

void computeStatistics(LogDataSet& data, const AppSettings& settings) {
  // With nothing to measure, the dataset is left untouched, including its layout and axes.
  if (data.sampleCount < 1 || data.channelCount < 1) return;
  data.shownChannelCount = data.channelCount;
  if (data.channelCount == 3 && data.channelKind[2] == kKindDewPoint) {
    if (!settings.showDewPoint) {
      // The dew-point channel is dropped by count only; its values and kind stay in the tables.
      data.channelCount = 2;
    } else if (settings.showTHCombined) {
      data.layoutMode = kLayoutCombined;
      computeCombined(data);
      return;
    }
  }
  // This is set again because the count may just have dropped from three to two.
  data.shownChannelCount = data.channelCount;
  bool sameKind = true;
  for (std::size_t j = 1; j < data.channelCount; ++j)
    sameKind = sameKind && data.channelKind[j] == data.channelKind[0];
  data.layoutMode = sameKind ? kLayoutShared : kLayoutPerChannel;
  if (data.layoutMode == kLayoutShared) {
    computeShared(data);
  } else {
    computePerChannel(data);
  }
}

std::string conversionRefusal(const LogDataSet& data) {
  if (data.sampleCount == 0) return "the log is empty";
  if (!data.conversionAllowed) return "the log has already been converted";
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    if (data.channelKind[j] != kKindCelsius) return "not every channel is a Celsius temperature";
  }
  return {};
}

bool conversionEnabled(const LogDataSet& data) {
  return conversionRefusal(data).empty();
}

void convertToFahrenheit(LogDataSet& data, const AppSettings& settings) {
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    data.channelKind[j] = kKindFahrenheit;
    for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
      float& v = data.sampleValues[i][j];
      // The value is computed in double and then stored as float, so 25 becomes 77.
      v = asFloat(static_cast<double>(v) * 1.8 + 32.0);
    }
    setChannelTexts(data, kKindFahrenheit, j, settings.customUnitText);
  }
  computeStatistics(data, settings);
  data.conversionAllowed = false;
}

}  // namespace ardeno
