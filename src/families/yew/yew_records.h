#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/log_data_set.h"

namespace ardeno::yew {

inline constexpr std::size_t kAckLength = 21;
inline constexpr std::size_t kEightChannelReply = 110;
inline constexpr int kEightChannelModel = 97;
inline constexpr int kExtraSettingModel = 76;

// The fixed code the logger wants before it erases its memory (types 7, 8 and 21).
inline constexpr std::uint8_t kEraseCode[2] = {0x55, 0xAA};

// The channel blocks of the configuration record; the model code chooses one (F: eight channels).
enum class Variant { A, B, C, D, E, F };

// The block of a configuration reply of the given length from the given model; the write of
// model 97 is F whatever its reply was.
Variant replyVariant(std::size_t replyLength, int modelCode, unsigned channelCount);
Variant writeVariant(int modelCode, unsigned channelCount);

// Whether the channel block of `variant` carries the offset of `channel` (0 for CH1).
bool writesOffset(Variant variant, int channel);

// Models that keep their name as UTF-16LE.
bool hasWideName(int modelCode);

// Reads a configuration reply (98, 100, 104 or 110 bytes) into the configuration and the work state;
// `modelBefore` is the model code held before the reply, which says how the name is stored. A field
// of the block that would lie on the check byte or trailer of a shorter reply keeps its value.
// False, changing nothing, for any other length.
bool parseConfiguration(std::span<const std::uint8_t> reply, int modelBefore, LoggerConfig& config,
                        std::uint8_t& workState);

// The configuration write (0x55 0x01, clock, settings, channel block) for `variant`, with the clock
// of `now`; `wideName` writes the name as UTF-16LE (type 7's models 74, 75 and 77); `extraWord`
// lets model 76 add its extra setting after the block (type 7 only) when the record read carried
// one or the user set it; the 98-byte record has none, and then none is written.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, Variant variant, bool wideName,
                       const std::tm& now, bool extraWord = true);

// 0x57 and the work state (21 bytes).
void buildStateRequest(LinkState& link, std::uint8_t state);
// 0x72 0x01 and the erase code (23 bytes).
void buildDeleteRequest(LinkState& link);

// The values of a realtime reply of 29, 33 or 37 bytes; nullopt for any other length. Value 3 of a
// 29-byte reply is the dew point of the first two when channel 3 of the log shows one.
std::optional<SampleRow> realtimeValues(std::span<const std::uint8_t> reply, const LogDataSet& data);

// What a configuration write is checked on: the intervals as typed (a sampling interval of 300 is
// refused, never sent as its low byte 44) and, for a logger that keeps its name as UTF-16LE, the
// UTF-16 units the name needs.
struct WriteEntries {
  long long samplingInterval = 0;
  long long loggingInterval = 0;
  long long delayTime = 0;
  std::size_t wideNameUnits = 0;  // 0 for a name kept as 8-bit text
};

// The entries of a configuration as it was read (the clock write sends it unchanged).
WriteEntries entriesOf(const LoggerConfig& config);

// The rules a configuration write must pass: "Configuration is invalid." and the numbered
// failures, or nullopt when all pass.
std::optional<std::string> validateWrite(const WriteEntries& entries);

// The width of the alarm limits of `channel` (0-based) and of the offsets in a variant's channel
// block: the first pair is 32 bits wide except in block B, whose offsets are single unsigned bytes.
inline std::size_t limitBytes(Variant variant, std::size_t channel) {
  return channel == 0 && variant != Variant::B ? 4 : 2;
}
inline std::size_t offsetBytes(Variant variant) {
  return variant == Variant::B ? 1 : 2;
}

// Offsets travel as whole tenths of the channel's unit, the nearest to the offset held.
std::int32_t offsetTenths(float offset);

}  // namespace ardeno::yew
