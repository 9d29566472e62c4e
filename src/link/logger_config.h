#pragma once

#include <array>
#include <cstdint>

namespace ardeno {

// The configuration of the connected logger: filled by identification and by configuration
// replies, edited by the setup panes, written back by the families. Each family adds the fields
// its configuration record carries.
struct LoggerConfig {
  // Alarm limits of channels 1..4 in the channel's units. A 51-byte identify reply sets those of
  // channels 1 and 2.
  std::array<std::int32_t, 4> highLimit{};
  std::array<std::int32_t, 4> lowLimit{};

  // Packet-protocol loggers (types 1, 9, 12); the identity fields (name, serial number, firmware,
  // model code) live in the log data set.
  std::array<char, 8> modelText{};    // not terminated; the setup pane shows the first 6
  std::uint8_t samplingInterval = 0;  // seconds
  std::uint32_t loggingInterval = 0;  // seconds
  std::int32_t storedLogs = 0;        // automatic records in the logger
  std::int32_t totalCapacity = 0;     // records
  std::uint8_t manualLogs = 0;
  std::array<float, 8> channelOffset{};  // in the channel's units
};

}  // namespace ardeno
