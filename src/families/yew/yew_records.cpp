/*
 * Converts between the configuration record of these loggers and LoggerConfig, and builds the
 * request frames that write the configuration, set the work state and delete the logs. The channel
 * limits and offsets at the end of both the reply and the write request follow one of six block
 * layouts, chosen by model code, channel count and, for a reply, its length. Parse and write walk
 * the same table, so each field's order and width agree both ways. realtimeValues decodes live
 * readings by reply length, and validateWrite numbers each rule the entries break.
 */
#include "families/yew/yew_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "families/common/byte_reader.h"
#include "families/yew/yew_name.h"
#include "families/yew/yew_texts.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"
#include "logdata/derived.h"

namespace ardeno::yew {

namespace {

// Reply layout: name in bytes 16..39, fixed fields from 40 to 76, and the channel block from byte
// 77.
constexpr std::size_t kNameOffset = 16;
constexpr std::size_t kNameBytes = 24;
constexpr std::size_t kBlockOffset = 77;
constexpr std::size_t kEnvelopeTail = 5;  // check byte and trailer
// Channel kind that makes the third realtime value a computed dew point instead of the value sent.
constexpr std::int8_t kDewPointKind = 7;

enum class Field { High, Low, Offset };

// One field of a channel block: which setting, which channel, how many bytes (1: an unsigned
// byte, 2 and 4: signed little-endian).
struct BlockField {
  Field field;
  std::uint8_t channel;
  std::uint8_t width;
};

// Short constructors for the block tables below; H(1, 2) is the high limit of the second channel
// in 2 bytes.
constexpr BlockField H(int channel, int width) {
  return {Field::High, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(width)};
}
constexpr BlockField L(int channel, int width) {
  return {Field::Low, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(width)};
}
constexpr BlockField O(int channel, int width) {
  return {Field::Offset, static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(width)};
}

// The blocks in wire order; the reply and the write request carry the same sequence.
const std::vector<BlockField>& blockOf(Variant variant) {
  // Block sizes in bytes: a 28, b 15, c 22, d 16, e 16, f 28; e.g. c starts at byte 77 and ends at
  // 99.
  static const std::vector<BlockField> a = {H(0, 4), L(0, 4), H(1, 2), L(1, 2), O(0, 2), O(1, 2),
                                            H(2, 2), L(2, 2), H(3, 2), L(3, 2), O(2, 2), O(3, 2)};
  static const std::vector<BlockField> b = {H(0, 2), L(0, 2), H(1, 2), L(1, 2), H(2, 2),
                                            L(2, 2), O(0, 1), O(1, 1), O(2, 1)};
  static const std::vector<BlockField> c = {H(0, 4), L(0, 4), H(1, 2), L(1, 2), H(2, 2),
                                            L(2, 2), O(0, 2), O(1, 2), O(2, 2)};
  static const std::vector<BlockField> d = {H(0, 4), L(0, 4), H(1, 2), L(1, 2), H(2, 2), L(2, 2)};
  static const std::vector<BlockField> e = {H(0, 4), L(0, 4), H(1, 2), L(1, 2), O(0, 2), O(1, 2)};
  static const std::vector<BlockField> f = {H(0, 4), L(0, 4), H(1, 2), L(1, 2), O(0, 2), O(1, 2),
                                            O(2, 2), O(3, 2), O(4, 2), O(5, 2), O(6, 2), O(7, 2)};
  switch (variant) {
    case Variant::A:
      return a;
    case Variant::B:
      return b;
    case Variant::C:
      return c;
    case Variant::D:
      return d;
    case Variant::E:
      return e;
    case Variant::F:
      // F, and any value outside the switch, falls through to f.
      break;
  }
  return f;
}

// Width 1 reads an unsigned byte (0..255), widths 2 and 4 read signed little-endian, and any other
// width is read as 4.
std::int32_t readField(std::span<const std::uint8_t> r, std::size_t at, int width) {
  switch (width) {
    case 1:
      return r[at];
    case 2:
      return readI16(r, at);
    default:
      return readI32(r, at);
  }
}

void storeField(LoggerConfig& c, BlockField f, std::int32_t raw) {
  switch (f.field) {
    case Field::High:
      c.highLimit[f.channel] = raw;
      return;
    case Field::Low:
      c.lowLimit[f.channel] = raw;
      return;
    case Field::Offset:
      // The wire keeps tenths: raw 25 becomes 2.5f, raw -3 becomes -0.3f.
      c.channelOffset[f.channel] = static_cast<float>(raw) / 10.0f;
      return;
  }
}

std::int32_t fieldValue(const LoggerConfig& c, BlockField f) {
  switch (f.field) {
    case Field::High:
      return c.highLimit[f.channel];
    case Field::Low:
      return c.lowLimit[f.channel];
    case Field::Offset:
      break;
  }
  // Offsets go back to tenths by rounding, so 2.5f gives 25 again.
  return offsetTenths(c.channelOffset[f.channel]);
}

template <std::size_t N>
void copyText(std::span<const std::uint8_t> r, std::size_t at, std::array<char, N>& to, std::size_t width) {
  // Zero-fills first so that a text shorter than the array ends in zeros.
  std::fill(to.begin(), to.end(), '\0');
  std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(at), std::min(width, N), to.begin());
}

}  // namespace

