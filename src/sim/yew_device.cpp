/*
 * Simulates a type-7 logger on the link. The constructor builds the 24-byte name field and the
 * channel block from YewOptions, using the letter layout of blockFormat. answerCommand then
 * answers each request: streaming commands go first to RawStreamSender, which builds its records
 * with record(), and the configuration, mode, write, realtime and delete commands are answered
 * here. A configuration write replaces name_, block_ and clock_, so later configuration replies
 * echo what was written. readings() is where values come from: storedSamples() and realtimeReply()
 * read it directly, and record() builds its bytes from it or, for model 77, from the same raw
 * values.
 */
#include "sim/yew_device.h"

#include <iconv.h>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "link/frame_codec.h"
#include "link/model_catalogue.h"
#include "sim/alder_device.h"
#include "sim/setting_table.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

constexpr std::uint8_t kConfigReply = replyCodeOf(cmd::kReadConfig);
constexpr std::uint8_t kEraseCode[2] = {0x55, 0xAA};
// Frame offset of the channel block in the configuration reply; in a write request the block
// starts at kWriteBlockAt instead, and the request ends 5 bytes after it.
constexpr std::size_t kBlockAt = 77;
constexpr std::size_t kWriteBlockAt = 63;

// Turns a frame offset into an index into the payload vector handed to replyFrame, so the fields
// below can be placed by their frame offsets.
constexpr std::size_t at(std::size_t frameOffset) {
  return payloadAt(frameOffset);
}

bool wideName(int model) {
  return model == 74 || model == 75 || model == 77;
}

// The channel block of a model, one letter per field in wire order: H/L a 32-bit high/low limit,
// h/l a 16-bit one, o a 16-bit offset, b a one-byte offset, x the extra word, 0 a zero byte.
const char* blockFormat(int model, std::uint32_t channels) {
  // For example, the default layout "HLhloo" holds two high limits, two low limits and two
  // offsets, 16 bytes in all. Model 8 with three channels has three high/low pairs instead and no
  // offsets.
  switch (model) {
    case 97:
      return "HLhloooooooo";
    case 69:
      return "HLhloohlhloo";
    case 66:
      return "HLhlhlooo";
    case 48:
      return "hlhlhlbbb0";
    case 76:
      return "HLhloox";
    default:
      return model == 8 && channels == 3 ? "HLhlhl" : "HLhloo";
  }
}

// The whole configuration reply frame, envelope included. configurationReply subtracts
// kEnvelopeLength to get the payload, and the channel block is cut to fit what is left.
std::size_t configLength(int model) {
  switch (model) {
    case 97:
      return 110;
    case 69:
    case 66:
      return 104;
    case 76:
      return 100;
    default:
      return 98;
  }
}

// Sums the field widths of the model's layout. The default "HLhloo" gives 4+4+2+2+2+2 = 16 bytes,
// so 63+16+5 = 84. Model 97 gives a 28-byte block and a 96-byte request.
std::size_t writeLength(int model, std::uint32_t channels) {
  std::size_t block = 0;
  for (const char* f = blockFormat(model, channels); *f != '\0'; ++f)
    block += *f == 'H' || *f == 'L' ? 4 : *f == 'b' || *f == '0' ? 1 : 2;
  return kWriteBlockAt + block + 5;
}

// The field is 24 zero bytes, room for 12 UTF-16 units. iconv stops when the output is full, so a
// longer name is cut and a shorter one stays zero-padded. If the converter cannot be opened, the
// field stays all zeros.
std::vector<std::uint8_t> utf16Name(const std::string& utf8) {
  std::vector<std::uint8_t> field(24, 0);
  const iconv_t handle = ::iconv_open("UTF-16LE", "UTF-8");
  if (handle == reinterpret_cast<iconv_t>(-1)) return field;
  char* src = const_cast<char*>(utf8.data());
  std::size_t srcLeft = utf8.size();
  char* dst = reinterpret_cast<char*>(field.data());
  std::size_t dstLeft = field.size();
  ::iconv(handle, &src, &srcLeft, &dst, &dstLeft);
  ::iconv_close(handle);
  return field;
}

