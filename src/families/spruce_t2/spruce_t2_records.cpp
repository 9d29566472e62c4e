/*
 * Holds the byte layouts of logger type 16. It parses a configuration reply into LoggerConfig,
 * builds the configuration write in the link's transmit buffer, finds the whole download frame in
 * a streamed buffer and decodes its records into samples. The frame search and the decoder share
 * the same layout: a 16-byte head, 8-byte records, then a check byte and a trailer in the last 5
 * bytes.
 */
#include "families/spruce_t2/spruce_t2_records.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "families/common/byte_reader.h"
#include "families/common/packed_stamp.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"

namespace ardeno::spruce_t2 {

namespace {

constexpr std::size_t kRecordEnd = 110;  // the last field ends before this frame offset
// The smallest frame the search accepts is 16 + 5 = 21 bytes, which holds no records.
constexpr std::size_t kStreamHead = 16;
constexpr std::size_t kRecordLength = 8;
constexpr std::size_t kStreamTail = 5;

template <std::size_t N>
void copyText(std::array<char, N>& field, std::span<const std::uint8_t> from) {
  field.fill(0);
  // At most N bytes are copied, and the rest of the field stays zero.
  std::copy_n(from.begin(), std::min(from.size(), N), field.begin());
}

std::string zeroEnded(std::span<const std::uint8_t> bytes) {
  // The text ends at the first zero byte; a field with no zero yields all of its bytes.
  return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
}

}  // namespace

void parseConfiguration(std::span<const std::uint8_t> reply, LinkState& link, LoggerConfig& config) {
  std::array<std::uint8_t, kRecordEnd> r{};
  // The reply is copied into 110 zeroed bytes, so fields past the end of a short reply read as
  // zero and bytes past 110 are ignored.
  std::copy_n(reply.begin(), std::min(reply.size(), r.size()), r.begin());
  const std::span<const std::uint8_t> b(r);
  LoggerIdentity& identity = config.identity;
  copyText(identity.serialNumber, b.subspan(4, 10));
  copyText(identity.loggerName, b.subspan(16, 24));
  identity.modelCode = r[40];
  link.modelCode = r[40];
  copyText(config.modelText, b.subspan(41, 8));
  config.samplingInterval = r[49];
  config.loggingInterval = readU32(b, 50);
  config.storedLogs = readI32(b, 54);
  // The stored value is divided by 10, so 160000 becomes a capacity of 16000.
  config.totalCapacity = readI32(b, 58) / 10;
  for (std::size_t i = 0; i < 3; ++i)
    config.channelOffset[i] = static_cast<float>(readI16(b, 62 + 2 * i)) / 10.0f;
  config.temperatureUnit = r[68];
  config.startMode = r[69];
  config.startValue = readI32(b, 70);
  for (std::size_t i = 0; i < 2; ++i)
    identity.channelName[i] = zeroEnded(b.subspan(78 + kChannelNameBytes * i, kChannelNameBytes));
}

void buildWriteRequest(LinkState& link, const LoggerConfig& c) {
  // The parameter buffer starts zeroed. at() turns a frame offset into a parameter index, so each
  // offset used below is a position in the sent frame.
  std::array<std::uint8_t, kWriteRequestLength - kPlainFrameLength> p{};
  const std::span<std::uint8_t> params(p);
  auto at = [](std::size_t frameOffset) { return frameOffset - kParameterOffset; };
  p[0] = 0x01;
  std::memcpy(&p[at(16)], c.modelText.data(), 8);
  std::memcpy(&p[at(24)], c.identity.loggerName.data(), 24);
  p[at(48)] = c.samplingInterval;
  writeU32(params, at(49), c.loggingInterval);
  for (std::size_t i = 0; i < 3; ++i)
    writeU16(params, at(53 + 2 * i),
             static_cast<std::uint16_t>(roundToUnits(c.channelOffset[i], 10)));
  p[at(59)] = c.temperatureUnit;
  p[at(60)] = c.startMode;
  writeU32(params, at(61), static_cast<std::uint32_t>(c.startValue));
  // Each alarm limit is written as a single byte.
  p[at(65)] = static_cast<std::uint8_t>(c.highLimit[0]);
  p[at(66)] = static_cast<std::uint8_t>(c.lowLimit[0]);
  p[at(67)] = static_cast<std::uint8_t>(c.highLimit[1]);
  p[at(68)] = static_cast<std::uint8_t>(c.lowLimit[1]);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& name = c.identity.channelName[i];
    // A name of 16 bytes or more fills its field with no zero after it; a shorter name is followed
    // by zeros.
    std::copy_n(name.begin(), std::min(name.size(), kChannelNameBytes),
                p.begin() + static_cast<std::ptrdiff_t>(at(69 + kChannelNameBytes * i)));
  }
  buildFrame(link, cmd::kWriteConfig, params);
}

std::size_t wholeFrameLength(std::span<const std::uint8_t> stream) {
  // Candidate lengths are tried in increasing steps of one record, and the shortest one that ends
  // in the trailer with a matching check byte 5 bytes from its end wins. For example, 37 = 16 + 2
  // * 8 + 5 is tried after 21 and 29.
  for (std::size_t end = kStreamHead + kStreamTail; end <= stream.size(); end += kRecordLength) {
    const auto frame = stream.first(end);
    if (std::equal(kFrameTrailer.begin(), kFrameTrailer.end(), frame.end() - kFrameTrailer.size()) &&
        frameCheckByte(frame) == frame[end - kStreamTail])
      return end;
  }
  return 0;
}

std::size_t recordsOfFrame(std::size_t frameLength) {
  // This expects a length of at least 21, which every length from wholeFrameLength satisfies.
  return (frameLength - kStreamHead - kStreamTail) / kRecordLength;
}

StreamResult decodeStream(std::span<const std::uint8_t> stream, LogDataSet& data) {
  StreamResult result;
  data.sampleCount = 0;
  const std::size_t whole = wholeFrameLength(stream);
  result.whole = whole > 0;
  // Noise carries trailer bytes too; a stream that holds a trailer but no whole frame is damaged.
  const bool trailerSeen = std::search(stream.begin() + std::min(stream.size(), kStreamHead), stream.end(),
                                       kFrameTrailer.begin(), kFrameTrailer.end()) != stream.end();
  if (!result.whole && trailerSeen) {
    result.damaged = true;
    return result;
  }
  // In a whole frame the records stop before the check byte. In a partial stream every byte is
  // scanned, and a record cut short at the end is dropped by the loop bound.
  const std::size_t end = result.whole ? whole - kStreamTail : stream.size();
  for (std::size_t at = kStreamHead; at + kRecordLength <= end; at += kRecordLength) {
    // Any records past capacity are left unread, and capacityReached reports it.
    if (data.sampleCount >= kMaxSamples) {
      result.capacityReached = true;
      break;
    }
    const auto record = stream.subspan(at, kRecordLength);
    // Records with impossible stamps are still counted, so records can exceed the number of
    // samples.
    ++result.records;
    const PackedStamp stamp = PackedStamp::read(record.first<4>());
    if (!stamp.possible()) {
      ++result.impossibleStamps;
      continue;
    }
    SampleRow& row = data.sampleValues[data.sampleCount];
    row.fill(0.0f);
    // The two channels are signed tenths at record offsets 4 and 6.
    row[0] = static_cast<float>(readI16(record, 4)) / 10.0f;
    row[1] = static_cast<float>(readI16(record, 6)) / 10.0f;
    data.timeStamps[data.sampleCount] = stamp.format();
    ++data.sampleCount;
  }
  return result;
}

}  // namespace ardeno::spruce_t2