// The block the write sends; model 8 with three channels gets D, and any unlisted model gets E.
Variant writeVariant(int modelCode, unsigned channelCount) {
  switch (modelCode) {
    case kEightChannelModel:
      return Variant::F;
    case 69:
      return Variant::A;
    case 48:
      return Variant::B;
    case 66:
      return Variant::C;
    case 8:
      return channelCount == 3 ? Variant::D : Variant::E;
    default:
      return Variant::E;
  }
}

// True when the block carries that channel's offset; the pane hides every offset for which this is
// false.
bool writesOffset(Variant variant, int channel) {
  const auto& block = blockOf(variant);
  return std::any_of(block.begin(), block.end(),
                     [channel](BlockField f) { return f.field == Field::Offset && f.channel == channel; });
}

// The eight-channel reply length picks F whatever the model.
Variant replyVariant(std::size_t replyLength, int modelCode, unsigned channelCount) {
  if (replyLength == kEightChannelReply) return Variant::F;
  // Model 97 sends the 110-byte record; any other length from it is read by the common rule.
  return modelCode == kEightChannelModel ? Variant::E : writeVariant(modelCode, channelCount);
}

// Models whose name field holds 12 UTF-16LE units instead of 8-bit text.
bool hasWideName(int modelCode) {
  return modelCode == 74 || modelCode == 75 || modelCode == 77;
}

