#pragma once

#include <string>

#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Channel kinds that the derived quantities look at.
inline constexpr int kKindCelsius = 0;
inline constexpr int kKindHumidity = 1;
inline constexpr int kKindFahrenheit = 5;
inline constexpr int kKindDewPoint = 7;

// Dew point of one sample in the temperature unit of channel 0 of `data` (Celsius, or Fahrenheit
// when channel 0 is of kind 5). The Magnus constants and the 0.4343 approximation of log10(e) are
// what the loggers' own displays use, so results match them to the last digit.
float computeDewPoint(const LogDataSet& data, float humidity, float temperature);

// Whether channel 0 of `data` is a temperature and channel 1 a relative humidity: the only pair a
// dew point is computed from. A concentration or any other reading in their place has none.
bool pairsTemperatureWithHumidity(const LogDataSet& data);

// Per-channel max/min/avg, the chart layout mode and the integer axis ranges. A three-channel
// temperature/humidity/dew-point log loses its dew-point channel here when showDewPoint is off.
void computeStatistics(LogDataSet& data, const AppSettings& settings);

// The C/F conversion is offered only for a non-empty log of Celsius channels that has not been
// converted already.
bool conversionEnabled(const LogDataSet& data);

// Why conversionEnabled() is false, for messages; empty when it is true.
std::string conversionRefusal(const LogDataSet& data);

// Rewrites every channel to Fahrenheit, reruns the statistics and clears conversionAllowed. The
// caller saves the result under its "_C" name.
void convertToFahrenheit(LogDataSet& data, const AppSettings& settings);

// Integer helpers of the axis ranges, exposed for the chart and the report.
int ceilingOf(float value);
int floorOf(float value);
int roundUpToMultiple(int value, int step);
int roundDownToMultiple(int value, int step);

}  // namespace ardeno
