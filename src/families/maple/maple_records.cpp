/*
 * Reads and writes the configuration records of logger types 5, 6 and 18. chooseRecord maps a
 * reply's length, identify length and model code to a layout and a write variant. parseRecord
 * reads the fields at the offsets its kLayouts row gives. For the write, writeFieldsOf decides
 * from the variant whether the sampling interval and start fields are included, and
 * buildWriteRequest lays the payload out accordingly. validateWrite applies the checks of that
 * same variant, so the variant chosen at read time decides both the write format and its checks.
 */
#include "families/maple/maple_records.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "families/common/byte_reader.h"
#include "families/maple/maple_texts.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"
#include "link/model_catalogue.h"

namespace ardeno::maple {

namespace {

namespace text = maple_text;

// Marks a field that a layout does not carry.
constexpr int kNone = -1;
constexpr std::size_t kIdentifyLengthOfType5 = 47;
constexpr int kModelWithStartMode = 13;
constexpr int kModelWithSamplingRecord = 2;
constexpr int kOffsets = 3;

// Where each record keeps its fields (frame offsets). Every record starts with the serial number
// at 4, the name at 16 and the model code at 40, and keeps the fields below in this order.
struct LayoutRow {
  std::size_t length;
  std::size_t modelTextWidth;  // from 41
  int sampling;
  std::size_t logging;
  std::size_t storedLogs;
  std::size_t capacity;
  std::size_t offsets;  // three signed 16-bit tenths
  std::size_t unit;
  int startMode;  // start value in the four bytes after it
  int words;      // twelve unsigned 16-bit values
};

// rowOf indexes this table by the Layout's integer value, so the rows must stay in the order of
// the enumerators. In B and E, the sampling byte at 47 moves every later field one byte on.
constexpr LayoutRow kLayouts[] = {
    {71, 6, kNone, 47, 51, 55, 59, 65, kNone, kNone},  // A
    {72, 6, 47, 48, 52, 56, 60, 66, kNone, kNone},     // B
    {74, 8, 49, 50, 54, 58, 62, 68, kNone, kNone},     // C
    {100, 6, kNone, 47, 51, 55, 59, 65, 66, 71},       // D
    {101, 6, 47, 48, 52, 56, 60, 66, 67, 72},          // E
};

const LayoutRow& rowOf(Layout layout) {
  return kLayouts[static_cast<int>(layout)];
}

// The last byte a layout reads.
std::size_t lastFieldByte(const LayoutRow& row) {
  // Twelve 16-bit words take 24 bytes, e.g. D ends at 71 + 24 - 1 = 94. Without words, the unit
  // byte is the last field read, e.g. 65 for A.
  if (row.words != kNone) return static_cast<std::size_t>(row.words) + 2 * 12 - 1;
  return row.unit;
}

// Results longer than 255 characters are cut.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

}  // namespace

RecordChoice chooseRecord(std::size_t length, int identifyLength, int modelCode) {
  using Kind = RecordChoice::Kind;
  // An identify reply of 47 bytes marks a type-5 logger.
  const bool type5Identified = identifyLength == static_cast<int>(kIdentifyLengthOfType5);
  const bool startModel = type5Identified && modelCode == kModelWithStartMode;
  // 71 and 72 parse only for their model and otherwise fall back. 74 always parses C and marks
  // type 6. 76 is ignored. 100 parses D, with a variant only for the start model. 101 parses E
  // only for the start model.
  switch (length) {
    case 71:
      if (startModel) return {Kind::Parse, Layout::A, kVariantRecord71, false};
      return {Kind::Fallback};
    case 72:
      if (type5Identified && modelCode == kModelWithSamplingRecord)
        return {Kind::Parse, Layout::B, kVariantRecord72, false};
      return {Kind::Fallback};
    case 74:
      return {Kind::Parse, Layout::C, 0, true};
    case 76:
      return {Kind::Ignore};
    case 100:
      if (startModel) return {Kind::Parse, Layout::D, kVariantRecord100, false};
      return {Kind::Parse, Layout::D, 0, true};
    case 101:
      if (startModel) return {Kind::Parse, Layout::E, kVariantRecord101, false};
      return {Kind::Unknown};
    default:
      return {Kind::Unknown};
  }
}

Layout fallbackLayout(bool hasSamplingInterval) {
  return hasSamplingInterval ? Layout::B : Layout::A;
}

bool parseRecord(std::span<const std::uint8_t> r, Layout layout, LoggerConfig& c, LoggerIdentity& identity) {
  const LayoutRow& at = rowOf(layout);
  constexpr std::size_t kEnvelopeTail = 5;  // check byte and trailer
  // The size guard keeps the unsigned subtraction from wrapping. The record must reach 5 bytes
  // past its last field, so A needs at least 71 bytes, B 72, C 74, D 100 and E 101, which are
  // exactly the lengths chooseRecord pairs with them.
  if (r.size() < kEnvelopeTail || r.size() - kEnvelopeTail <= lastFieldByte(at)) return false;
  std::memcpy(identity.serialNumber.data(), &r[4], 10);
  // The terminator at index 10 (and at 24 for the name) ends the copied text.
  identity.serialNumber[10] = 0;
  std::memcpy(identity.loggerName.data(), &r[16], 24);
  identity.loggerName[24] = 0;
  identity.modelCode = r[40];
  c.modelText.fill(0);
  std::memcpy(c.modelText.data(), &r[41], at.modelTextWidth);
  // A layout without a sampling byte keeps the previous value.
  if (at.sampling != kNone) c.samplingInterval = r[static_cast<std::size_t>(at.sampling)];
  c.loggingInterval = readU32(r, at.logging);
  c.storedLogs = readI32(r, at.storedLogs);
  // Integer division, so a stored 12345 gives 1234.
  c.totalCapacity = readI32(r, at.capacity) / 10;
  for (int i = 0; i < kOffsets; ++i)
    c.channelOffset[i] = static_cast<float>(readI16(r, at.offsets + 2 * i)) / 10.0f;
  c.temperatureUnit = r[at.unit];
  // Only D and E carry the start fields; other layouts keep the previous mode and value.
  if (at.startMode != kNone) {
    const auto mode = static_cast<std::size_t>(at.startMode);
    c.startMode = r[mode];
    c.startValue = readI32(r, mode + 1);
  }
  if (at.words != kNone)
    for (std::size_t i = 0; i < c.recordWords.size(); ++i)
      c.recordWords[i] = readU16(r, static_cast<std::size_t>(at.words) + 2 * i);
  return true;
}

// Unit 0 marks channel 0 as Fahrenheit. A nonzero unit turns only a Fahrenheit channel back to
// Celsius and leaves any other kind unchanged.
void applyTemperatureUnit(std::uint8_t unit, LoggerIdentity& logger) {
  if (unit == 0) {
    logger.channelKind[0] = kind::kFahrenheit;
  } else if (logger.channelKind[0] == kind::kFahrenheit) {
    logger.channelKind[0] = kind::kCelsius;
  }
}

std::int16_t offsetTenths(float offset) {
  // Rounds to tenths, e.g. -1.5 gives -15.
  return static_cast<std::int16_t>(roundToUnits(offset, 10));
}

// Variants with no fixed fields carry the sampling interval when the record had one, and carry the
// start fields on every type but 6.
WriteFields writeFieldsOf(int variant, bool hasSamplingInterval, int loggerType) {
  switch (variant) {
    case kVariantRecord72:
      return {true, false};
    case kVariantRecord100:
    case kVariantRecord71:
      return {false, true};
    case kVariantRecord101:
      return {true, true};
    default:
      return {hasSamplingInterval, loggerType != 6};
  }
}

void buildWriteRequest(LinkState& link, const LoggerConfig& c, const LoggerIdentity& identity,
                       WriteFields fields) {
  std::vector<std::uint8_t> p;
  // Writes the low width bytes of value, low byte first.
  auto append = [&p](std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) p.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  p.push_back(0x01);
  p.insert(p.end(), identity.loggerName.begin(), identity.loggerName.begin() + 24);
  // Without this byte, every later field moves one byte earlier.
  if (fields.samplingInterval) p.push_back(c.samplingInterval);
  append(c.loggingInterval, 4);
  // All three offsets are sent, negative ones as two's complement of their tenths.
  for (int i = 0; i < kOffsets; ++i) append(static_cast<std::uint16_t>(offsetTenths(c.channelOffset[i])), 2);
  p.push_back(c.temperatureUnit);
  if (fields.start) {
    p.push_back(c.startMode);
    append(static_cast<std::uint32_t>(c.startValue), 4);
  }
  buildFrame(link, cmd::kWriteConfig, p);
}

std::optional<std::string> validateWrite(int variant, bool hasSampling, long sampling, long logging) {
  if (variant == kVariantRecord72 || variant == kVariantRecord101) {
    // Every failing check adds a numbered line.
    std::string message = text::kInvalid;
    int failed = 0;
    if (sampling < 1 || sampling > 240) message += format(text::kSamplingRange, ++failed);
    if (logging < 2 || logging > 86400) message += format(text::kRecordRange2, ++failed);
    if (logging < sampling) message += format(text::kRelationLine, ++failed);
    if (failed == 0) return std::nullopt;
    return message;
  }
  // The other variants stop at the first failure.
  const bool startVariant = variant == kVariantRecord100 || variant == kVariantRecord71;
  // The start variants accept logging intervals from 2 seconds; the others need at least 10.
  const long lowest = startVariant ? 2 : 10;
  if (logging < lowest || logging > 86400)
    return std::string(text::kInvalid) +
           format(startVariant ? text::kRecordRange10Line : text::kRecordRange10, 1);
  // The relation is checked only when the record carries a sampling interval, and its message has
  // no invalid prefix.
  if (hasSampling && logging < sampling) return format(text::kRelation, 1);
  return std::nullopt;
}

}  // namespace ardeno::maple
