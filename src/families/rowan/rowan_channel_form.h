#pragma once

#include <array>
#include <optional>
#include <string>

#include "link/channel_setup.h"

namespace ardeno::rowan {

inline constexpr const char* kWorkModes[] = {"COUNT", "RATE"};

// The boxes of the channel setup dialog as the user sees and types them: the current and display
// ranges of channels 1 and 2, the unit symbols of channels 1..3 (code-page bytes), the work mode
// of channel 3 (an index of kWorkModes, -1 when none is selected) and the multiplier.
struct ChannelSetupForm {
  std::array<std::string, 2> currentLow;
  std::array<std::string, 2> currentHigh;
  std::array<std::string, 2> displayLow;
  std::array<std::string, 2> displayHigh;
  std::array<std::string, 3> unitSymbol;
  int workMode = -1;
  std::string multiplier;
};

// The boxes filled from the setup and the unit texts.
ChannelSetupForm formOf(const ChannelSetup& setup, const std::array<std::string, 3>& unitSymbols);

// Takes every box into the setup and the unit texts. A number its field cannot hold (a current
// above 255 mA, a display value outside 16 bits, "2,5", "abc", an empty box) is refused with the
// message naming the box and its limits, and nothing is taken; a multiplier is rounded to the
// nearest ten-thousandth. Then the refusal text when the symbol of channel 1 or 2 is longer than
// 3 characters (what was taken stays), or nullopt when the setup may be sent.
std::optional<std::string> takeForm(const ChannelSetupForm& form, ChannelSetup& setup,
                                    std::array<std::string, 3>& unitSymbols);

}  // namespace ardeno::rowan
