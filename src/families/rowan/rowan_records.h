#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "families/yew/yew_records.h"
#include "link/channel_setup.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/log_data_set.h"

namespace ardeno::rowan {

inline constexpr std::size_t kConfigurationLength = 98;
inline constexpr std::size_t kRealtimeLength = 29;
inline constexpr std::size_t kChannelSetupWriteLength = 66;
// The channel-setup reply carries its fields up to offset 49.
inline constexpr std::size_t kChannelSetupReplyLength = 55;
inline constexpr std::size_t kUnitSymbolBytes = 3;
inline constexpr int kMultiplierUnitsPerOne = 10000;

// The channel block of the configuration write: the record of type 7 without its model-8 and
// eight-channel blocks.
yew::Variant writeVariant(int modelCode);

// The configuration write (0x55 0x01, clock, settings, channel block): the name as it stands, and
// no extra word for any model.
void buildWriteRequest(LinkState& link, const LoggerConfig& config, const std::tm& now);

// Values 1 and 2 of a 29-byte realtime reply; nullopt for any other length. Value 3 would take
// bytes 23 and 24, and byte 24 is the frame's check byte, so the reply carries no third reading.
inline constexpr std::uint32_t kRealtimeChannels = 2;
std::optional<SampleRow> realtimeValues(std::span<const std::uint8_t> reply);

// Reads a channel-setup reply (0x6A with status 1) into the setup and the unit symbols of channels
// 1..3 (each up to 3 bytes, ending at its first zero). False, changing nothing, when the reply is
// too short to hold them.
bool readChannelSetup(std::span<const std::uint8_t> reply, ChannelSetup& setup,
                      std::array<std::string, 3>& unitSymbols);

// The 66-byte channel-setup write (0x6D 0x01): the symbols of channels 1 and 2 as segment flags,
// the scaling, the work mode, the three symbols as text (first three bytes each) and the
// multiplier in ten-thousandths. The caller has refused symbols of channels 1 and 2 longer than 3.
void buildChannelSetupWrite(LinkState& link, const ChannelSetup& setup,
                            const std::array<std::string, 3>& unitSymbols);

}  // namespace ardeno::rowan
