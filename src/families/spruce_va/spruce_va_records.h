#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/input_scaling.h"
#include "link/link_state.h"

namespace ardeno::spruce_va {

inline constexpr std::size_t kWriteRequestLength = 81;

// Reads the input scaling reply (0xA7): unit symbols, input and thermocouple types grouped by kind,
// ranges in thousandths (truncated to whole units). False, changing nothing, for a reply too short
// to hold the record.
bool parseInputScaling(std::span<const std::uint8_t> reply, InputScaling& scaling);

// Builds the 81-byte write (0xA4) in the link's transmit buffer: the first three characters of
// each unit symbol, then one 12-byte block per channel with the numbers in whole units.
void buildInputScalingWrite(LinkState& link, const InputScaling& scaling);

// The ranges of the four channels as the user typed them.
struct TypedRanges {
  std::array<std::string, 4> measureLow;
  std::array<std::string, 4> measureHigh;
  std::array<std::string, 4> displayLow;
  std::array<std::string, 4> displayHigh;
};

// Takes the typed ranges into the scaling as the write carries them (whole units; the measure
// range and the display low in 16 bits, the display high in 32). The first box whose text is no
// number its field holds ("2,5", "abc", "", 40000 for a measure) is refused with a message naming
// it and its limits, and nothing is taken.
std::optional<std::string> takeTypedRanges(const TypedRanges& typed, InputScaling& scaling);

}  // namespace ardeno::spruce_va
