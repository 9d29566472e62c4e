#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/log_data_set.h"

namespace ardeno::birch {

inline constexpr std::size_t kAckLength = 21;
inline constexpr std::size_t kRealtimeLength = 37;

// Model codes 70, 71 and 72 stream their memory; the others answer a download with wide packages.
bool streamsItsMemory(int modelCode);

// Reads a 101- or 100-byte configuration reply into the configuration and the logger's identity;
// link.modelCode follows the record. In the 101-byte record the positions after the model code
// and the scale of limits and offsets depend on the model code. False, changing nothing, for any
// other length.
bool parseConfiguration(std::span<const std::uint8_t> reply, LinkState& link, LoggerConfig& config);

// Builds the configuration write (78, 86 or 88 bytes by model code) in the link's transmit buffer.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, const std::tm& localTime);

// The unit offset `channel` (0-based) travels in for the model code: that of the record read where
// it set one, else that of the write; 0 for an offset the model does not write.
int offsetUnits(const LoggerConfig& config, int modelCode, std::size_t channel);

// The unit of the alarm limit words of `channel` (0-based): tenths, thousandths for channels 3
// and 4 of the streaming model codes. The first pair is 32 bits wide on the other models.
int limitUnits(int modelCode, std::size_t channel);
std::size_t limitWordBytes(int modelCode, std::size_t channel);

// Values of a 37-byte realtime reply by model code; models without a realtime layout give a row of
// zeros. False for any other length.
bool decodeRealtime(std::span<const std::uint8_t> reply, int modelCode, SampleRow& row);

}  // namespace ardeno::birch
