#include "families/birch/birch_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "families/common/byte_reader.h"
#include "link/frame_codec.h"

namespace ardeno::birch {

namespace {

constexpr std::size_t kFullRecord = 101;
constexpr std::size_t kShortRecord = 100;

template <std::size_t N>
void copyText(std::array<char, N>& field, std::span<const std::uint8_t> from) {
  field.fill(0);
  std::copy_n(from.begin(), std::min(from.size(), N), field.begin());
}

// Divisors of the offsets read from the 101-byte record, and factors of those written, by model
// code; 0 ends the list.
struct OffsetScale {
  std::array<int, 5> factor;
};

OffsetScale readScale(int model) {
  switch (model) {
    case 64:
    case 129:
      return {{10, 10, 10, 10, 0}};
    case 65:
      return {{100, 10, 10, 10, 0}};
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

OffsetScale writeScale(int model) {
  switch (model) {
    case 57:
    case 64:
    case 98:
    case 129:
      return {{10, 10, 10, 10, 0}};
    case 65:
    case 128:
      return {{100, 10, 10, 10, 0}};
    default:
      return readScale(model);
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
  config.highLimit[0] = readI32(r, p0 + 14) / 10;
  config.lowLimit[0] = readI32(r, p0 + 18) / 10;
  config.highLimit[1] = readI16(r, p0 + 22) / 10;
  config.lowLimit[1] = readI16(r, p0 + 24) / 10;
  const int divisor = streaming ? 1000 : 10;
  config.highLimit[2] = readI16(r, p0 + 26) / divisor;
  config.lowLimit[2] = readI16(r, p0 + 28) / divisor;
  config.highLimit[3] = readI16(r, p0 + 30) / divisor;
  config.lowLimit[3] = readI16(r, p0 + 32) / divisor;
  const std::size_t p1 = p0 + (streaming ? 38 : 34);
  const OffsetScale scale = readScale(model);
  for (std::size_t i = 0; i < scale.factor.size() && scale.factor[i] != 0; ++i)
    config.channelOffset[i] =
        static_cast<float>(readI16(r, p1 + 2 * i)) / static_cast<float>(scale.factor[i]);
}

void parseShort(std::span<const std::uint8_t> r, LoggerConfig& config) {
  copyText(config.modelText, r.subspan(41, 8));
  copyText(config.identity.firmwareText, r.subspan(49, 5));
  config.samplingInterval = r[54];
  config.loggingInterval = readU32(r, 55);
  config.storedLogs = readI32(r, 59);
  config.totalCapacity = readI32(r, 63);
  const float divisor = config.identity.modelCode == 57 ? 10.0f : 100.0f;
  for (std::size_t i = 0; i < 4; ++i)
    config.channelOffset[i] = static_cast<float>(readI16(r, 87 + 2 * i)) / divisor;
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
  const auto offsets =
      static_cast<std::size_t>(std::find(scale.factor.begin(), scale.factor.end(), 0) - scale.factor.begin());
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
  const std::int64_t high[4] = {c.highLimit[0], c.highLimit[1], c.highLimit[2], c.highLimit[3]};
  const std::int64_t low[4] = {c.lowLimit[0], c.lowLimit[1], c.lowLimit[2], c.lowLimit[3]};
  if (streamsItsMemory(model)) {
    const std::int64_t words[10] = {high[0] * 10,
                                    low[0] * 10,
                                    high[1] * 10,
                                    low[1] * 10,
                                    high[2] * 1000,
                                    low[2] * 1000,
                                    high[3] * 1000,
                                    low[3] * 1000,
                                    std::int64_t{c.fifthHighLimit} * 1000,
                                    std::int64_t{c.fifthLowLimit} * 1000};
    for (std::size_t i = 0; i < 10; ++i) writeU16(params, at(53 + 2 * i), word(words[i]));
  } else {
    writeU32(params, at(53), static_cast<std::uint32_t>(high[0] * 10));
    writeU32(params, at(57), static_cast<std::uint32_t>(low[0] * 10));
    for (std::size_t i = 1; i < 4; ++i) {
      writeU16(params, at(61 + 4 * (i - 1)), word(high[i] * 10));
      writeU16(params, at(63 + 4 * (i - 1)), word(low[i] * 10));
    }
  }
  for (std::size_t i = 0; i < offsets; ++i)
    writeU16(params, at(73 + 2 * i),
             word(static_cast<std::int64_t>(c.channelOffset[i] * static_cast<float>(scale.factor[i]))));
  buildFrame(link, cmd::kWriteConfig, params);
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