// Fills c and workState from reply r. A length other than the four accepted ones returns false and
// leaves c as it was. The form of the name follows modelBefore, not the model code at byte 40 of
// this record.
bool parseConfiguration(std::span<const std::uint8_t> r, int modelBefore, LoggerConfig& c,
                        std::uint8_t& workState) {
  const std::size_t length = r.size();
  if (length != 98 && length != 100 && length != 104 && length != kEightChannelReply) return false;
  LoggerIdentity& id = c.identity;
  std::fill(id.serialNumber.begin(), id.serialNumber.end(), '\0');
  std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(kAddressOffset), kAddressLength,
              id.serialNumber.begin());
  const auto name = r.subspan(kNameOffset, kNameBytes);
  // The eight-channel reply always carries an 8-bit name.
  c.wideName = length != kEightChannelReply && hasWideName(modelBefore);
  id.loggerName.fill('\0');
  if (c.wideName) {
    const std::string gbk = wideNameToGbk(name);
    std::copy(gbk.begin(), gbk.end(), id.loggerName.begin());
  } else {
    std::copy(name.begin(), name.end(), id.loggerName.begin());
  }
  id.modelCode = r[40];
  copyText(r, 41, c.modelText, 6);
  std::copy_n(r.begin() + 47, id.firmwareText.size(), id.firmwareText.begin());
  workState = r[52];
  c.batteryLow = r[53];
  c.samplingInterval = r[54];
  c.loggingInterval = readU32(r, 55);
  c.downMode = r[59];
  c.startDelay = r[60];
  c.stopWhenFull = r[61];
  c.delayTime = readI32(r, 62);
  c.storedLogs = readI32(r, 66);
  // Stored as the raw value divided by 12, e.g. 120000 gives 10000.
  c.totalCapacity = readI32(r, 70) / 12;
  c.alarmOn = r[74];
  c.lcdOff = r[75];
  c.powerSave = r[76];

  // The channel count used here is the one already held in the identity; this record does not set
  // it.
  const Variant variant = replyVariant(length, id.modelCode, id.channelCount);
  // Block E carries no fields for the third channel, so zeroing them keeps an earlier logger's
  // values from showing.
  if (variant == Variant::E) {
    c.highLimit[2] = 0;
    c.lowLimit[2] = 0;
    c.channelOffset[2] = 0.0f;
  }
  // A shorter reply than its block needs ends in the check byte and trailer; those are no settings.
  const std::size_t dataEnd = length - kEnvelopeTail;
  std::size_t at = kBlockOffset;
  for (const BlockField f : blockOf(variant)) {
    // Fields past the data end keep their earlier values; e.g. a 98-byte reply with block C has
    // its data end at 93, so its limits fill bytes 77..92 and its three offsets are skipped.
    if (at + f.width <= dataEnd) storeField(c, f, readField(r, at, f.width));
    at += f.width;
  }
  // The 98-byte record of model code 76 ends before its extra setting; none is then known.
  c.hasExtraSetting = variant == Variant::E && id.modelCode == kExtraSettingModel && at + 2 <= dataEnd;
  if (c.hasExtraSetting) c.extraSetting = readI16(r, at);
  return true;
}

