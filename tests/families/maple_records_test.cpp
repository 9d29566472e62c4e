/*
 * Checks the byte-level rules for Maple and Aspen configuration records. These cover which layout
 * a reply is read with, where each layout keeps its fields, how short or wrong-length replies are
 * refused, how the temperature unit sets the first channel's kind, how write requests are built
 * for each variant, how offsets round to tenths and which validation texts each variant gives.
 * record() and aspenRecord() fill a zeroed buffer at the offsets under test, then write the
 * trailer and the check byte last. fromHex turns the expected frames into bytes, which are
 * compared with the link's transmit buffer. Parsing goes through maple::parseRecord or
 * aspen::parseConfiguration and writing through buildWriteRequest, with no line or device
 * involved.
 */
#include "families/maple/maple_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>

#include "alder_frames.h"
#include "families/aspen/aspen_records.h"
#include "link/model_catalogue.h"

namespace ardeno {
namespace {

using test::Bytes;
using Kind = maple::RecordChoice::Kind;
using maple::Layout;

// Reads whitespace-separated hex numbers until one fails to parse and keeps the low byte of each:
// "01 16 7b" gives {0x01, 0x16, 0x7b}.
Bytes fromHex(const std::string& hex) {
  Bytes bytes;
  std::istringstream in(hex);
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

// Only the first txLength bytes of the transmit buffer were written by the request under test.
Bytes sent(const LinkState& link) {
  return Bytes(link.txBuffer.begin(), link.txBuffer.begin() + static_cast<long>(link.txLength));
}

// Copies the text without a terminator. The buffer must already be long enough, and in the
// zero-filled records the bytes after the text stay 0.
void putText(Bytes& b, std::size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), b.begin() + static_cast<long>(at));
}

std::string text(const char* field, std::size_t width) {
  return std::string(field, strnlen(field, width));
}

TEST(MapleRecords, RecordChosenByLengthIdentificationAndModel) {
  struct Case {
    std::size_t length;
    int identifyLength;
    int model;
    Kind kind;
    Layout layout;
    int variant;
    bool type6;
  };
  // Parse rows name the layout, the variant and whether the logger becomes type 6. Other kinds
  // check only the kind. For 71 bytes, identify length 47 with model 13 parses as A with variant
  // 30, but model 2 or identify length 22 falls back. 74 bytes parse as C and make type 6 with
  // either identify length. 73 and 99 bytes are unknown.
  const Case cases[] = {
      {71, 47, 13, Kind::Parse, Layout::A, 30, false},   {71, 47, 2, Kind::Fallback, Layout::A, 0, false},
      {71, 22, 13, Kind::Fallback, Layout::A, 0, false}, {72, 47, 2, Kind::Parse, Layout::B, 10, false},
      {72, 47, 13, Kind::Fallback, Layout::A, 0, false}, {72, 51, 2, Kind::Fallback, Layout::A, 0, false},
      {74, 47, 13, Kind::Parse, Layout::C, 0, true},     {74, 22, 25, Kind::Parse, Layout::C, 0, true},
      {76, 47, 13, Kind::Ignore, Layout::A, 0, false},   {100, 47, 13, Kind::Parse, Layout::D, 20, false},
      {100, 47, 2, Kind::Parse, Layout::D, 0, true},     {101, 47, 13, Kind::Parse, Layout::E, 40, false},
      {101, 47, 2, Kind::Unknown, Layout::A, 0, false},  {73, 47, 13, Kind::Unknown, Layout::A, 0, false},
      {99, 47, 13, Kind::Unknown, Layout::A, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, identify " + std::to_string(c.identifyLength) +
                 ", model " + std::to_string(c.model));
    const maple::RecordChoice choice = maple::chooseRecord(c.length, c.identifyLength, c.model);
    EXPECT_EQ(choice.kind, c.kind);
    // Layout, variant and the type 6 flag are checked only when the record is parsed.
    if (c.kind != Kind::Parse) continue;
    EXPECT_EQ(choice.layout, c.layout);
    EXPECT_EQ(choice.variant, c.variant);
    EXPECT_EQ(choice.makesType6, c.type6);
  }
}

TEST(MapleRecords, FallbackLayoutBySamplingIntervalOnEveryType) {
  // The fallback layout depends only on whether the logger has a sampling interval: B with one, A
  // without.
  EXPECT_EQ(maple::fallbackLayout(true), Layout::B);
  EXPECT_EQ(maple::fallbackLayout(false), Layout::A);
}

// Where each record keeps its fields; -1 where it has none.
struct LayoutFields {
  Layout layout;
  std::size_t length;
  std::size_t modelWidth;
  // Byte offsets of each field in the record. Sampling, start and words are -1 in layouts that
  // lack them.
  int sampling, logging, stored, total, offsets, unit, start, words;
};

// In B, the one-byte sampling field at 47 pushes every later field one byte further than in A. C's
// eight-character model ends at 48, which puts sampling at 49 and the other fields a further byte
// on. D and E place a start byte after the unit, its four-byte value next, and the twelve words
// five bytes after the start byte.
constexpr LayoutFields kFields[] = {
    {Layout::A, 71, 6, -1, 47, 51, 55, 59, 65, -1, -1},  {Layout::B, 72, 6, 47, 48, 52, 56, 60, 66, -1, -1},
    {Layout::C, 74, 8, 49, 50, 54, 58, 62, 68, -1, -1},  {Layout::D, 100, 6, -1, 47, 51, 55, 59, 65, 66, 71},
    {Layout::E, 101, 6, 47, 48, 52, 56, 60, 66, 67, 72},
};

Bytes record(const LayoutFields& f) {
  // The record is zero-filled, so fields a layout lacks read as 0.
  Bytes r(f.length, 0);
  putText(r, 4, "MP00012345");
  r[14] = 0x54;
  r[15] = 1;
  putText(r, 16, "Freezer 2");
  r[40] = 13;
  // The model text is cut to the layout's width, so six-character layouts hold "MT-100".
  putText(r, 41, std::string_view("MT-100AB").substr(0, f.modelWidth));
  if (f.sampling >= 0) r[f.sampling] = 15;
  test::putU32(r, f.logging, 300);
  test::putU32(r, f.stored, 1234);
  // The total is stored in tenths of a record: 160007 reads back as 16000, with the fraction
  // dropped.
  test::putU32(r, f.total, 160007);
  // Offsets are 16-bit tenths: 5, -12 and 3 read back as 0.5, -1.2 and 0.3. The cast of -12 writes
  // its two's-complement bits.
  test::putU16(r, f.offsets, 5);
  test::putU16(r, f.offsets + 2, static_cast<std::uint16_t>(-12));
  test::putU16(r, f.offsets + 4, 3);
  r[f.unit] = 0;
  if (f.start >= 0) {
    r[f.start] = 2;
    test::putU32(r, f.start + 1, 170000);
  }
  if (f.words >= 0)
    for (int i = 0; i < 12; ++i) test::putU16(r, f.words + 2 * i, static_cast<std::uint16_t>(1000 + i));
  // The last four bytes are the trailer, and the check byte sits just before them at length - 5.
  // It is computed last, once every other byte is in place.
  std::copy(kFrameTrailer.begin(), kFrameTrailer.end(), r.end() - 4);
  r[f.length - 5] = frameCheckByte(r);
  return r;
}

TEST(MapleRecords, EachLayoutReadsItsFields) {
  for (const LayoutFields& f : kFields) {
    SCOPED_TRACE(std::to_string(f.length) + "-byte record");
    LoggerConfig config;
    config.samplingInterval = 99;  // records without one keep it
    // Start mode 1 and start value 77 are presets that only layouts with start fields replace.
    config.startMode = 1;
    config.startValue = 77;
    auto identity = std::make_unique<LoggerIdentity>();
    ASSERT_TRUE(maple::parseRecord(record(f), f.layout, config, *identity));
    EXPECT_EQ(text(identity->serialNumber.data(), 11), "MP00012345");
    EXPECT_EQ(text(identity->loggerName.data(), 25), "Freezer 2");
    EXPECT_EQ(identity->modelCode, 13);
    EXPECT_EQ(text(config.modelText.data(), 8), f.modelWidth == 8 ? "MT-100AB" : "MT-100");
    EXPECT_EQ(config.samplingInterval, f.sampling >= 0 ? 15 : 99);
    EXPECT_EQ(config.loggingInterval, 300u);
    EXPECT_EQ(config.storedLogs, 1234);
    EXPECT_EQ(config.totalCapacity, 16000);  // stored in tenths of a record, truncated
    EXPECT_FLOAT_EQ(config.channelOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(config.channelOffset[1], -1.2f);
    EXPECT_FLOAT_EQ(config.channelOffset[2], 0.3f);
    EXPECT_EQ(config.temperatureUnit, 0);
    EXPECT_EQ(config.startMode, f.start >= 0 ? 2 : 1);
    EXPECT_EQ(config.startValue, f.start >= 0 ? 170000 : 77);
    // Layouts without words leave the first and last words at 0.
    EXPECT_EQ(config.recordWords[0], f.words >= 0 ? 1000 : 0);
    EXPECT_EQ(config.recordWords[11], f.words >= 0 ? 1011 : 0);
  }
}

TEST(MapleRecords, ShortReplyForItsLayoutChangesNothing) {
  // A layout is read only from a reply that holds all its fields before the check byte and
  // trailer: the 74-byte layout does not fit in 71 bytes.
  LoggerConfig config;
  auto identity = std::make_unique<LoggerIdentity>();
  // A zero-filled reply of the full length parses, so the failures below come from the length
  // alone.
  EXPECT_TRUE(maple::parseRecord(Bytes(74, 0), Layout::C, config, *identity));
  EXPECT_TRUE(maple::parseRecord(Bytes(71, 0), Layout::A, config, *identity));
  EXPECT_FALSE(maple::parseRecord(Bytes(71, 0), Layout::C, config, *identity));
  config.loggingInterval = 42;
  // 90 bytes are too short for the 100-byte layout D.
  EXPECT_FALSE(maple::parseRecord(Bytes(90, 0), Layout::D, config, *identity));
  EXPECT_FALSE(maple::parseRecord(Bytes(68, 0), Layout::C, config, *identity));
  // None of the refused replies touched the configuration.
  EXPECT_EQ(config.loggingInterval, 42u);
}

TEST(MapleRecords, TemperatureUnitSetsTheFirstChannelsKind) {
  LoggerIdentity logger;
  logger.channelCount = 3;
  logger.channelKind = {kind::kCelsius, kind::kHumidity, kind::kDewPoint};
  // Unit 0 turns the first channel to Fahrenheit, and unit 1 turns it back to Celsius.
  maple::applyTemperatureUnit(0, logger);
  EXPECT_EQ(logger.channelKind[0], kind::kFahrenheit);
  maple::applyTemperatureUnit(1, logger);
  EXPECT_EQ(logger.channelKind[0], kind::kCelsius);
  logger.channelKind[0] = kind::kIlluminance;  // a Celsius unit leaves other kinds alone
  maple::applyTemperatureUnit(1, logger);
  EXPECT_EQ(logger.channelKind[0], kind::kIlluminance);
}

struct WriteFixture {
  LinkState link;
  LoggerConfig config;
  std::unique_ptr<LoggerIdentity> identity = std::make_unique<LoggerIdentity>();

  WriteFixture() {
    // The link's device address is the serial that the write request carries.
    std::memcpy(link.deviceAddress.data(), "MP00012345", 10);
    std::memcpy(identity->loggerName.data(), "Freezer 2", 9);
    config.samplingInterval = 15;
    config.loggingInterval = 300;
    config.channelOffset = {0.5f, -1.2f, 0.3f, 9.0f, 0, 0, 0, 0};
    config.temperatureUnit = 1;
    config.startMode = 2;
    config.startValue = 170000;
  }
};

// The name "Freezer 2", sampling 15 s, logging 300 s, offsets 0.5, -1.2, 0.3, Celsius, start at
// 17:00:00, as the logger expects them.
const char* const kWithSampling =
    "01 16 7b 28 4d 50 30 30 30 31 32 33 34 35 55 01 46 72 65 65 7a 65 72 20 32 00 00 00 00 00 00 00 00 00 "
    "00 "
    "00 00 00 00 00 0f 2c 01 00 00 05 00 f4 ff 03 00 01 2d 29 7d 7e 04";
// These frames repeat the same request with or without the one-byte sampling field and the five
// bytes of start mode and start value: 56 bytes with neither, 57 with sampling, 61 with the start
// fields and 62 with both.
const char* const kWithStart =
    "01 16 7b 28 4d 50 30 30 30 31 32 33 34 35 55 01 46 72 65 65 7a 65 72 20 32 00 00 00 00 00 00 00 00 00 "
    "00 "
    "00 00 00 00 00 2c 01 00 00 05 00 f4 ff 03 00 01 02 10 98 02 00 aa 29 7d 7e 04";
const char* const kWithBoth =
    "01 16 7b 28 4d 50 30 30 30 31 32 33 34 35 55 01 46 72 65 65 7a 65 72 20 32 00 00 00 00 00 00 00 00 00 "
    "00 "
    "00 00 00 00 00 0f 2c 01 00 00 05 00 f4 ff 03 00 01 02 10 98 02 00 a5 29 7d 7e 04";
const char* const kWithNeither =
    "01 16 7b 28 4d 50 30 30 30 31 32 33 34 35 55 01 46 72 65 65 7a 65 72 20 32 00 00 00 00 00 00 00 00 00 "
    "00 "
    "00 00 00 00 00 2c 01 00 00 05 00 f4 ff 03 00 01 22 29 7d 7e 04";

TEST(MapleRecords, WriteRequestOfEachVariant) {
  struct Case {
    int variant;
    bool hasSampling;
    int type;
    const char* frame;
    std::size_t length;
  };
  // Variants 10, 20, 30 and 40 fix the fields whatever hasSampling says. Variant 0 chooses from
  // the flag and the type: type 5 sends the start fields, plus sampling when it has one, while
  // type 6 sends sampling only when it has one and otherwise neither.
  const Case cases[] = {
      {10, false, 5, kWithSampling, 57}, {20, true, 5, kWithStart, 61},   {30, true, 6, kWithStart, 61},
      {40, false, 5, kWithBoth, 62},     {0, false, 5, kWithStart, 61},   {0, true, 5, kWithBoth, 62},
      {0, true, 6, kWithSampling, 57},   {0, false, 6, kWithNeither, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("variant " + std::to_string(c.variant) + (c.hasSampling ? ", sampling" : "") + ", type " +
                 std::to_string(c.type));
    WriteFixture f;
    f.link.loggerType = c.type;
    f.config.configVariant = c.variant;
    f.config.hasSamplingInterval = c.hasSampling;
    // writeFieldsOf picks the fields, and buildWriteRequest lays the frame out in the link's
    // transmit buffer.
    maple::buildWriteRequest(f.link, f.config, *f.identity,
                             maple::writeFieldsOf(c.variant, c.hasSampling, c.type));
    EXPECT_EQ(f.link.txLength, c.length);
    // The whole frame is compared, check byte and trailer included.
    EXPECT_EQ(sent(f.link), fromHex(c.frame));
  }
}

TEST(MapleRecords, OffsetsAreTheNearestTenths) {
  // Rounding is to the nearest tenth: 0.3 gives 3, -0.29 gives -2.9 and so -3, and 12.75 gives
  // 127.5 and so 128.
  EXPECT_EQ(maple::offsetTenths(-3.0f), -30);
  EXPECT_EQ(maple::offsetTenths(0.3f), 3);
  EXPECT_EQ(maple::offsetTenths(-0.29f), -3);
  EXPECT_EQ(maple::offsetTenths(12.75f), 128);
}

TEST(MapleRecords, ValidationTextsOfEachVariant) {
  struct Case {
    int variant;
    bool hasSampling;
    long sampling;
    long logging;
    const char* expected;  // nullptr: accepted
  };
  // Equal intervals pass, as variant 40 with 240 and 240 shows.
  const Case cases[] = {
      // 10 and 40 collect every failing check.
      {10, false, 0, 1,
       "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."
       "\r\n2. The Record interval is invalid, and it must be in [2,86400]."},
      {10, false, 20, 10,
       "Configuration is invalid.\r\n1. Invalid configuration. The Log interval must be more than that of "
       "Sampling interval."},
      {40, false, 241, 86401,
       "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."
       "\r\n2. The Record interval is invalid, and it must be in [2,86400]."},
      {40, false, 300, 100,
       "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."
       "\r\n2. Invalid configuration. The Log interval must be more than that of Sampling interval."},
      {10, false, 1, 2, nullptr},
      {40, false, 240, 240, nullptr},
      // 20 and 30: the range check first, then the relation when the logger has a sampling interval.
      {20, false, 10, 1,
       "Configuration is invalid.\r\n1. The Record interval is invalid, and it must be in [10,86400]."},
      {30, true, 100, 86401,
       "Configuration is invalid.\r\n1. The Record interval is invalid, and it must be in [10,86400]."},
      {30, true, 100, 50,
       "1. Invalid configuration. The Log interval must be more than that of Sampling interval."},
      {20, false, 100, 50, nullptr},
      {30, false, 0, 2, nullptr},
      // Any other variant: 10..86400, its text glued to the heading.
      {0, false, 10, 9,
       "Configuration is invalid.1. The Record interval is invalid, and it must be in [10,86400]."},
      {0, true, 60, 30,
       "1. Invalid configuration. The Log interval must be more than that of Sampling interval."},
      {0, false, 60, 30, nullptr},
      {0, true, 10, 10, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("variant " + std::to_string(c.variant) + ", sampling " + std::to_string(c.sampling) +
                 ", logging " + std::to_string(c.logging));
    const auto refusal = maple::validateWrite(c.variant, c.hasSampling, c.sampling, c.logging);
    if (c.expected == nullptr) {
      // The streamed message is built only when the check fails, that is when a refusal is
      // present, so *refusal is never read while empty.
      EXPECT_FALSE(refusal.has_value()) << *refusal;
    } else {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(*refusal, c.expected);
    }
  }
}

// Uses the same offsets as layout A: logging at 47, stored count at 51, total at 55 and the single
// offset at 59. The check byte sits at 66, five bytes from the end of the 71.
Bytes aspenRecord() {
  Bytes r(71, 0);
  putText(r, 4, "AS00000018");
  r[14] = 0x54;
  r[15] = 1;
  putText(r, 16, "Lux meter");
  r[40] = 22;
  putText(r, 41, "LX-100");
  test::putU32(r, 47, 600);
  test::putU32(r, 51, 77);
  // 320009 tenths of a record reads as 32000.
  test::putU32(r, 55, 320009);
  test::putU16(r, 59, static_cast<std::uint16_t>(-30));
  std::copy(kFrameTrailer.begin(), kFrameTrailer.end(), r.end() - 4);
  r[66] = frameCheckByte(r);
  return r;
}

TEST(AspenRecords, ConfigurationRecord) {
  LoggerConfig config;
  // The preset offsets and sampling interval show what parsing clears and what it keeps.
  config.channelOffset = {1, 2, 3, 0, 0, 0, 0, 0};
  config.samplingInterval = 7;
  auto identity = std::make_unique<LoggerIdentity>();
  ASSERT_TRUE(aspen::parseConfiguration(aspenRecord(), config, *identity));
  EXPECT_EQ(text(identity->serialNumber.data(), 11), "AS00000018");
  EXPECT_EQ(text(identity->loggerName.data(), 25), "Lux meter");
  EXPECT_EQ(identity->modelCode, 22);
  EXPECT_EQ(text(config.modelText.data(), 8), "LX-100");
  EXPECT_EQ(config.loggingInterval, 600u);
  EXPECT_EQ(config.storedLogs, 77);
  EXPECT_EQ(config.totalCapacity, 32000);
  EXPECT_FLOAT_EQ(config.channelOffset[0], -3.0f);
  // One channel: the offsets the write also carries are not an earlier logger's.
  EXPECT_FLOAT_EQ(config.channelOffset[1], 0.0f);
  EXPECT_FLOAT_EQ(config.channelOffset[2], 0.0f);
  EXPECT_EQ(config.samplingInterval, 7);  // not in this record

  // One extra byte makes 72, which the Aspen parse refuses, leaving the logging interval at the 5
  // set here.
  Bytes longer = aspenRecord();
  longer.push_back(0);
  config.loggingInterval = 5;
  EXPECT_FALSE(aspen::parseConfiguration(longer, config, *identity));
  EXPECT_EQ(config.loggingInterval, 5u);
}

TEST(AspenRecords, WriteAlwaysCarriesCelsius) {
  LinkState link;
  std::memcpy(link.deviceAddress.data(), "AS00000018", 10);
  LoggerConfig config;
  auto identity = std::make_unique<LoggerIdentity>();
  std::memcpy(identity->loggerName.data(), "Lux meter", 9);
  config.loggingInterval = 600;
  config.channelOffset[0] = -3.0f;
  config.temperatureUnit = 0;
  config.samplingInterval = 15;
  // Besides filling the frame, the build sets the configuration's unit to 1, although it was set
  // to 0 above.
  aspen::buildWriteRequest(link, config, *identity);
  EXPECT_EQ(sent(link), fromHex("01 16 7b 28 41 53 30 30 30 30 30 30 31 38 55 01 4c 75 78 20 6d 65 74 65 72 "
                                "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 58 02 00 00 e2 ff 00 00 00 00 "
                                "01 03 29 7d 7e 04"));
  EXPECT_EQ(config.temperatureUnit, 1);
}

}  // namespace
}  // namespace ardeno
