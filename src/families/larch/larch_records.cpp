/*
 * Converts between the infrared logger's configuration frames and the shared records.
 * parseConfiguration copies fields from fixed offsets of a reply that must be exactly
 * kConfigurationLength bytes long. buildWriteRequest lays the fields out as a payload and hands it
 * to buildFrame.
 */
#include "families/larch/larch_records.h"

#include <algorithm>
#include <vector>

#include "families/common/byte_reader.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"

namespace ardeno::larch {

bool parseConfiguration(std::span<const std::uint8_t> r, LoggerConfig& config, LoggerIdentity& identity) {
  if (r.size() != kConfigurationLength) return false;
  identity.serialNumber.fill(0);
  // The serial number is the 10 bytes at offset 4, and the name is the 24 bytes at offset 16.
  std::copy_n(r.begin() + 4, 10, identity.serialNumber.begin());
  identity.loggerName.fill(0);
  std::copy_n(r.begin() + 16, 24, identity.loggerName.begin());
  identity.modelCode = r[40];
  config.modelText.fill(0);
  std::copy_n(r.begin() + 41, 6, config.modelText.begin());
  std::copy_n(r.begin() + 47, 5, identity.firmwareText.begin());
  config.samplingInterval = r[52];
  config.loggingInterval = readU32(r, 53);
  config.storedLogs = readI32(r, 57);
  config.totalCapacity = readI32(r, 61);
  // A signed 16-bit value in tenths, so -15 reads as -1.5.
  config.channelOffset[0] = static_cast<float>(readI16(r, 65)) / 10.0f;
  config.fireRate = r[67];
  config.temperatureUnit = r[68];
  config.startMode = r[69];
  config.startValue = readI32(r, 70);
  return true;
}

void buildWriteRequest(LinkState& link, const LoggerConfig& c, const LoggerIdentity& identity) {
  // The offset is rounded to tenths and cast to 16 bits, so -1.5 becomes -15 and is sent as
  // 0xFFF1, low byte first.
  const auto offset = static_cast<std::uint16_t>(roundToUnits(c.channelOffset[0], 10));
  // Every multi-byte value below is sent low byte first, after a leading 0x01 and the 24 name
  // bytes.
  std::vector<std::uint8_t> p = {0x01};
  p.insert(p.end(), identity.loggerName.begin(), identity.loggerName.begin() + 24);
  p.push_back(c.samplingInterval);
  for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(c.loggingInterval >> (8 * i)));
  p.push_back(static_cast<std::uint8_t>(offset));
  p.push_back(static_cast<std::uint8_t>(offset >> 8));
  p.push_back(c.fireRate);
  p.push_back(c.temperatureUnit);
  // The same offset bytes again, after the fire rate and unit.
  p.push_back(static_cast<std::uint8_t>(offset));
  p.push_back(static_cast<std::uint8_t>(offset >> 8));
  p.push_back(c.startMode);
  for (int i = 0; i < 4; ++i)
    p.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.startValue) >> (8 * i)));
  buildFrame(link, cmd::kWriteConfig, p);
}

}  // namespace ardeno::larch
