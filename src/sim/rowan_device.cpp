/*
 * Simulates a logger that answers configuration, clock, realtime, channel-setup and erase requests
 * and downloads through the shared raw-stream sender. answerCommand offers each request to
 * RawStreamSender first, with content rebuilt from the stream settings and capped at
 * rowan_.streamBytes, and handles the request itself only on nullopt. Writes change what later
 * reads return: applyWrite replaces the clock, name, intervals, delay and block, and
 * applyChannelSetup replaces the channel fields. Streamed records, stored samples and realtime
 * replies all take their values from readings(index). makeRowanDevice applies the stream settings,
 * then the Rowan settings, and throws on the first error text.
 */
#include "sim/rowan_device.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "link/frame_codec.h"
#include "sim/alder_device.h"
#include "sim/setting_table.h"
#include "sim/sim_bytes.h"
#include "sim/yew_device.h"

namespace ardeno::sim {

namespace {

constexpr std::size_t kConfigLength = 98;
constexpr std::size_t kWriteLength = 84;
constexpr std::size_t kClockLength = 28;
constexpr std::size_t kChannelSetupWriteLength = 66;
constexpr std::size_t kChannelSetupReplyLength = 55;
// Offset of block_ in the configuration frame: 16 bytes at 77..92 of 98.
constexpr std::size_t kBlockAt = 77;
// Offset of the block in a write request. It runs up to the last five bytes: 84 - 5 - 63 = 16, the
// size the constructor gives block_.
constexpr std::size_t kWriteBlockAt = 63;
// Bytes of a record and of a realtime reply that carry nothing; the logger leaves noise there.
constexpr std::uint8_t kNoise = 0xA5;

// Layouts are written with frame offsets, and payloadAt turns them into payload indexes.
constexpr std::size_t at(std::size_t frameOffset) {
  return payloadAt(frameOffset);
}

// stream-bytes becomes the limit of rawStreamContent, so the stream is always cut after that many
// bytes, at least 2. The first bad key or value comes back as text.
std::string applyRowanSettings(const std::map<std::string, std::string>& settings, RowanOptions& o) {
  return applySettings(
      settings,
      {textSetting("name", o.name), numberSetting("state", o.workState, 0, 3),
       numberSetting("sampling", o.samplingInterval, 0, 255),
       numberSetting("logging", o.loggingInterval, 0, 1000000),
       numberSetting("delay", o.delayTime, 0, 1000000), numberSetting("mode", o.workMode, 0, 255),
       textSetting("unit1", o.units[0]), textSetting("unit2", o.units[1]), textSetting("unit3", o.units[2]),
       numberSetting("multiplier", o.multiplierTenThousandths, -2000000000L, 2000000000L),
       numberSetting("stream-bytes", o.streamBytes, 2, 1 << 30)});
}

}  // namespace

RowanDevice::RowanDevice(DeviceOptions device, StreamOptions stream, RowanOptions rowan)
    : DeviceModel(std::move(device)), stream_(std::move(stream)), rowan_(std::move(rowan)) {
  // A fixed 24-byte field, zero-filled before the name is put in.
  name_.assign(24, 0);
  putText(name_, 0, rowan_.name, 24);
  // 16 bytes: the first channel's high and low in four bytes each, the second channel's in two
  // each, then two offsets in tenths. applyWrite replaces them with the request's bytes, taken
  // verbatim.
  append(block_, rowan_.high[0], 4);
  append(block_, rowan_.low[0], 4);
  append(block_, rowan_.high[1], 2);
  append(block_, rowan_.low[1], 2);
  append(block_, rowan_.offsetTenths[0], 2);
  append(block_, rowan_.offsetTenths[1], 2);
}

std::vector<std::vector<std::uint8_t>> RowanDevice::takeFollowUps() {
  return sender_.takeFollowUps();
}

std::vector<std::uint8_t> RowanDevice::status(std::uint8_t code, std::uint8_t value) const {
  const std::vector<std::uint8_t> payload = {value};
  return replyFrame(code, payload);
}

std::vector<std::uint8_t> RowanDevice::answerCommand(std::span<const std::uint8_t> r) {
  if (auto streamed = sender_.answer(
          r, rawStreamContent(stream_, rowan_.streamBytes), [this](int index) { return record(index); },
          replyMaker()))
    return *streamed;
  const std::uint8_t code = r[kCommandOffset];
  switch (code) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      // ackStatus on success, 0 when the write is rejected.
      return status(replyCodeOf(code), applyWrite(r) ? stream_.ackStatus : 0);
    case cmd::kSetClock:
      // Needs 28 bytes and a 1 at offset 15. The clock is the seven bytes at 16..22.
      if (r.size() != kClockLength || r[15] != 1) return status(replyCodeOf(code), 0);
      clock_.assign(r.begin() + 16, r.begin() + 23);
      return status(replyCodeOf(code), stream_.ackStatus);
    case cmd::kRealtime:
      return realtimeReply();
    case cmd::kReadChannelSetup:
      return channelSetupReply();
    case cmd::kWriteChannelSetup:
      return status(replyCodeOf(code), applyChannelSetup(r) ? stream_.ackStatus : 0);
    case cmd::kDeleteAll:
      return status(replyCodeOf(code), answerEraseRequest(r, stream_, deletes_));
    default:
      // Unknown commands get an empty reply.
      return {};
  }
}