// From the name to the power flag, the payload follows the reply's order but leaves out the serial
// number, model text, firmware, state, battery and log counts; the channel block of variant
// follows. extraWord lets the caller leave the extra setting out.
void buildWriteRequest(LinkState& link, const LoggerConfig& c, Variant variant, bool wideName,
                       const std::tm& now, bool extraWord) {
  std::vector<std::uint8_t> p = {0x01};
  const int year = now.tm_year + 1900;
  // Seconds first, then minutes, hours, day, month (tm_mon counts from 0) and the year split into
  // century and year-in-century, each as packed BCD.
  for (int v : {now.tm_sec, now.tm_min, now.tm_hour, now.tm_mday, now.tm_mon + 1, year / 100, year % 100})
    p.push_back(toPackedBcd(v));
  std::array<std::uint8_t, kNameBytes> name{};
  if (wideName) {
    // A wide name is written back as UTF-16LE from the GBK text up to its first zero, zero padded
    // to 24 bytes.
    name = gbkToWideName(
        std::string_view(c.identity.loggerName.data(), strnlen(c.identity.loggerName.data(), kNameBytes)));
  } else {
    std::copy_n(c.identity.loggerName.begin(), kNameBytes, name.begin());
  }
  p.insert(p.end(), name.begin(), name.end());
  // Appends the low width bytes of v, little-endian; a negative value cast to uint32 keeps its
  // two's-complement bytes, so -3 at width 2 gives FD FF, which readI16 reads back as -3.
  auto append = [&p](std::uint32_t v, int width) {
    for (int k = 0; k < width; ++k) p.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  p.push_back(static_cast<std::uint8_t>(c.identity.modelCode));
  p.push_back(c.samplingInterval);
  append(c.loggingInterval, 4);
  p.push_back(c.downMode);
  p.push_back(c.startDelay);
  p.push_back(c.stopWhenFull);
  append(static_cast<std::uint32_t>(c.delayTime), 4);
  p.push_back(c.alarmOn);
  p.push_back(c.lcdOff);
  p.push_back(c.powerSave);
  for (const BlockField f : blockOf(variant)) append(static_cast<std::uint32_t>(fieldValue(c, f)), f.width);
  // The one-byte offsets of block B are followed by a zero byte.
  if (variant == Variant::B) p.push_back(0);
  // The extra word is added only after block E of model code kExtraSettingModel, and only once a
  // value is known.
  if (extraWord && variant == Variant::E && c.identity.modelCode == kExtraSettingModel && c.hasExtraSetting)
    append(static_cast<std::uint16_t>(c.extraSetting), 2);
  buildFrame(link, cmd::kWriteConfig, p);
}

void buildStateRequest(LinkState& link, std::uint8_t state) {
  const std::uint8_t p[] = {state};
  buildFrame(link, cmd::kSetMode, p);
}

void buildDeleteRequest(LinkState& link) {
  // The payload is 0x01 followed by the two bytes of kEraseCode.
  const std::uint8_t p[] = {0x01, kEraseCode[0], kEraseCode[1]};
  buildFrame(link, cmd::kDeleteAll, p);
}

// Readings arrive in tenths, and the reply length picks the layout: 29 bytes give three values; 33
// give four, the first 32-bit; 37 give four, only the second 16-bit. Any other length gives
// nullopt.
std::optional<SampleRow> realtimeValues(std::span<const std::uint8_t> r, const LogDataSet& data) {
  SampleRow v{};
  auto tenths = [](std::int32_t raw) { return static_cast<float>(raw) / 10.0f; };
  switch (r.size()) {
    case 29:
      v[0] = tenths(readI32(r, 16));
      v[1] = tenths(readI16(r, 20));
      // A dew-point third channel is computed from the first two values instead of being read from
      // bytes 22..23.
      v[2] = data.channelCount >= 2 && data.channelKind[2] == kDewPointKind
                 ? computeDewPoint(data, v[1], v[0])
                 : tenths(readI16(r, 22));
      return v;
    case 33:
      v[0] = tenths(readI32(r, 16));
      v[1] = tenths(readI16(r, 20));
      // In this layout bytes 22..23 are not read.
      v[2] = tenths(readI16(r, 24));
      v[3] = tenths(readI16(r, 26));
      return v;
    case 37:
      v[0] = tenths(readI32(r, 16));
      v[1] = tenths(readI16(r, 20));
      v[2] = tenths(readI32(r, 24));
      v[3] = tenths(readI32(r, 28));
      return v;
    default:
      return std::nullopt;
  }
}

// Entries taken from the stored config rather than from typed texts, with a wide-name count of 0.
WriteEntries entriesOf(const LoggerConfig& c) {
  return {c.samplingInterval, c.loggingInterval, c.delayTime, 0};
}

// Each broken rule adds its pattern with a running number; e.g. sampling 0 with logging 1 breaks
// the sampling range (1) and the logging range (2), while the sampling-not-below-logging rule
// passes since 0 < 1. Each formatted line is cut at 159 characters.
std::optional<std::string> validateWrite(const WriteEntries& e) {
  std::string message = yew_text::kInvalid;
  int failures = 0;
  auto fail = [&](const char* pattern) {
    char line[160];
    std::snprintf(line, sizeof line, pattern, ++failures);
    message += line;
  };
  if (e.samplingInterval < 1 || e.samplingInterval > 240) fail(yew_text::kSamplingRange);
  // Logging must exceed sampling, so 10 and 10 break this rule.
  if (e.samplingInterval >= e.loggingInterval) fail(yew_text::kLogAboveSampling);
  if (e.loggingInterval < 2 || e.loggingInterval > 86400) fail(yew_text::kLogRange);
  if (e.delayTime < 0 || e.delayTime > 43200) fail(yew_text::kDelayRange);
  if (e.wideNameUnits > kWideNameUnits) fail(yew_text::kWideNameTooLong);
  if (failures == 0) return std::nullopt;
  return message;
}

std::int32_t offsetTenths(float offset) {
  return static_cast<std::int32_t>(roundToUnits(offset, 10));
}

}  // namespace ardeno::yew
