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
  bool whole = false;         // the frame arrived to its trailer and its check byte holds
  bool damaged = false;       // the frame ended but its check byte fails: none of it is used
  std::size_t records = 0;    // records read
  int impossibleStamps = 0;   // records whose time no clock shows: no samples
};

// The download is one frame streamed over many reads: a 16-byte head, 8-byte records (time stamp,
// two 16-bit tenths), check byte and trailer. A whole frame is read to its check byte; bytes after
// its trailer are stray. A frame the logger stopped sending part way keeps its whole records. A
// frame whose check byte fails (noise on the line shifts every record after it) gives nothing.
// Samples start at 0 and stop at the capacity.
StreamResult decodeStream(std::span<const std::uint8_t> stream, LogDataSet& data);

// Bytes of the whole frame at the start of the stream: its trailer follows whole records and its
// check byte holds. 0 while no such frame has arrived.
std::size_t wholeFrameLength(std::span<const std::uint8_t> stream);
// What a logger without logs sends: the frame head and the trailer, without a check byte.
inline constexpr std::size_t kEmptyStreamLength = 19;

// Records in a whole frame of that length.
std::size_t recordsOfFrame(std::size_t frameLength);

}  // namespace ardeno::spruce_t2