// Maps each --set key onto its YewOptions field within the bounds given. makeYewDevice treats an
// empty returned text as success and any other text as the error.
std::string applyYewSettings(const std::map<std::string, std::string>& settings, YewOptions& o) {
  return applySettings(
      settings,
      {textSetting("name", o.name), textSetting("model-text", o.modelText),
       textSetting("firmware", o.firmware), numberSetting("state", o.workState, 0, 3),
       numberSetting("battery", o.batteryLow, 0, 1), numberSetting("sampling", o.samplingInterval, 0, 255),
       numberSetting("logging", o.loggingInterval, 0, 1000000),
       numberSetting("delay", o.delayTime, 0, 1000000), numberSetting("lcd-off", o.lcdOff, 0, 1),
       numberSetting("stream-bytes", o.streamBytes, 2, 1 << 30)});
}

}  // namespace

YewDevice::YewDevice(DeviceOptions device, StreamOptions stream, YewOptions yew)
    : DeviceModel(std::move(device)), stream_(std::move(stream)), yew_(std::move(yew)) {
  const int model = options().modelCode;
  // The channel count and kinds from the catalogue decide which readings() branch a model without
  // its own case takes.
  const ModelEntry entry = lookupModel(model, identifyLength(), false);
  channels_ = entry.channelCount;
  kinds_ = entry.kinds;
  if (wideName(model)) {
    name_ = utf16Name(yew_.name);
  } else {
    name_.assign(24, 0);
    // Plain models get the UTF-8 bytes written into the 24-byte field, with the unused rest left
    // zero.
    putText(name_, 0, yew_.name, 24);
  }
  std::array<int, 3> next{};  // high, low and offset channels used so far
  // H and h both take the next high limit, L and l the next low, and o and b the next offset.
  // Model 69's "HLhloohlhloo" therefore uses four highs, four lows and four offsets, in wire
  // order.
  for (const char* f = blockFormat(model, channels_); *f != '\0'; ++f) {
    switch (*f) {
      case 'H':
        append(block_, yew_.high[next[0]++], 4);
        break;
      case 'L':
        append(block_, yew_.low[next[1]++], 4);
        break;
      case 'h':
        append(block_, yew_.high[next[0]++], 2);
        break;
      case 'l':
        append(block_, yew_.low[next[1]++], 2);
        break;
      case 'o':
        append(block_, yew_.offsetTenths[next[2]++], 2);
        break;
      case 'b':
        append(block_, yew_.offsetTenths[next[2]++], 1);
        break;
      case 'x':
        append(block_, yew_.extraSetting, 2);
        break;
      // The '0' letter, and any letter not listed, appends one zero byte.
      default:
        block_.push_back(0);
        break;
    }
  }
}

std::vector<std::vector<std::uint8_t>> YewDevice::takeFollowUps() {
  return sender_.takeFollowUps();
}

RawStreamContent YewDevice::streamContent() const {
  return rawStreamContent(stream_, yew_.streamBytes);
}

std::vector<std::uint8_t> YewDevice::status(std::uint8_t code, std::uint8_t value) const {
  const std::vector<std::uint8_t> payload = {value};
  return replyFrame(code, payload);
}

// For a realtime request, the plain frame length and the 0x5D byte are the only checks made. Every
// other command falls back to the base rule.
bool YewDevice::acceptsCheckByte(std::span<const std::uint8_t> r) const {
  if (r[kCommandOffset] == cmd::kRealtime) return r.size() == kPlainFrameLength && r[r.size() - 5] == 0x5D;
  return DeviceModel::acceptsCheckByte(r);
}