std::vector<std::uint8_t> RowanDevice::configurationReply() const {
  // The payload is zero-filled, so fields not set below read as 0. p[0] is status 1.
  std::vector<std::uint8_t> p(kConfigLength - kEnvelopeLength, 0);
  p[0] = 1;
  std::copy(name_.begin(), name_.end(), p.begin() + at(16));
  p[at(40)] = static_cast<std::uint8_t>(options().modelCode);
  putText(p, at(41), rowan_.modelText, 6);
  putText(p, at(47), rowan_.firmware, 5);
  p[at(52)] = rowan_.workState;
  p[at(54)] = rowan_.samplingInterval;
  put32(p, at(55), rowan_.loggingInterval);
  p[at(61)] = 1;
  put32(p, at(62), rowan_.delayTime);
  put32(p, at(66), stream_.samples);
  put32(p, at(70), rowan_.capacityBytes);
  p[at(74)] = 1;
  std::copy(block_.begin(), block_.end(), p.begin() + at(kBlockAt));
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

bool RowanDevice::applyWrite(std::span<const std::uint8_t> r) {
  // A wrong length, a byte 15 other than 1, or a model byte at 47 that differs from modelCode
  // rejects the write. A rejected write changes nothing and is not counted.
  if (r.size() != kWriteLength || r[15] != 1 || r[47] != static_cast<std::uint8_t>(options().modelCode))
    return false;
  ++writes_;
  clock_.assign(r.begin() + 16, r.begin() + 23);
  // The name bytes are copied raw, so the configuration reply returns exactly what was written,
  // padding included.
  name_.assign(r.begin() + 23, r.begin() + 47);
  rowan_.samplingInterval = r[48];
  // The logging interval is read as four bytes at 49 and the delay at 56. The bytes between the
  // fields are not read.
  rowan_.loggingInterval = static_cast<std::uint32_t>(get32(r, 49));
  rowan_.delayTime = get32(r, 56);
  block_.assign(r.begin() + kWriteBlockAt, r.end() - 5);
  return true;
}

std::vector<std::uint8_t> RowanDevice::channelSetupReply() const {
  std::vector<std::uint8_t> p(kChannelSetupReplyLength - kEnvelopeLength, 0);
  p[0] = 1;
  for (std::size_t ch = 0; ch < 2; ++ch) {
    // Each channel takes 10 bytes at frame 16 and 26: current low and high, then the display low
    // and high in four bytes each.
    const std::size_t field = at(16 + 10 * ch);
    p[field] = rowan_.currentLow[ch];
    p[field + 1] = rowan_.currentHigh[ch];
    // The display values fill 4-byte fields whose upper half the program does not read.
    put32(p, field + 2, static_cast<std::uint16_t>(rowan_.displayLow[ch]) | 0x77770000u);
    put32(p, field + 6, static_cast<std::uint16_t>(rowan_.displayHigh[ch]) | 0x77770000u);
  }
  p[at(36)] = rowan_.workMode;
  for (std::size_t ch = 0; ch < 3; ++ch) putText(p, at(37 + 3 * ch), rowan_.units[ch], 3);
  put32(p, at(46), rowan_.multiplierTenThousandths);
  return replyFrame(replyCodeOf(cmd::kReadChannelSetup), p);
}

bool RowanDevice::applyChannelSetup(std::span<const std::uint8_t> r) {
  if (r.size() != kChannelSetupWriteLength || r[15] != 1) return false;
  ++channelSetupWrites_;
  segments_.assign(r.begin() + 16, r.begin() + 27);
  for (std::size_t ch = 0; ch < 2; ++ch) {
    // A write carries the same 10-byte channel layout, starting at frame offset 27 instead of 16.
    const std::size_t field = 27 + 10 * ch;
    rowan_.currentLow[ch] = r[field];
    rowan_.currentHigh[ch] = r[field + 1];
    // Only the low 16 bits count: 0x7777FFFB reads back as -5.
    rowan_.displayLow[ch] = static_cast<std::int16_t>(get32(r, field + 2));
    rowan_.displayHigh[ch] = static_cast<std::int16_t>(get32(r, field + 6));
  }
  rowan_.workMode = r[47];
  for (std::size_t ch = 0; ch < 3; ++ch) {
    const auto begin = r.begin() + static_cast<std::ptrdiff_t>(48 + 3 * ch);
    // A unit ends at its first zero byte, or after three bytes when none is zero.
    rowan_.units[ch] = std::string(begin, std::find(begin, begin + 3, 0));
  }
  rowan_.multiplierTenThousandths = get32(r, 57);
  return true;
}

std::vector<double> RowanDevice::readings(int index) const {
  // Two scaled currents (the second below zero now and then) and a count.
  const std::int32_t second = alderRawValue(index, 1);
  // Every index with index % 4 == 1 negates the second reading. The third reading is (index * 37)
  // % 3000 in tenths: index 100 gives 3700 % 3000 = 700, that is 70.0.
  return {alderRawValue(index, 0) / 10.0, (index % 4 == 1 ? -second : second) / 10.0,
          ((index * 37) % 3000) / 10.0};
}

std::vector<std::uint8_t> RowanDevice::record(int index) const {
  const std::vector<double> v = readings(index);
  // lround keeps values such as 23.4 from becoming 233 through truncation of 233.99….
  auto tenths = [&v](std::size_t slot) { return static_cast<std::int32_t>(std::lround(v[slot] * 10.0)); };
  // 12 bytes: the packed time at 0..3, readings at 4..5, 7..8 and 10..11, the index at 6, and
  // noise at 9.
  std::vector<std::uint8_t> r(12, kNoise);
  put32(r, 0, packTime(streamSampleTime(stream_, index)));
  put16(r, 4, tenths(0));
  put16(r, 7, tenths(1));
  put16(r, 10, tenths(2));
  // Only the low byte of the index is kept, so it wraps every 256 records.
  r[6] = static_cast<std::uint8_t>(index);
  return r;
}

std::vector<StreamedSample> RowanDevice::storedSamples() const {
  return streamedSamples(
      stream_.samples, [this](int index) { return streamSampleTime(stream_, index); },
      [this](int index) { return readings(index); });
}

std::vector<std::uint8_t> RowanDevice::realtimeReply() {
  // The counter advances on every request, so the first realtime reply shows record 0's values,
  // the next record 1's, and so on.
  const std::vector<double> v = readings(realtimeReadings_++);
  auto tenths = [&v](std::size_t slot) { return static_cast<std::int32_t>(std::lround(v[slot] * 10.0)); };
  // 29 bytes: the readings at 17, 21 and 23; the third one's high byte is where the check byte goes.
  std::vector<std::uint8_t> p(29 - kEnvelopeLength, kNoise);
  p[0] = 1;
  put16(p, at(17), tenths(0));
  put16(p, at(21), tenths(1));
  // Only the low byte of the third reading is sent.
  p[at(23)] = static_cast<std::uint8_t>(tenths(2));
  lastRealtime_ = replyFrame(replyCodeOf(cmd::kRealtime), p);
  return lastRealtime_;
}

std::unique_ptr<DeviceModel> makeRowanDevice(const DeviceOptions& options) {
  std::map<std::string, std::string> settings = options.familyOptions;
  StreamOptions stream;
  // The Rowan settings are read only when the stream settings gave no error, and the first error
  // is thrown as std::invalid_argument.
  std::string error = applyStreamSettings(settings, stream);
  RowanOptions rowan;
  if (error.empty()) error = applyRowanSettings(settings, rowan);
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<RowanDevice>(options, stream, rowan);
}

}  // namespace ardeno::sim
