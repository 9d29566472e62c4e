#pragma once

#include <array>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "display/data_list/data_list_rows.h"
#include "logdata/log_data_set.h"
#include "logdata/summary/log_summary.h"

namespace ardeno {

// The alarm limits of every channel, as the data list uses them: workbooks and the report draw a
// value beyond its channel's limits in red. Log files do not hold limits.
using ChannelLimits = std::array<AlarmLimits, kMaxChannels>;

inline bool beyondChannelLimits(const ChannelLimits& limits, std::size_t channel, float value) {
  return channel < limits.size() && beyondAlarmLimits(value, limits[channel]);
}

// The limits the summary judges channels 1..channelCount by: those of the configuration that are
// known, so that a channel without limits has none.
inline std::vector<SummaryLimits> summaryLimitsOf(const ChannelLimits& limits, std::size_t channelCount) {
  std::vector<SummaryLimits> out(std::min(channelCount, limits.size()));
  for (std::size_t j = 0; j < out.size(); ++j)
    out[j] = {limits[j].known, static_cast<double>(limits[j].high), static_cast<double>(limits[j].low)};
  return out;
}

}  // namespace ardeno
