#pragma once

#include <array>
#include <cstdint>

namespace ardeno {

// The input scaling of a type-21 logger: two current inputs scaled onto a display range, and a
// pulse channel that counts or measures a rate with a multiplier. The unit symbols of the three
// channels are the custom unit texts of the settings.
struct ChannelSetup {
  std::array<std::int32_t, 2> currentLow{};   // mA at the low end of channels 1 and 2
  std::array<std::int32_t, 2> currentHigh{};  // mA at the high end
  std::array<std::int16_t, 2> displayLow{};   // displayed value at currentLow
  std::array<std::int16_t, 2> displayHigh{};  // displayed value at currentHigh
  std::uint8_t workMode = 0;                  // channel 3: 0 count, 1 rate; 0xFF none chosen
  // Channel 3 multiplier factor in ten-thousandths, as the logger keeps it (7000 is 0.7).
  std::int32_t multiplierTenThousandths = 0;
};

}  // namespace ardeno
