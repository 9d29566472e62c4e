#pragma once

#include <cstdint>
#include <span>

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

}  // namespace ardeno::spruce_va
