#include "families/aspen/aspen_records.h"

#include <cstring>

#include "families/common/byte_reader.h"
#include "families/maple/maple_records.h"
#include "link/frame_codec.h"

namespace ardeno::aspen {

namespace {

constexpr std::uint8_t kCelsius = 1;

}  // namespace

bool parseConfiguration(std::span<const std::uint8_t> r, LoggerConfig& c, LoggerIdentity& identity) {
  if (r.size() != kRecordLength) return false;
  std::memcpy(identity.serialNumber.data(), &r[4], 10);
  identity.serialNumber[10] = 0;
  std::memcpy(identity.loggerName.data(), &r[16], 24);
  identity.loggerName[24] = 0;
  identity.modelCode = r[40];
  c.modelText.fill(0);
  std::memcpy(c.modelText.data(), &r[41], 6);
  c.loggingInterval = readU32(r, 47);
  c.storedLogs = readI32(r, 51);
  c.totalCapacity = readI32(r, 55) / 10;
  c.channelOffset[0] = static_cast<float>(readI16(r, 59)) / 10.0f;
  // The write carries three offsets; this logger has one channel, so the other two must not be
  // whatever an earlier logger left in the configuration.
  c.channelOffset[1] = 0.0f;
  c.channelOffset[2] = 0.0f;
  return true;
}

void buildWriteRequest(LinkState& link, LoggerConfig& c, const LoggerIdentity& identity) {
  c.temperatureUnit = kCelsius;
  maple::buildWriteRequest(link, c, identity, {});
}

}  // namespace ardeno::aspen