std::vector<std::uint8_t> YewDevice::answerCommand(std::span<const std::uint8_t> r) {
  // The stream sender sees every request first. When it answers, its reply is returned as it is
  // and the switch below is skipped; its records come from record().
  if (auto streamed = sender_.answer(
          r, streamContent(), [this](int index) { return record(index); }, replyMaker()))
    return *streamed;
  const std::uint8_t code = r[kCommandOffset];
  switch (code) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kSetMode:
      // A mode request must be 21 bytes long and carry a state from 1 to 3 at byte 15. Otherwise
      // it is answered with status 0 and workState is left unchanged.
      if (r.size() != 21 || r[15] < 1 || r[15] > 3) return status(replyCodeOf(code), 0);
      yew_.workState = r[15];
      return status(replyCodeOf(code), stream_.ackStatus);
    case cmd::kWriteConfig:
      // A rejected write changes nothing and is answered with 0.
      return status(replyCodeOf(code), applyWrite(r) ? stream_.ackStatus : 0);
    case cmd::kRealtime:
      return realtimeReply();
    case cmd::kDeleteAll:
      return status(replyCodeOf(code), answerEraseRequest(r, stream_, deletes_));
    default:
      return {};
  }
}

std::vector<std::uint8_t> YewDevice::configurationReply() const {
  const int model = options().modelCode;
  const std::size_t length = configLength(model);
  // The payload is the frame length minus kEnvelopeLength, for example 98 minus that for most
  // models.
  std::vector<std::uint8_t> p(length - kEnvelopeLength, 0);
  p[0] = 1;
  // The 24-byte name fills frame offsets 16 to 39, just ahead of the model byte at 40.
  std::copy(name_.begin(), name_.end(), p.begin() + at(16));
  p[at(40)] = static_cast<std::uint8_t>(model);
  putText(p, at(41), yew_.modelText, 6);
  putText(p, at(47), yew_.firmware, 5);
  p[at(52)] = yew_.workState;
  p[at(53)] = yew_.batteryLow;
  p[at(54)] = yew_.samplingInterval;
  put32(p, at(55), yew_.loggingInterval);
  p[at(59)] = yew_.downMode;
  p[at(60)] = yew_.startDelay;
  p[at(61)] = yew_.stopWhenFull;
  put32(p, at(62), yew_.delayTime);
  // The number of samples stored now; it drops to 0 after an accepted delete.
  put32(p, at(66), stream_.samples);
  put32(p, at(70), yew_.capacityBytes);
  p[at(74)] = yew_.alarmOn;
  p[at(75)] = yew_.lcdOff;
  p[at(76)] = yew_.powerSave;
  // A block longer than the record has room for is cut where the check byte begins.
  for (std::size_t i = 0; i < block_.size() && at(kBlockAt) + i < p.size(); ++i)
    p[at(kBlockAt) + i] = block_[i];
  return replyFrame(kConfigReply, p);
}

bool YewDevice::applyWrite(std::span<const std::uint8_t> r) {
  const int model = options().modelCode;
  // A write is taken only when its length matches this model's layout (84 bytes for the default),
  // its status byte at 15 is 1 and its model byte at 47 is this model's. Otherwise nothing is
  // changed.
  if (r.size() != writeLength(model, channels_) || r[15] != 1 || r[47] != static_cast<std::uint8_t>(model))
    return false;
  ++writes_;
  // Bytes 16 to 22 are the clock and 23 to 46 the name, kept as sent, so a later configuration
  // reply returns the name in whatever encoding the program wrote.
  clock_.assign(r.begin() + 16, r.begin() + 23);
  name_.assign(r.begin() + 23, r.begin() + 47);
  yew_.samplingInterval = r[48];
  yew_.loggingInterval = static_cast<std::uint32_t>(get32(r, 49));
  yew_.downMode = r[53];
  yew_.startDelay = r[54];
  yew_.stopWhenFull = r[55];
  yew_.delayTime = get32(r, 56);
  yew_.alarmOn = r[60];
  yew_.lcdOff = r[61];
  yew_.powerSave = r[62];
  // Everything between offset 63 and the last 5 bytes is the block. The length check above makes
  // it as long as the layout's block, and the next configuration reply echoes it.
  block_.assign(r.begin() + kWriteBlockAt, r.end() - 5);
  return true;
}

