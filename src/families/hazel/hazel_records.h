#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/logger_identity.h"

namespace ardeno::hazel {

inline constexpr std::size_t kConfigurationLength = 76;
inline constexpr std::size_t kWriteRequestLength = 65;
inline constexpr std::size_t kSetIntervalLength = 25;
inline constexpr std::size_t kIntervalReplyLength = 25;
inline constexpr std::size_t kAckLength = 21;

// Reads the 76-byte configuration reply into the configuration and the identity fields of the data
// set. A temperature unit of 0 makes channel 1 a Fahrenheit channel. False, changing nothing, for a
// reply of another length.
bool parseConfiguration(std::span<const std::uint8_t> reply, LoggerConfig& config, LoggerIdentity& identity);

// The 65-byte configuration write: name, logging interval, three offsets in tenths, temperature
// unit, the low bytes of the four limits, start mode and start value.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, const LoggerIdentity& identity);

// Type 2 keeps its sampling interval apart: read with '_' (20 bytes), written with ']' (25 bytes).
void buildReadIntervalRequest(LinkState& link);
void buildSetIntervalRequest(LinkState& link, std::uint8_t samplingInterval);

}  // namespace ardeno::hazel
