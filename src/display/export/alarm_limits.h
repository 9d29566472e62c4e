#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "logdata/log_data_set.h"

namespace ardeno {

// The high and low alarm limit of each channel, in the channel's unit, as the logger configuration
// in memory holds them (they are not stored in log files). A channel without limits is never out
// of them.
struct AlarmLimits {
  std::array<std::int32_t, kMaxChannels> high{};
  std::array<std::int32_t, kMaxChannels> low{};
  std::array<bool, kMaxChannels> present{};

  void set(std::size_t channel, std::int32_t lowLimit, std::int32_t highLimit) {
    low[channel] = lowLimit;
    high[channel] = highLimit;
    present[channel] = true;
  }

  // Exports and the data list draw such a value in red; a value equal to a limit is inside.
  bool outside(std::size_t channel, float value) const {
    return channel < kMaxChannels && present[channel] &&
           (value > static_cast<float>(high[channel]) || value < static_cast<float>(low[channel]));
  }
};

}  // namespace ardeno