std::vector<double> YewDevice::readings(int index) const {
  const int model = options().modelCode;
  // Temperatures go below zero now and then; humidity stays positive.
  auto temperature = [index](int slot) {
    // Indices 1, 5, 9, ... (index % 4 == 1) give the negated raw value.
    const std::int32_t t = alderRawValue(index, slot);
    return index % 4 == 1 ? -t : t;
  };
  switch (model) {
    case 77: {
      // A reading in ten-thousandths; the program keeps its whole part.
      const std::int32_t t = temperature(0);
      // For example, t = 253 gives 253007 / 10000 = 25, and t = -253 gives -253007 / 10000 = -25,
      // since integer division truncates toward zero.
      const std::int32_t raw = t * 1000 + (t < 0 ? -7 : 7);
      return {static_cast<double>(raw / 10000)};
    }
    case 97: {
      std::vector<double> v;
      for (int s = 0; s < 8; ++s) {
        // Slot 0 of every index with index % 7 == 3 reads 0xFFFF, that is 6553.5.
        const int raw = s == 0 && index % 7 == 3 ? 0xFFFF : alderRawValue(index, s);
        v.push_back(raw / 10.0);
      }
      return v;
    }
    case 69: {
      double first = temperature(0) / 10.0;
      // When both tests hold, the later one wins: index 22 gives 0.0, not -0.1.
      if (index % 5 == 2) first = -0.1;
      if (index % 9 == 4) first = 0.0;
      // The fourth reading is unsigned: above 3276.7 now and then (never in the first realtime readings).
      return {first, alderRawValue(index, 1) / 10.0, temperature(2) / 10.0,
              (30000 + index * 97 % 5000) / 10.0};
    }
    case 96: {
      // For example, index 5 gives minutes 5 and fraction 685, so the third reading is 51 + 5/60 +
      // 685/600000 ≈ 51.084475.
      const int minutes = index % 60;
      const int fraction = (index * 137) % 10000;
      return {temperature(0) / 10.0, alderRawValue(index, 1) / 10.0,
              51.0 + minutes / 60.0 + fraction / 600000.0, -(7.0 / 60.0 + fraction / 600000.0)};
    }
    default:
      break;
  }
  // Three channels whose first kind is 3 give a first reading of (10132 + index % 50) / 10, from
  // 1013.2 to 1018.1. Any other logger gets one temperature, plus a second value when it has two
  // or more channels: a temperature if that channel's kind is 0, otherwise the raw value without
  // the sign flip.
  if (channels_ == 3 && kinds_[0] == 3)
    return {(10132 + index % 50) / 10.0, temperature(1) / 10.0, alderRawValue(index, 2) / 10.0};
  if (channels_ == 3 && kinds_[0] == 0 && kinds_[1] == 0 && kinds_[2] == 0)
    return {temperature(0) / 10.0, temperature(1) / 10.0, temperature(2) / 10.0};
  std::vector<double> v = {temperature(0) / 10.0};
  if (channels_ >= 2) v.push_back((kinds_[1] == 0 ? temperature(1) : alderRawValue(index, 1)) / 10.0);
  return v;
}

