/*
 * Converts between the byte layouts of types 2 and 3 and the configuration and identity data.
 * parseConfiguration reads fixed offsets of the 76-byte reply. The builders lay out request
 * payloads low byte first and hand them to buildFrame or buildCommandFrame, which place the frame
 * in the link.
 */
#include "families/hazel/hazel_records.h"

#include <algorithm>
#include <vector>

#include "families/common/byte_reader.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"
#include "link/model_catalogue.h"

namespace ardeno::hazel {

namespace {

constexpr int kModelWithEightByteRecords = 13;

// Low byte first, so -25 goes out as 0xE7 then 0xFF.
void putI16(std::vector<std::uint8_t>& p, std::int16_t v) {
  p.push_back(static_cast<std::uint8_t>(v));
  p.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
}

void putU32(std::vector<std::uint8_t>& p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

bool parseConfiguration(std::span<const std::uint8_t> r, LoggerConfig& config, LoggerIdentity& identity) {
  if (r.size() != kConfigurationLength) return false;
  identity.serialNumber.fill(0);
  std::copy_n(r.begin() + 4, 10, identity.serialNumber.begin());
  identity.loggerName.fill(0);
  std::copy_n(r.begin() + 16, 24, identity.loggerName.begin());
  identity.modelCode = r[40];
  config.modelText.fill(0);
  std::copy_n(r.begin() + 41, 6, config.modelText.begin());
  config.loggingInterval = readU32(r, 47);
  config.storedLogs = readI32(r, 51);
  // The stored size becomes a record count: 8 bytes per record on model 13 and 6 on the others, so
  // 60000 gives 7500 or 10000.
  config.totalCapacity = readI32(r, 55) / (identity.modelCode == kModelWithEightByteRecords ? 8 : 6);
  // Three offsets in tenths at bytes 59, 61 and 63; a raw 25 reads as 2.5.
  for (int i = 0; i < 3; ++i) config.channelOffset[i] = static_cast<float>(readI16(r, 59 + 2 * i)) / 10.0f;
  config.temperatureUnit = r[65];
  config.startMode = r[66];
  config.startValue = readI32(r, 67);
  // The logger measures in the unit it is set to; channel 1 follows it both ways so that a logger
  // switched back to Celsius is not labelled Fahrenheit until the next connection.
  if (config.temperatureUnit == 0) {
    identity.channelKind[0] = kind::kFahrenheit;
  } else if (identity.channelKind[0] == kind::kFahrenheit) {
    identity.channelKind[0] = kind::kCelsius;
  }
  return true;
}

void buildWriteRequest(LinkState& link, const LoggerConfig& c, const LoggerIdentity& identity) {
  // 45 bytes including this leading 0x01: name 24, interval 4, offsets 6, unit 1, limits 4, mode 1
  // and start value 4.
  std::vector<std::uint8_t> p = {0x01};
  p.insert(p.end(), identity.loggerName.begin(), identity.loggerName.begin() + 24);
  putU32(p, c.loggingInterval);
  for (int i = 0; i < 3; ++i) putI16(p, static_cast<std::int16_t>(roundToUnits(c.channelOffset[i], 10)));
  p.push_back(c.temperatureUnit);
  // Each limit keeps only its low byte, so -5 is sent as 251.
  p.push_back(static_cast<std::uint8_t>(c.highLimit[0]));
  p.push_back(static_cast<std::uint8_t>(c.lowLimit[0]));
  p.push_back(static_cast<std::uint8_t>(c.highLimit[1]));
  p.push_back(static_cast<std::uint8_t>(c.lowLimit[1]));
  p.push_back(c.startMode);
  putU32(p, static_cast<std::uint32_t>(c.startValue));
  buildFrame(link, cmd::kWriteConfig, p);
}

void buildReadIntervalRequest(LinkState& link) {
  buildCommandFrame(link, cmd::kReadRefreshInterval);
}

void buildSetIntervalRequest(LinkState& link, std::uint8_t samplingInterval) {
  // The payload is 0x01, the interval byte and three zero bytes.
  const std::uint8_t p[] = {0x01, samplingInterval, 0, 0, 0};
  buildFrame(link, cmd::kSetRefreshInterval, p);
}

}  // namespace ardeno::hazel
