#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/logger_identity.h"

namespace ardeno::aspen {

inline constexpr std::size_t kRecordLength = 71;
inline constexpr std::size_t kWriteRequestLength = 56;

// Reads the 71-byte configuration reply of a type-18 logger into the configuration and the
// identity fields of the data set. False, changing nothing, for any other length.
bool parseConfiguration(std::span<const std::uint8_t> reply, LoggerConfig& config, LoggerIdentity& identity);

// Builds the 56-byte configuration write in the link's transmit buffer. The logger always gets
// the Celsius unit, and the configuration says so from then on.
void buildWriteRequest(LinkState& link, LoggerConfig& config, const LoggerIdentity& identity);

}  // namespace ardeno::aspen