std::vector<std::uint8_t> YewDevice::record(int index) const {
  const int model = options().modelCode;
  const std::vector<double> v = readings(index);
  // Rounds to the nearest tenth-unit, so -0.1 becomes -1.
  auto tenths = [&v](std::size_t slot) { return static_cast<std::int32_t>(std::lround(v[slot] * 10.0)); };
  std::vector<std::uint8_t> r(12, 0);
  switch (model) {
    case 77: {
      r.resize(20);
      // readings() kept only the whole part for model 77, so the full value is rebuilt from the
      // raw one: t = 253 is stored as 253007.
      const std::int32_t t = (index % 4 == 1 ? -1 : 1) * alderRawValue(index, 0);
      put32(r, 4, t * 1000 + (t < 0 ? -7 : 7));
      break;
    }
    case 97:
      r.resize(32);
      for (std::size_t s = 0; s < 8; ++s) {
        // Slots 0 and 1 go to offsets 4 and 6, the rest to 16 to 26, and bytes 8 to 15 stay zero.
        constexpr std::size_t kAt[8] = {4, 6, 16, 18, 20, 22, 24, 26};
        put16(r, kAt[s], static_cast<std::int32_t>(std::lround(v[s] * 10.0)));
      }
      break;
    case 69:
      r.resize(14);
      // The first reading is a 16-bit value in a 32-bit field; a set high word means nothing.
      put32(r, 4, index % 9 == 4 ? 0x10000 : static_cast<std::uint16_t>(tenths(0)));
      put16(r, 8, tenths(1));
      put16(r, 10, tenths(2));
      put16(r, 12, tenths(3));
      break;
    case 96: {
      r.resize(20);
      put32(r, 4, tenths(0));
      put16(r, 8, tenths(1));
      const int minutes = index % 60;
      const int fraction = (index * 137) % 10000;
      // Index 5 gives 5105 × 100000 + 6850 = 510506850, which is degrees × 100 plus minutes with
      // five decimals of minute: the same value as readings() gives.
      put32(r, 12, static_cast<std::int64_t>(5100 + minutes) * 100000 + fraction * 10);
      put32(r, 16, -(static_cast<std::int64_t>(7) * 100000 + fraction * 10));
      break;
    }
    default:
      put32(r, 4, tenths(0));
      if (v.size() > 1) put16(r, 8, tenths(1));
      // A third reading when the logger measures one; otherwise bytes the program must not read.
      put16(r, 10, v.size() > 2 ? tenths(2) : 0x7F7F);
      break;
  }
  // The time stamp is written after the switch, so it fills bytes 0 to 3 of every layout whatever
  // size the record was resized to.
  put32(r, 0, packTime(streamSampleTime(stream_, index)));
  return r;
}

std::vector<StreamedSample> YewDevice::storedSamples() const {
  return streamedSamples(
      stream_.samples, [this](int index) { return streamSampleTime(stream_, index); },
      [this](int index) { return readings(index); });
}

std::vector<std::uint8_t> YewDevice::realtimeReply() {
  const std::vector<double> v = readings(realtimeReadings_++);
  auto tenths = [&v](std::size_t slot) {
    // Slots past the readings give 0. For example, a one-channel logger's 29-byte reply has zeros
    // at offsets 20 and 22.
    return slot < v.size() ? static_cast<std::int32_t>(std::lround(v[slot] * 10.0)) : 0;
  };
  const int model = options().modelCode;
  // 37 bytes with two 32-bit readings, 33 with four channels, 29 otherwise.
  const std::size_t length = model == 96 ? 37 : channels_ == 4 ? 33 : 29;
  std::vector<std::uint8_t> p(length - kEnvelopeLength, 0);
  p[0] = 1;
  put32(p, at(16), tenths(0));
  put16(p, at(20), tenths(1));
  if (length == 29) {
    put16(p, at(22), tenths(2));
  } else if (length == 33) {
    put16(p, at(24), tenths(2));
    put16(p, at(26), tenths(3));
  } else {
    put32(p, at(24), tenths(2));
    put32(p, at(28), tenths(3));
  }
  return replyFrame(replyCodeOf(cmd::kRealtime), p);
}

std::unique_ptr<DeviceModel> makeYewDevice(const DeviceOptions& options) {
  // The stream keys are applied first. The first error from either set of keys throws
  // invalid_argument, and no device is built.
  std::map<std::string, std::string> settings = options.familyOptions;
  StreamOptions stream;
  std::string error = applyStreamSettings(settings, stream);
  YewOptions yew;
  if (error.empty()) error = applyYewSettings(settings, yew);
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<YewDevice>(options, stream, yew);
}

std::uint8_t answerEraseRequest(std::span<const std::uint8_t> r, StreamOptions& stream, int& deletes) {
  // A delete must be 23 bytes long, with status 1 at byte 15 and the two erase bytes at 16 and 17.
  // A well-formed delete under an ack status other than 1 is answered with that status, but the
  // samples stay.
  const bool erased = r.size() == 23 && r[15] == 1 && r[16] == kEraseCode[0] && r[17] == kEraseCode[1];
  if (erased && stream.ackStatus == 1) {
    stream.samples = 0;
    ++deletes;
  }
  return erased ? stream.ackStatus : 0;
}

}  // namespace ardeno::sim
