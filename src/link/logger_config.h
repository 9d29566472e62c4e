#pragma once

#include <array>
#include <cstdint>

#include "link/channel_setup.h"
#include "link/input_scaling.h"
#include "logdata/logger_identity.h"
#include "logdata/text_codepage.h"

namespace ardeno {

// The configuration of the connected logger: filled by identification and by configuration
// replies, edited by the setup panes, written back by the families. Each family adds the fields
// its configuration record carries.
struct LoggerConfig {
  // Name, serial number, firmware, model code and channel set of the connected logger.
  LoggerIdentity identity;

  // Alarm limits of channels 1..4 in the channel's units. A 51-byte identify reply sets those of
  // channels 1 and 2.
  std::array<std::int32_t, 4> highLimit{};
  std::array<std::int32_t, 4> lowLimit{};
  // Type 19 keeps its alarm limits as words of tenths (thousandths for channels 3 and 4 of model
  // codes 70..72) that the limits above show cut to whole units; a write sends these words, so a
  // limit nobody edited goes back as it was read. In the order of the write: high and low of
  // channels 1..4, then the fifth pair that model codes 70..72 carry.
  std::array<std::int32_t, 10> alarmWords{};

  // Packet-protocol loggers (types 1, 9, 12).
  std::array<char, 8> modelText{};    // not terminated; the setup pane shows the first 6
  std::uint8_t samplingInterval = 0;  // seconds
  std::uint32_t loggingInterval = 0;  // seconds
  std::int32_t storedLogs = 0;        // automatic records in the logger
  std::int32_t totalCapacity = 0;     // records
  std::uint8_t manualLogs = 0;
  std::array<float, 8> channelOffset{};  // in the channel's units
  // The unit each offset travels in (10: tenths); 0 where the family's fixed unit applies. Type 19
  // takes it from the record it read, whose layout decides it.
  std::array<int, 8> offsetUnitsPerOne{};

  // Stream-download loggers (types 2 to 6 and 18).
  std::uint8_t temperatureUnit = 1;  // 0 = Fahrenheit, any other value = Celsius
  std::uint8_t startMode = 0;        // 0 = button, 1 = delay, 2 = time of day
  std::int32_t startValue = 0;       // delay in seconds, or the start time of day as HHMMSS
  std::uint8_t fireRate = 0;         // type 4 (infrared): 1..100

  // Types 5 and 6 answer the configuration read with one of several records; the last one seen
  // decides the write request and the download decoder. Both values outlive a connection.
  int configVariant = 0;  // 10, 20, 30 or 40 once a record that names one arrived
  bool hasSamplingInterval = false;
  std::array<std::uint16_t, 12> recordWords{};  // kept from the 100- and 101-byte records

  // Work-state loggers (types 7, 8 and 21); their offsets above are in the channel's units too.
  std::uint8_t batteryLow = 0;    // 0 = normal
  std::uint8_t downMode = 0;      // 0 = keep the logs after a download, else delete them
  std::uint8_t startDelay = 0;    // 0 = start at once, else after delayTime
  std::uint8_t stopWhenFull = 0;  // 0 = overwrite the oldest records
  std::int32_t delayTime = 0;     // seconds
  std::uint8_t alarmOn = 0;
  std::uint8_t lcdOff = 0;
  std::uint8_t powerSave = 0;
  std::int16_t extraSetting = 0;  // model 76 only
  bool hasExtraSetting = false;   // the last record carried it (the 98-byte record does not)
  // The logger keeps its name as UTF-16LE; identity.loggerName then holds it as GBK text.
  bool wideName = false;

  // Universal-input loggers: the last input scaling read from the logger or written to it.
  InputScaling inputScaling;

  // The input scaling of type 21 (its unit symbols are the settings' custom unit texts).
  ChannelSetup channelSetup;
};

// The code page of identity.loggerName: GBK for a name the logger keeps as UTF-16LE, the site's
// code page for any other.
inline TextCodePage loggerNameCodePage(const LoggerConfig& config) {
  return config.wideName ? TextCodePage::gbk : textCodePage();
}

}  // namespace ardeno
