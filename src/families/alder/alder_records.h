#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <span>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/log_data_set.h"

namespace ardeno::alder {

inline constexpr std::size_t kWriteRequestLength = 86;
inline constexpr std::size_t kAckLength = 21;

// Whether a configuration reply of this length is understood by a logger of this type.
bool acceptsConfigurationLength(int loggerType, std::size_t length);

// Reads a 99-, 101- or 121-byte configuration reply into the configuration, the logger's identity
// included. Returns false, changing nothing, when the type does not use this length.
bool parseConfiguration(std::span<const std::uint8_t> reply, int loggerType, LoggerConfig& config);

// Builds the 86-byte configuration write in the link's transmit buffer: the computer's clock in
// BCD, the logger's name, model code, intervals, limits and the four offsets.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, const std::tm& localTime);

// The unit the offsets of a model travel in: hundredths for model code 54, tenths for the others.
int offsetUnitsPerOne(int modelCode);

// Values of one realtime reply ('h', 31 or 37 bytes). Returns false when the reply's length is not
// one this logger sends.
bool decodeRealtime(std::span<const std::uint8_t> reply, int loggerType, int modelCode,
                    const LogDataSet& data, SampleRow& row);

}  // namespace ardeno::alder
