#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ardeno::rowan {

// The 14-segment cell of the logger's display: which of segments 0..13 a character lights, as a
// string of '0' and '1' (position k is segment k). Characters without a shape light nothing.
const char* segmentPattern(char c);

// The unit symbols of channels 1 and 2 (each at most 3 characters; shorter ones end in blanks) as
// the 11 bytes of segment flags the channel-setup write carries.
std::array<std::uint8_t, 11> packSegments(std::string_view channel1, std::string_view channel2);

}  // namespace ardeno::rowan
