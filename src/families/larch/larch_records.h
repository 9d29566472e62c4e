#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/logger_identity.h"

namespace ardeno::larch {

inline constexpr std::size_t kConfigurationLength = 79;
inline constexpr std::size_t kWriteRequestLength = 61;
inline constexpr std::size_t kAckLength = 21;

// Reads the 79-byte configuration reply of the infrared logger into the configuration and the
// identity fields of the data set. False, changing nothing, for a reply of another length.
bool parseConfiguration(std::span<const std::uint8_t> reply, LoggerConfig& config, LoggerIdentity& identity);

// The 61-byte configuration write: name, intervals, the CH1 offset in tenths (sent twice), fire
// rate, temperature unit, start mode and delay.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, const LoggerIdentity& identity);

}  // namespace ardeno::larch
