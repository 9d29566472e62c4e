#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/log_data_set.h"

namespace ardeno::spruce_t8 {

inline constexpr std::size_t kAckLength = 21;
inline constexpr std::size_t kRealtimeLength = 37;
inline constexpr std::size_t kChannelNameBytes = 16;

// Reads a configuration reply of 121 bytes (model code 50), 217 bytes (80, with channel names) or
// 218 bytes (81, with the temperature unit as well) into the configuration and the logger's
// identity; link.modelCode follows the record. False, changing nothing, for any other length.
bool parseConfiguration(std::span<const std::uint8_t> reply, LinkState& link, LoggerConfig& config);

// Builds the configuration write for the model code in the link's transmit buffer: 106 bytes for
// model code 50 (and every model code without a layout of its own), 202 for 80 and 203 for 81.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, const std::tm& localTime);

// Values of a 37-byte realtime reply, one 16-bit tenth per channel from offset 16. False for any
// other length.
bool decodeRealtime(std::span<const std::uint8_t> reply, unsigned channelCount, SampleRow& row);

}  // namespace ardeno::spruce_t8
