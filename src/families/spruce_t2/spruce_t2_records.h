#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/log_data_set.h"

namespace ardeno::spruce_t2 {

inline constexpr std::size_t kAckLength = 21;
inline constexpr std::size_t kWriteRequestLength = 106;
inline constexpr std::size_t kChannelNameBytes = 16;

// Reads a configuration reply into the configuration and the logger's identity; link.modelCode
// follows the record. The logger's record has no fixed length: fields past the end of a short
// reply read as zero.
void parseConfiguration(std::span<const std::uint8_t> reply, LinkState& link, LoggerConfig& config);

// Builds the 106-byte configuration write in the link's transmit buffer. It carries no clock; the
// alarm-limit bytes are those identification read.
void buildWriteRequest(LinkState& link, const LoggerConfig& config);

struct StreamResult {
  bool capacityReached = false;
};

// The download is one frame streamed over many reads: a 16-byte head, 8-byte records (time stamp,
// two 16-bit tenths), check byte and trailer. Records are read while they start before the last
// five bytes and lie wholly inside the stream; samples start at 0 and stop at the capacity.
StreamResult decodeStream(std::span<const std::uint8_t> stream, LogDataSet& data);

}  // namespace ardeno::spruce_t2
