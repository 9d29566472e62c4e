#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "logdata/log_data_set.h"

namespace ardeno {

// Who the connected logger is: what identification and its configuration reply say about it. It is
// kept apart from the log in memory, which may have come from a file of another logger, so that
// opening a file never changes what a download is saved under or what a write sends.
struct LoggerIdentity {
  std::array<char, 25> loggerName{};    // 24 characters, zero-padded, last byte always zero
  std::array<char, 5> firmwareText{};   // no terminator
  std::array<char, 11> serialNumber{};  // 10 characters, last byte always zero
  std::uint16_t modelCode = 0;
  std::uint32_t channelCount = 0;
  std::array<std::int8_t, kMaxChannels> channelKind{};
  std::array<std::int32_t, kMaxChannels> channelDecimals{};
  // Names the user gave the channels in loggers that keep them (8-channel and 2-channel
  // thermocouple loggers); empty for the others.
  std::array<std::string, kMaxChannels> channelName;
  // Unit symbols a universal-input logger was set up with; where one is set it labels the
  // channel instead of the texts of its kind, an empty symbol as an empty unit.
  std::array<std::string, kMaxChannels> channelUnit;
  std::array<bool, kMaxChannels> channelUnitSet{};
};

// A log read from the connected logger (download or realtime readings) starts here: every identity
// and channel field of the data set is set from the logger, every channel is shown, the samples are
// cleared and the data set no longer belongs to a file, so that nothing of an earlier log or file
// stays mixed into it.
void startLoggerLog(LogDataSet& data, const LoggerIdentity& logger,
                    const std::array<std::string, 3>& customUnitText);

std::string loggerNameText(const LoggerIdentity& logger);
std::string serialNumberText(const LoggerIdentity& logger);
std::string firmwareTextOf(const LoggerIdentity& logger);

}  // namespace ardeno
