#pragma once

#include <array>
#include <cstddef>

#include "display/data_list/data_list_rows.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// The alarm limits of every channel, as the data list uses them: workbooks and the report draw a
// value beyond its channel's limits in red. Log files do not hold limits.
using ChannelLimits = std::array<AlarmLimits, kMaxChannels>;

inline bool beyondChannelLimits(const ChannelLimits& limits, std::size_t channel, float value) {
  return channel < limits.size() && beyondAlarmLimits(value, limits[channel]);
}

}  // namespace ardeno
