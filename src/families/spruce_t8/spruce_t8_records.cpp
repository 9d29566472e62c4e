/*
 * Converts between the 8-channel thermocouple loggers' wire records and LoggerConfig.
 * parseConfiguration picks a field layout from the reply length, reads the common head at fixed
 * offsets and sets link.modelCode from byte 40. buildWriteRequest then lays out parameter bytes by
 * that model code and hands them to buildFrame. Offsets and realtime values are read as signed
 * 16-bit tenths.
 */
#include "families/spruce_t8/spruce_t8_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "families/common/byte_reader.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"

namespace ardeno::spruce_t8 {

namespace {

constexpr std::size_t kShortRecord = 121;
constexpr std::size_t kNamedRecord = 217;
constexpr std::size_t kNamedUnitRecord = 218;
// Channel kind stored on every channel when a record carries a unit: 5 for unit byte 0, 0 for any
// other.
constexpr int kFahrenheitKind = 5;
constexpr int kCelsiusKind = 0;

// Where the fields after the common head lie in each record; -1: not in this record.
struct RecordLayout {
  int unit;
  int sampling;
  int offsets;
  int names;
};

// In the 217-byte record sampling is at 54, logging 55..58, logs 59..62, total 63..66, offsets
// 68..83 and names 84..211; the 218-byte default puts the unit at 54 and shifts the rest by one.
RecordLayout layoutOf(std::size_t length) {
  switch (length) {
    case kShortRecord:
      return {-1, 54, 100, -1};
    case kNamedRecord:
      return {-1, 54, 68, 84};
    default:
      return {54, 55, 69, 85};
  }
}

template <std::size_t N>
void copyText(std::array<char, N>& field, std::span<const std::uint8_t> from) {
  field.fill(0);
  std::copy_n(from.begin(), std::min(from.size(), N), field.begin());
}

std::string zeroEnded(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  return std::string(bytes.begin(), end);
}

// Offsets travel as tenths, truncated toward zero.
std::uint16_t offsetWord(float offset) {
  return static_cast<std::uint16_t>(roundToUnits(offset, 10));
}

// Copies at most 16 bytes and writes no terminator; shorter names end in zeros only because the
// parameter buffer starts zero-filled.
void putName(std::span<std::uint8_t> p, std::size_t at, const std::string& name) {
  std::copy_n(name.begin(), std::min(name.size(), kChannelNameBytes),
              p.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

bool parseConfiguration(std::span<const std::uint8_t> r, LinkState& link, LoggerConfig& config) {
  if (r.size() != kShortRecord && r.size() != kNamedRecord && r.size() != kNamedUnitRecord) return false;
  LoggerIdentity& identity = config.identity;
  copyText(identity.serialNumber, r.subspan(4, 10));
  copyText(identity.loggerName, r.subspan(16, 24));
  identity.modelCode = r[40];
  link.modelCode = r[40];
  copyText(config.modelText, r.subspan(41, 8));
  copyText(identity.firmwareText, r.subspan(49, 5));

  const RecordLayout at = layoutOf(r.size());
  const auto sampling = static_cast<std::size_t>(at.sampling);
  config.samplingInterval = r[sampling];
  config.loggingInterval = readU32(r, sampling + 1);
  config.storedLogs = readI32(r, sampling + 5);
  config.totalCapacity = readI32(r, sampling + 9);
  for (std::size_t i = 0; i < 8; ++i)
    config.channelOffset[i] =
        static_cast<float>(readI16(r, static_cast<std::size_t>(at.offsets) + 2 * i)) / 10.0f;
  for (std::size_t i = 0; i < 8; ++i)
    identity.channelName[i] =
        at.names < 0 ? std::string()
                     : zeroEnded(r.subspan(static_cast<std::size_t>(at.names) + kChannelNameBytes * i,
                                           kChannelNameBytes));
  // Only the 218-byte record has a unit; after the others the unit and channel kinds keep their
  // earlier values.
  if (at.unit >= 0) {
    config.temperatureUnit = r[static_cast<std::size_t>(at.unit)];
    const int kind = config.temperatureUnit == 0 ? kFahrenheitKind : kCelsiusKind;
    identity.channelKind.fill(static_cast<std::int8_t>(kind));
  }
  return true;
}

void buildWriteRequest(LinkState& link, const LoggerConfig& c, const std::tm& localTime) {
  const int model = link.modelCode;
  const bool named = model == 80 || model == 81;
  // Parameter bytes start at frame offset 15; p[i] is frame byte 15 + i.
  std::vector<std::uint8_t> p(model == 81 ? 183 : named ? 182 : 86, 0);
  const std::span<std::uint8_t> params(p);
  auto at = [](std::size_t frameOffset) { return frameOffset - kParameterOffset; };
  p[0] = 0x01;
  const auto clock = bcdClock(localTime);
  std::copy(clock.begin(), clock.end(), p.begin() + 1);
  std::memcpy(&p[at(23)], c.identity.loggerName.data(), 24);
  p[at(47)] = static_cast<std::uint8_t>(model);
  std::size_t next = 48;
  // Model code 81 puts its unit at frame byte 48, moving sampling to 49 and logging to 50..53;
  // other model codes have sampling at 48 and logging at 49..52.
  if (model == 81) p[at(next++)] = c.temperatureUnit;
  p[at(next++)] = c.samplingInterval;
  writeU32(params, at(next), c.loggingInterval);
  next += 4;
  // Without names the alarm values start at 53 and the offsets fill 85..100, the last of the 86
  // parameter bytes. Named layouts put the offsets right after logging and the names after them:
  // for 81, offsets 54..69 and names 70..197.
  if (!named) {
    // Alarm limits this family does not edit: high 100 and low 0 for channels 1..7.
    writeU32(params, at(53), 100);
    writeU32(params, at(57), 0);
    for (std::size_t ch = 0; ch < 6; ++ch) writeU16(params, at(61 + 4 * ch), 100);
    next = 85;
  }
  for (std::size_t i = 0; i < 8; ++i) writeU16(params, at(next + 2 * i), offsetWord(c.channelOffset[i]));
  next += 16;
  if (named)
    for (std::size_t i = 0; i < 8; ++i)
      putName(params, at(next + kChannelNameBytes * i), c.identity.channelName[i]);
  buildFrame(link, cmd::kWriteConfig, params);
}

// Channels past channelCount or past 8 stay 0; a raw 253 reads 25.3.
bool decodeRealtime(std::span<const std::uint8_t> r, unsigned channelCount, SampleRow& row) {
  if (r.size() != kRealtimeLength) return false;
  row.fill(0.0f);
  for (std::size_t j = 0; j < std::min<std::size_t>(channelCount, 8); ++j)
    row[j] = static_cast<float>(readI16(r, 16 + 2 * j)) / 10.0f;
  return true;
}

}  // namespace ardeno::spruce_t8
