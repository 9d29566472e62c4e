#include "families/birch/birch_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "families/common/byte_reader.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"

namespace ardeno::birch {

namespace {

constexpr std::size_t kFullRecord = 101;
constexpr std::size_t kShortRecord = 100;
constexpr std::size_t kEnvelopeTail = 5;  // check byte and trailer

template <std::size_t N>
void copyText(std::array<char, N>& field, std::span<const std::uint8_t> from) {
  field.fill(0);
  std::copy_n(from.begin(), std::min(from.size(), N), field.begin());
}

// The unit each offset travels in, by model code, as the write carries it; 0 ends the list.
struct OffsetScale {
  std::array<int, 5> factor;
};

OffsetScale writeScale(int model) {
  switch (model) {
    case 57:
    case 64:
    case 98:
    case 129:
      return {{10, 10, 10, 10, 0}};
    case 65:
      return {{100, 10, 10, 10, 0}};
    case 128:
      // The 100-byte record this model sends keeps all four offsets in hundredths, and its pane
      // shows hundredths; the write carries them in the same unit so that they come back as read.
      return {{100, 100, 100, 100, 0}};
    case 66:
      return {{1000, 10, 10, 10, 0}};
    case 70:
    case 71:
    case 72:
      return {{10, 10, 1000, 1000, 10000}};
    default:
      return {{0, 0, 0, 0, 0}};
  }
}

std::size_t offsetCount(const OffsetScale& scale) {
  return static_cast<std::size_t>(std::find(scale.factor.begin(), scale.factor.end(), 0) - scale.factor.begin());
}

// The units of every offset the write sends: those of the record read where it set them, else
// those of the write.
int unitsOf(const LoggerConfig& c, const OffsetScale& scale, std::size_t i) {
  return c.offsetUnitsPerOne[i] != 0 ? c.offsetUnitsPerOne[i] : scale.factor[i];
}

void readOffsets(std::span<const std::uint8_t> r, std::size_t first, const std::array<int, 5>& units,
                 std::size_t count, LoggerConfig& config) {
  // Only whole words before the check byte and trailer are offsets: the 101-byte record of model
  // codes 70..72 has room for two of its five.
  const std::size_t dataEnd = r.size() - kEnvelopeTail;
  for (std::size_t i = 0; i < count && first + 2 * i + 2 <= dataEnd; ++i) {
    config.channelOffset[i] = static_cast<float>(readI16(r, first + 2 * i)) / static_cast<float>(units[i]);
    config.offsetUnitsPerOne[i] = units[i];
  }
}

void parseFull(std::span<const std::uint8_t> r, LoggerConfig& config) {
  const int model = config.identity.modelCode;
  const bool streaming = streamsItsMemory(model);
  config.modelText.fill(0);
  copyText(config.modelText, r.subspan(41, streaming ? 6 : 8));
  copyText(config.identity.firmwareText, r.subspan(streaming ? 47 : 49, 5));
  const std::size_t p0 = streaming ? 53 : 54;
  config.samplingInterval = r[p0];
  config.loggingInterval = readU32(r, p0 + 1);
  config.storedLogs = readI32(r, p0 + 5);
  config.totalCapacity = readI32(r, p0 + 9);
  config.manualLogs = r[p0 + 13];
  // The limit words lie in the order of the write, the first pair as 32-bit words (which the
  // write of the streaming models carries in 16 bits).
  std::array<std::int32_t, 10>& w = config.alarmWords;
  w.fill(0);
  std::size_t at = p0 + 14;
  for (std::size_t i = 0; i < (streaming ? 10u : 8u); ++i) {
    const bool wide = i < 2;
    w[i] = wide ? readI32(r, at) : readI16(r, at);
    at += wide ? 4 : 2;
  }
  config.highLimit[0] = w[0] / 10;
  config.lowLimit[0] = w[1] / 10;
  config.highLimit[1] = w[2] / 10;
  config.lowLimit[1] = w[3] / 10;
  const int divisor = streaming ? 1000 : 10;
  config.highLimit[2] = w[4] / divisor;
  config.lowLimit[2] = w[5] / divisor;
  config.highLimit[3] = w[6] / divisor;
  config.lowLimit[3] = w[7] / divisor;
  // Model codes 98 and 128 keep no offsets in this record.
  const OffsetScale scale = model == 98 || model == 128 ? OffsetScale{} : writeScale(model);
  readOffsets(r, at, scale.factor, offsetCount(scale), config);
}

void parseShort(std::span<const std::uint8_t> r, LoggerConfig& config) {
  copyText(config.modelText, r.subspan(41, 8));
  copyText(config.identity.firmwareText, r.subspan(49, 5));
  config.samplingInterval = r[54];
  config.loggingInterval = readU32(r, 55);
  config.storedLogs = readI32(r, 59);
  config.totalCapacity = readI32(r, 63);
  const int units = config.identity.modelCode == 57 ? 10 : 100;
  readOffsets(r, 87, {units, units, units, units, 0}, 4, config);
}

std::uint16_t word(std::int64_t value) {
  return static_cast<std::uint16_t>(value);
}

}  // namespace

bool streamsItsMemory(int modelCode) {
  return modelCode == 70 || modelCode == 71 || modelCode == 72;
}

bool parseConfiguration(std::span<const std::uint8_t> r, LinkState& link, LoggerConfig& config) {
  if (r.size() != kFullRecord && r.size() != kShortRecord) return false;
  copyText(config.identity.serialNumber, r.subspan(4, 10));
  copyText(config.identity.loggerName, r.subspan(16, 24));
  config.identity.modelCode = r[40];
  config.offsetUnitsPerOne.fill(0);
  link.modelCode = r[40];
  if (r.size() == kFullRecord) {
    parseFull(r, config);
  } else {
    parseShort(r, config);
  }
  return true;
}

void buildWriteRequest(LinkState& link, const LoggerConfig& c, const std::tm& localTime) {
  const int model = link.modelCode;
  const OffsetScale scale = writeScale(model);
  const std::size_t offsets = offsetCount(scale);
  // Parameter bytes start at frame offset 15; p[i] is frame byte 15 + i.
  std::vector<std::uint8_t> p(73 - kParameterOffset + 2 * offsets, 0);
  const std::span<std::uint8_t> params(p);
  auto at = [](std::size_t frameOffset) { return frameOffset - kParameterOffset; };
  p[0] = 0x01;
  const auto clock = bcdClock(localTime);
  std::copy(clock.begin(), clock.end(), p.begin() + 1);
  std::memcpy(&p[at(23)], c.identity.loggerName.data(), 24);
  p[at(47)] = static_cast<std::uint8_t>(model);
  p[at(48)] = c.samplingInterval;
  writeU32(params, at(49), c.loggingInterval);
  const std::array<std::int32_t, 10>& w = c.alarmWords;
  if (streamsItsMemory(model)) {
    for (std::size_t i = 0; i < 10; ++i) writeU16(params, at(53 + 2 * i), static_cast<std::uint16_t>(w[i]));
  } else {
    writeU32(params, at(53), static_cast<std::uint32_t>(w[0]));
    writeU32(params, at(57), static_cast<std::uint32_t>(w[1]));
    for (std::size_t i = 2; i < 8; ++i) writeU16(params, at(61 + 2 * (i - 2)), static_cast<std::uint16_t>(w[i]));
  }
  for (std::size_t i = 0; i < offsets; ++i)
    writeU16(params, at(73 + 2 * i),
             static_cast<std::uint16_t>(roundToUnits(c.channelOffset[i], unitsOf(c, scale, i))));
  buildFrame(link, cmd::kWriteConfig, params);
}

int offsetUnits(const LoggerConfig& config, int modelCode, std::size_t channel) {
  const OffsetScale scale = writeScale(modelCode);
  return channel < scale.factor.size() ? unitsOf(config, scale, channel) : 0;
}

int limitUnits(int modelCode, std::size_t channel) {
  return streamsItsMemory(modelCode) && channel >= 2 ? 1000 : 10;
}

std::size_t limitWordBytes(int modelCode, std::size_t channel) {
  return !streamsItsMemory(modelCode) && channel == 0 ? 4 : 2;
}

bool decodeRealtime(std::span<const std::uint8_t> r, int model, SampleRow& row) {
  if (r.size() != kRealtimeLength) return false;
  row.fill(0.0f);
  auto fraction = [&r](std::size_t at, float divisor) {
    return static_cast<float>(readU16(r, at)) / divisor;
  };
  switch (model) {
    case 64:
    case 129:
      for (std::size_t i = 0; i < 3; ++i) row[i] = static_cast<float>(readI32(r, 16 + 4 * i)) / 10000.0f;
      break;
    case 70:
      row[0] = fraction(20, 1000.0f);
      row[1] = fraction(22, 1000.0f);
      row[2] = static_cast<float>(readU16(r, 24));
      break;
    case 71:
    case 72:
      row[1] = fraction(16, 10.0f);
      row[2] = fraction(18, 10.0f);
      row[0] = fraction(model == 71 ? 20 : 22, 1000.0f);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace ardeno::birch
