/*
 * Tests the Alder record codecs: parseConfiguration on replies of 99, 101 and 121 bytes,
 * buildWriteRequest on the 86-byte configuration write, and decodeRealtime on 31- and 37-byte
 * realtime replies. configReply builds a reply frame through test::replyFrame and lets each test
 * place fields at absolute frame offsets. It then stores the check byte five bytes from the end,
 * so the filled fields are covered by it. parse wraps parseConfiguration so a test can read back
 * both the result and the parsed configuration.
 */
#include "families/alder/alder_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "alder_frames.h"
#include "link/frame_codec.h"
#include "logdata/derived.h"

namespace ardeno {
namespace {

using test::Bytes;
using test::putU16;
using test::putU32;

// Ten-character device address; the parsed serial number comes back as this text.
constexpr char kAddress[] = "0123456789";

// A configuration reply of `length` bytes; `fill` writes fields at frame offsets.
template <typename Fill>
Bytes configReply(std::size_t length, Fill fill) {
  // The frame adds 20 bytes around the payload, so a payload of length - 20 gives a frame of
  // exactly length bytes. The realtime test confirms this: 11- and 17-byte payloads give 31 and 37
  // bytes.
  Bytes payload(length - 20, 0);
  payload[0] = 1;
  Bytes frame = test::replyFrame(kAddress, 0x54, payload);
  std::memcpy(&frame[16], "Warehouse A", 11);
  frame[41] = 'M';
  frame[42] = 'D';
  fill(frame);
  // Computed after fill, because any later change to the frame would leave a stale check byte.
  frame[length - 5] = frameCheckByte(frame);
  return frame;
}

struct Parsed {
  bool ok;
  LoggerConfig config;
  LoggerIdentity* identity = &config.identity;
};

// The config starts default-constructed, so fields a record does not carry stay at their defaults.
Parsed parse(const Bytes& reply, int type) {
  Parsed p;
  p.ok = alder::parseConfiguration(reply, type, p.config);
  return p;
}

TEST(AlderConfiguration, ShortRecordLayoutsOfTypes1And9) {
  // Type 1 keeps two unused bytes after each channel-1 limit; type 9 packs the limits.
  const Bytes type1 = configReply(99, [](Bytes& f) {
    f[40] = 5;
    std::memcpy(&f[47], "V1.02", 5);
    f[52] = 30;
    putU32(f, 53, 600);
    putU32(f, 57, 1234);
    // Type 1 divides the raw capacity by 14 using integer division: (14 * 16000 + 13) / 14 gives
    // 16000.
    putU32(f, 61, 14 * 16000 + 13);
    f[65] = 7;
    putU16(f, 66, 350);
    putU16(f, 68, 0x7777);  // not interpreted
    // Signed 16-bit limits are written as their two's-complement bits, so -100 reads back as -100.
    putU16(f, 70, static_cast<std::uint16_t>(-100));
    putU16(f, 72, 0x7777);
    putU16(f, 74, 90);
    putU16(f, 76, 10);
    // In the type-1 layout offset 84 is channel 4's low limit, read as -40.
    putU16(f, 84, static_cast<std::uint16_t>(-40));
    // Offsets are stored in tenths: 5, -12 and 300 become 0.5, -1.2 and 30.0 for channels 1, 2 and
    // 4.
    putU16(f, 86, 5);
    putU16(f, 88, static_cast<std::uint16_t>(-12));
    putU16(f, 92, 300);
  });
  Parsed p = parse(type1, 1);
  ASSERT_TRUE(p.ok);
  EXPECT_STREQ(p.identity->loggerName.data(), "Warehouse A");
  EXPECT_STREQ(p.identity->serialNumber.data(), "0123456789");
  EXPECT_EQ(p.identity->modelCode, 5);
  EXPECT_EQ(std::string(p.identity->firmwareText.data(), 5), "V1.02");
  EXPECT_EQ(p.config.samplingInterval, 30);
  EXPECT_EQ(p.config.loggingInterval, 600u);
  EXPECT_EQ(p.config.storedLogs, 1234);
  EXPECT_EQ(p.config.totalCapacity, 16000);
  EXPECT_EQ(p.config.manualLogs, 7);
  EXPECT_EQ(p.config.highLimit, (std::array<std::int32_t, 4>{350, 90, 0, 0}));
  EXPECT_EQ(p.config.lowLimit, (std::array<std::int32_t, 4>{-100, 10, 0, -40}));
  EXPECT_FLOAT_EQ(p.config.channelOffset[0], 0.5f);
  EXPECT_FLOAT_EQ(p.config.channelOffset[1], -1.2f);
  EXPECT_FLOAT_EQ(p.config.channelOffset[3], 30.0f);

  const Bytes type9 = configReply(99, [](Bytes& f) {
    f[40] = 41;
    // Type 9 packs the limits, so channel 4's low limit sits at 80 and the first offset at 82,
    // four bytes earlier than type 1's 86.
    putU32(f, 61, 32000);
    putU16(f, 66, 350);
    putU16(f, 68, static_cast<std::uint16_t>(-100));
    putU16(f, 70, 90);
    putU16(f, 80, 7);
    putU16(f, 82, 25);
    putU16(f, 88, static_cast<std::uint16_t>(-3));
  });
  p = parse(type9, 9);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.config.totalCapacity, 32000);  // not divided on type 9
  EXPECT_EQ(p.config.highLimit, (std::array<std::int32_t, 4>{350, 90, 0, 0}));
  EXPECT_EQ(p.config.lowLimit, (std::array<std::int32_t, 4>{-100, 0, 0, 7}));
  EXPECT_FLOAT_EQ(p.config.channelOffset[0], 2.5f);
  EXPECT_FLOAT_EQ(p.config.channelOffset[3], -0.3f);
}

TEST(AlderConfiguration, LongRecordScalesByModelCode) {
  struct Case {
    int model;
    int type;
    std::size_t length;
    std::int32_t rawCapacity;
    std::int32_t capacity;
    std::size_t offsetAt;
    float offset0;
  };
  // The capacity divisor depends on the model: 16 for models 51 and 53, 14 for 6 and 41, and none
  // for 54 and 50. So 16 * 9000 + 15 still gives 9000, and -14 * 9000 - 13 gives -9000 because
  // division truncates toward zero. Model 50 reads offsets from 84 and the others from 88. Model
  // 54 reads hundredths, so raw 15 is 0.15.
  const Case cases[] = {
      {51, 12, 101, 16 * 9000, 9000, 88, 1.5f}, {53, 1, 121, 16 * 9000 + 15, 9000, 88, 1.5f},
      {54, 12, 101, 9000, 9000, 88, 0.15f},     {50, 1, 101, 9000, 9000, 84, 1.5f},
      {6, 1, 121, 14 * 9000, 9000, 88, 1.5f},   {41, 9, 101, -14 * 9000 - 13, -9000, 88, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    const Bytes reply = configReply(c.length, [&c](Bytes& f) {
      f[40] = static_cast<std::uint8_t>(c.model);
      std::memcpy(&f[41], "ABCDEFGH", 8);
      std::memcpy(&f[49], "V3.00", 5);
      f[54] = 2;
      putU32(f, 55, 86400);
      putU32(f, 59, 77);
      putU32(f, 63, static_cast<std::uint32_t>(c.rawCapacity));
      f[67] = 3;
      putU16(f, c.offsetAt, 15);
      // Channel 4's offset sits six bytes after channel 1's, so raw -20 checks both the sign and
      // the spacing.
      putU16(f, c.offsetAt + 6, static_cast<std::uint16_t>(-20));
    });
    Parsed p = parse(reply, c.type);
    p.config.highLimit = {1, 2, 3, 4};
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(std::string(p.config.modelText.data(), 8), "ABCDEFGH");
    EXPECT_EQ(std::string(p.identity->firmwareText.data(), 5), "V3.00");
    EXPECT_EQ(p.config.samplingInterval, 2);
    EXPECT_EQ(p.config.loggingInterval, 86400u);
    EXPECT_EQ(p.config.storedLogs, 77);
    EXPECT_EQ(p.config.manualLogs, 3);
    EXPECT_EQ(p.config.totalCapacity, c.capacity);
    EXPECT_FLOAT_EQ(p.config.channelOffset[0], c.offset0);
    // Channel 4 uses the same scale as channel 1: -20 gives -2.0 in tenths and -0.2 in hundredths.
    EXPECT_FLOAT_EQ(p.config.channelOffset[3], c.offset0 * -20 / 15);
  }
}

TEST(AlderConfiguration, LimitsSurviveALongRecordAndWrongLengthsChangeNothing) {
  Parsed p;
  p.config.highLimit = {11, 12, 13, 14};
  p.config.samplingInterval = 99;
  const Bytes reply = configReply(101, [](Bytes& f) { f[40] = 5; });
  // For type 1, a 101-byte record leaves limits already in the config unchanged.
  ASSERT_TRUE(alder::parseConfiguration(reply, 1, p.config));
  EXPECT_EQ(p.config.highLimit, (std::array<std::int32_t, 4>{11, 12, 13, 14}));

  struct Case {
    int type;
    std::size_t length;
    bool accepted;
  };
  // Accepted lengths are 99, 101 and 121 for type 1; 99 and 101 for type 9; only 101 for type 12;
  // and none for type 7.
  const Case cases[] = {{1, 99, true},   {1, 100, false},  {1, 101, true},  {1, 121, true},
                        {9, 99, true},   {9, 101, true},   {9, 121, false}, {12, 101, true},
                        {12, 99, false}, {12, 121, false}, {7, 101, false}};
  for (const Case& c : cases) {
    LoggerConfig config;
    config.samplingInterval = 99;
    // 7 is placed at both sampling positions, 52 for short records and 54 for long ones. An
    // accepted reply therefore sets 7, and a refused one leaves the sampling interval at 99.
    const Bytes r = configReply(c.length, [](Bytes& f) { f[52] = f[54] = 7; });
    EXPECT_EQ(alder::parseConfiguration(r, c.type, config), c.accepted) << c.type << " " << c.length;
    EXPECT_EQ(config.samplingInterval, c.accepted ? 7 : 99) << c.type << " " << c.length;
  }
}

TEST(AlderWriteRequest, EightySixBytesWithClockNameLimitsAndOffsets) {
  LinkState link;
  std::memcpy(link.deviceAddress.data(), kAddress, 10);
  link.modelCode = 5;
  LoggerConfig config;
  config.samplingInterval = 15;
  config.loggingInterval = 70000;
  config.highLimit = {-300, 80, 35, 90};
  config.lowLimit = {-400, 20, -5, 10};
  config.channelOffset = {0.7f, -0.3f, 1.5f, -12.8f};
  std::memcpy(config.identity.loggerName.data(), "Cold store 24 characters", 24);
  std::tm t{};
  // std::tm counts years from 1900 and months from 0. The request stores second, minute, hour,
  // day, month and a two-byte year as BCD after the address.
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 18;
  t.tm_min = 45;
  t.tm_sec = 9;
  alder::buildWriteRequest(link, config, t);
  ASSERT_EQ(link.txLength, 86u);
  // Model goes at byte 47 and sampling at 48. 70000 is 0x011170 in little-endian order. Channel
  // 1's limits take 32 bits each while channels 2 to 4 take 16. Offsets are stored in tenths, so
  // -12.8 becomes -128 (0x80 0xFF).
  const Bytes expected = {
      0x01, 0x16, 0x7B, 0x28, '0',  '1',  '2',  '3',  '4',  '5',  '6',  '7',
      '8',  '9',  0x55, 0x01, 0x09, 0x45, 0x18, 0x13, 0x12, 0x20, 0x26,  // 2026-12-13 18:45:09, BCD
      'C',  'o',  'l',  'd',  ' ',  's',  't',  'o',  'r',  'e',  ' ',  '2',
      '4',  ' ',  'c',  'h',  'a',  'r',  'a',  'c',  't',  'e',  'r',  's',   // name
      0x05, 0x0F, 0x70, 0x11, 0x01, 0x00,                                      // model, sampling, 70000
      0xD4, 0xFE, 0xFF, 0xFF, 0x70, 0xFE, 0xFF, 0xFF,                          // -300, -400 (32-bit)
      0x50, 0x00, 0x14, 0x00, 0x23, 0x00, 0xFB, 0xFF, 0x5A, 0x00, 0x0A, 0x00,  // CH2..CH4 limits
      0x07, 0x00, 0xFD, 0xFF, 0x0F, 0x00, 0x80, 0xFF,                          // offsets x10
      0x00, 0x29, 0x7D, 0x7E, 0x04};
  Bytes sent(link.txBuffer.begin(), link.txBuffer.begin() + 86);
  Bytes withoutCheck = sent;
  // Byte 81 is the check byte. It is zeroed for the layout comparison and then checked against
  // frameCheckByte over the sent frame.
  withoutCheck[81] = 0;
  EXPECT_EQ(withoutCheck, expected);
  EXPECT_EQ(sent[81], frameCheckByte(sent));
}

TEST(AlderWriteRequest, ModelFiftyFourWritesHundredths) {
  struct Case {
    float offset;
    std::int16_t raw;
  };
  // Values such as 0.29 are held as 0.28999... and must not lose a hundredth, on either side of 0.
  const Case cases[] = {{0.5f, 50}, {0.29f, 29}, {-0.29f, -29}, {1.23f, 123}, {-2.57f, -257}, {0.0f, 0}};
  for (const Case& c : cases) {
    LinkState link;
    link.modelCode = 54;
    LoggerConfig config;
    config.channelOffset[2] = c.offset;
    alder::buildWriteRequest(link, config, std::tm{});
    // Channel 3's offset is the 16-bit little-endian pair at 77 and 78. With model 54 it holds
    // hundredths, rounded, so 0.29f gives 29 rather than the truncated 28.
    const auto raw = static_cast<std::int16_t>(link.txBuffer[77] | link.txBuffer[78] << 8);
    EXPECT_EQ(raw, c.raw) << c.offset;
    EXPECT_EQ(link.txBuffer[47], 54);
  }
}

TEST(AlderRealtime, ValuesByTypeModelAndLength) {
  // The 31-byte reply carries a leading 1, then one 32-bit and three 16-bit values in tenths.
  Bytes p31(11, 0);
  p31[0] = 1;
  putU32(p31, 1, 253);                              // 25.3
  putU16(p31, 5, 612);                              // 61.2
  putU16(p31, 7, static_cast<std::uint16_t>(-15));  // -1.5
  putU16(p31, 9, 800);                              // 80.0
  const Bytes r31 = test::replyFrame(kAddress, 0x68, p31);
  ASSERT_EQ(r31.size(), 31u);
  Bytes p37(17, 0);
  p37[0] = 1;
  // The 37-byte reply carries four 32-bit values in ten-thousandths: 12345 is 1.2345, and 1 is
  // 0.0001.
  putU32(p37, 1, 12345);
  putU32(p37, 5, static_cast<std::uint32_t>(-5000));
  putU32(p37, 9, 10000);
  putU32(p37, 13, 1);
  const Bytes r37 = test::replyFrame(kAddress, 0x68, p37);
  ASSERT_EQ(r37.size(), 37u);

  auto data = std::make_unique<LogDataSet>();
  // Dew points are computed from each humidity and temperature pair through the same LogDataSet
  // the decoder receives.
  const float dp1 = computeDewPoint(*data, 61.2f, 25.3f);
  const float dp2 = computeDewPoint(*data, 80.0f, -1.5f);
  struct Case {
    const char* name;
    int type, model;
    std::uint32_t channels;
    const Bytes* reply;
    SampleRow expected;
  };
  // Dew points follow each temperature and humidity pair: for model 6 with six channels, only
  // after the first pair with three channels, and for type 12 with the 31-byte reply.
  const Case cases[] = {
      {"type 1, model 4", 1, 4, 4, &r31, {25.3f, 61.2f, -1.5f, 80.0f, 0, 0, 0, 0}},
      {"model 6, six channels", 1, 6, 6, &r31, {25.3f, 61.2f, dp1, -1.5f, 80.0f, dp2, 0, 0}},
      {"model 6, three channels", 9, 6, 3, &r31, {25.3f, 61.2f, dp1, 0, 0, 0, 0, 0}},
      // Without the dew point option model 6 has channels T, H, T, H.
      {"model 6, four channels", 1, 6, 4, &r31, {25.3f, 61.2f, -1.5f, 80.0f, 0, 0, 0, 0}},
      {"type 12, 31 bytes", 12, 51, 4, &r31, {25.3f, 61.2f, dp1, -1.5f, 80.0f, dp2, 0, 0}},
      {"type 12, 37 bytes", 12, 54, 4, &r37, {1.2345f, -0.5f, 1.0f, 0.0001f, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // channelCount is the only input changed on the data set between cases.
    data->channelCount = c.channels;
    SampleRow row{};
    ASSERT_TRUE(alder::decodeRealtime(*c.reply, c.type, c.model, *data, row)) << c.name;
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(row[i], c.expected[i]) << c.name << " value " << i;
  }
  SampleRow row{};
  // Type 1 refuses the 37-byte reply, and type 12 refuses a 30-byte one.
  EXPECT_FALSE(alder::decodeRealtime(r37, 1, 4, *data, row));
  EXPECT_FALSE(alder::decodeRealtime(Bytes(r31.begin(), r31.end() - 1), 12, 51, *data, row));
}

}  // namespace
}  // namespace ardeno
