/*
 * Decodes the configuration and realtime replies of the packet-protocol loggers of types 1, 9 and
 * 12, and builds their configuration write frame. parseConfiguration checks the reply length with
 * acceptsConfigurationLength, then picks the 99-byte layout or the shared 101/121-byte layout by
 * size alone. Both layouts begin with the identity block that readIdentity reads.
 * offsetUnitsPerOne links reading and writing: the long-record parser divides stored offsets by
 * it, and buildWriteRequest scales offsets back to the same units, so a read followed by a write
 * keeps their scale.
 */
#include "families/alder/alder_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "families/common/byte_reader.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"
#include "logdata/derived.h"

namespace ardeno::alder {

namespace {

// Reply lengths in bytes. acceptsConfigurationLength decides which of them each logger type may
// send, and parseConfiguration chooses its parser by length only.
constexpr std::size_t kShortRecord = 99;
constexpr std::size_t kLongRecord = 101;
constexpr std::size_t kWideRecord = 121;

// Raw values in tenths: 235 gives 23.5 and -12 gives -1.2.
float tenths(std::int16_t raw) {
  return static_cast<float>(raw) / 10.0f;
}

// Serial number at bytes 4..13 and name at 16..39, each ended by a zero at index 10 or 24. The
// caller's length check ensures byte 40 exists.
void readIdentity(std::span<const std::uint8_t> r, LoggerIdentity& identity) {
  std::memcpy(identity.serialNumber.data(), &r[4], 10);
  identity.serialNumber[10] = 0;
  std::memcpy(identity.loggerName.data(), &r[16], 24);
  identity.loggerName[24] = 0;
  identity.modelCode = r[40];
}

// Limits of the 99-byte record; type 1 keeps two unused bytes after each channel-1 limit.
struct ShortRecordLimits {
  // Byte offsets of the 16-bit high limits of channels 1..4.
  std::array<std::size_t, 4> high;
  std::array<std::size_t, 4> low;
  // Byte offset of the channel-1 offset; channels 2..4 follow every 2 bytes.
  std::size_t firstOffset;
};
// Type 1 puts CH1 high at 66 and low at 70, the other pairs from 74, and offsets at 86..92. Type 9
// packs the pairs from 66 and puts offsets at 82..88.
constexpr ShortRecordLimits kType1Limits{{66, 74, 78, 82}, {70, 76, 80, 84}, 86};
constexpr ShortRecordLimits kType9Limits{{66, 70, 74, 78}, {68, 72, 76, 80}, 82};

void parseShortRecord(std::span<const std::uint8_t> r, int loggerType, LoggerConfig& c) {
  LoggerIdentity& identity = c.identity;
  readIdentity(r, identity);
  // Zero-filled first, so the 6 copied bytes stay terminated when an earlier, longer model text
  // was stored.
  c.modelText.fill(0);
  std::memcpy(c.modelText.data(), &r[41], 6);
  std::memcpy(identity.firmwareText.data(), &r[47], 5);
  c.samplingInterval = r[52];
  c.loggingInterval = readU32(r, 53);
  c.storedLogs = readI32(r, 57);
  c.totalCapacity = readI32(r, 61);
  // Only type 1 divides the capacity: a raw 28000 becomes 2000.
  if (loggerType == 1) c.totalCapacity /= 14;
  c.manualLogs = r[65];
  // Any type other than 1 uses the type-9 table; only types 1 and 9 reach this parser.
  const ShortRecordLimits& at = loggerType == 1 ? kType1Limits : kType9Limits;
  for (int i = 0; i < 4; ++i) {
    c.highLimit[i] = readI16(r, at.high[i]);
    c.lowLimit[i] = readI16(r, at.low[i]);
    c.channelOffset[i] = tenths(readI16(r, at.firstOffset + 2 * i));
  }
}

// Parses both the 101- and 121-byte replies. The model text is 8 bytes here, so later fields sit
// two bytes further on than in the short layout. Limits are not read, so highLimit and lowLimit
// keep their previous values.
void parseLongRecord(std::span<const std::uint8_t> r, LoggerConfig& c) {
  LoggerIdentity& identity = c.identity;
  readIdentity(r, identity);
  const int model = r[40];
  std::memcpy(c.modelText.data(), &r[41], 8);
  std::memcpy(identity.firmwareText.data(), &r[49], 5);
  c.samplingInterval = r[54];
  c.loggingInterval = readU32(r, 55);
  c.storedLogs = readI32(r, 59);
  c.totalCapacity = readI32(r, 63);
  // Models 51 and 53 divide by 16 (3200 becomes 200); models 50 and 54 keep the raw value; all
  // others divide by 14.
  if (model == 51 || model == 53) {
    c.totalCapacity /= 16;
  } else if (model != 50 && model != 54) {
    c.totalCapacity /= 14;
  }
  c.manualLogs = r[67];
  // For model 54 a raw offset of 250 reads as 2.5; for any other model it reads as 25.0.
  const std::size_t firstOffset = model == 50 ? 84 : 88;
  const auto divisor = static_cast<float>(offsetUnitsPerOne(model));
  for (int i = 0; i < 4; ++i)
    c.channelOffset[i] = static_cast<float>(readI16(r, firstOffset + 2 * i)) / divisor;
}

}  // namespace

// Any type other than 1, 9 or 12 is refused, so parseConfiguration returns before it touches the
// configuration.
bool acceptsConfigurationLength(int loggerType, std::size_t length) {
  switch (loggerType) {
    case 1:
      return length == kShortRecord || length == kLongRecord || length == kWideRecord;
    case 9:
      return length == kShortRecord || length == kLongRecord;
    case 12:
      return length == kLongRecord;
    default:
      return false;
  }
}

bool parseConfiguration(std::span<const std::uint8_t> reply, int loggerType, LoggerConfig& config) {
  if (!acceptsConfigurationLength(loggerType, reply.size())) return false;
  // The 121-byte reply, accepted only for type 1, goes through the long-record parser like the
  // 101-byte one.
  if (reply.size() == kShortRecord) {
    parseShortRecord(reply, loggerType, config);
  } else {
    parseLongRecord(reply, config);
  }
  return true;
}

int offsetUnitsPerOne(int modelCode) {
  return modelCode == 54 ? 100 : 10;
}

void buildWriteRequest(LinkState& link, const LoggerConfig& c, const std::tm& t) {
  // Parameter bytes start at frame offset 15; p[i] is frame byte 15 + i.
  std::array<std::uint8_t, kWriteRequestLength - kPlainFrameLength> p{};
  std::span<std::uint8_t> params(p);
  p[0] = 0x01;
  const auto clock = bcdClock(t);
  std::copy(clock.begin(), clock.end(), p.begin() + 1);
  std::memcpy(&p[23 - 15], c.identity.loggerName.data(), 24);
  // The model code comes from the link state, not from the parsed identity.
  p[47 - 15] = static_cast<std::uint8_t>(link.modelCode);
  p[48 - 15] = c.samplingInterval;
  writeU32(params, 49 - 15, c.loggingInterval);
  // Channel 1 limits travel as 32-bit words. Channels 2..4 travel as 16-bit pairs at frame bytes
  // 61/63, 65/67 and 69/71. Negative values keep their two's-complement bits.
  writeU32(params, 53 - 15, static_cast<std::uint32_t>(c.highLimit[0]));
  writeU32(params, 57 - 15, static_cast<std::uint32_t>(c.lowLimit[0]));
  for (int i = 1; i < 4; ++i) {
    writeU16(params, 61 - 15 + 4 * (i - 1), static_cast<std::uint16_t>(c.highLimit[i]));
    writeU16(params, 63 - 15 + 4 * (i - 1), static_cast<std::uint16_t>(c.lowLimit[i]));
  }
  for (int i = 0; i < 4; ++i) {
    // Offsets go out in the model's units: 2.5 at model 54 becomes 250. Casting to 16 bits sends
    // -1.0 in tenths (-10) as 0xFFF6.
    const std::int64_t raw = roundToUnits(c.channelOffset[i], offsetUnitsPerOne(link.modelCode));
    writeU16(params, 73 - 15 + 2 * i, static_cast<std::uint16_t>(raw));
  }
  buildFrame(link, cmd::kWriteConfig, params);
}

bool decodeRealtime(std::span<const std::uint8_t> r, int loggerType, int modelCode, const LogDataSet& data,
                    SampleRow& row) {
  // Zero-filled first, so channels a reply does not carry read 0.
  row.fill(0.0f);
  // The 37-byte type-12 reply has four 32-bit values in ten-thousandths from byte 16: 253000 gives
  // 25.3.
  if (loggerType == 12 && r.size() == 37) {
    for (int i = 0; i < 4; ++i) row[i] = static_cast<float>(readI32(r, 16 + 4 * i)) / 10000.0f;
    return true;
  }
  // Any other type-12 reply must also be 31 bytes.
  if (r.size() != 31) return false;
  row[0] = static_cast<float>(readI32(r, 16)) / 10.0f;
  row[1] = tenths(readI16(r, 20));
  // Model 6 without the dew point option has channels T, H, T, H: its reply fills them in order so
  // that no dew point lands under a temperature or humidity label.
  const bool withDewPoints = loggerType == 12 || (modelCode == 6 && data.channelCount != 4);
  if (!withDewPoints) {
    row[2] = tenths(readI16(r, 22));
    row[3] = tenths(readI16(r, 24));
    return true;
  }
  // From here the row needs at least six entries.
  row[2] = computeDewPoint(data, row[1], row[0]);
  // A three-channel logger of another type stops after the first dew point.
  if (loggerType != 12 && data.channelCount == 3) return true;
  row[3] = tenths(readI16(r, 22));
  row[4] = tenths(readI16(r, 24));
  row[5] = computeDewPoint(data, row[4], row[3]);
  return true;
}

}  // namespace ardeno::alder
