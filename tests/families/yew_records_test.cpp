/*
 * Tests the Yew record layer. It covers building the configuration write byte for byte for every
 * write variant, and parsing the configuration reply's head and its per-variant channel block. It
 * also covers converting wide names between UTF-16LE and GBK, validating write entries with
 * numbered messages, counting the wide units of a name, and decoding realtime replies by their
 * length. Local helpers turn hex text into bytes and take the sent part of the link's transmit
 * buffer. They also place fields in a configuration payload by their frame offsets, so each
 * expectation reads in frame positions.
 */
#include "families/yew/yew_records.h"

#include <gtest/gtest.h>

#include <sstream>

#include "families/yew/yew_name.h"
#include "logdata/derived.h"
#include "stream_frames.h"

namespace ardeno {
namespace {

using test::Bytes;

// Reads whitespace-separated hex tokens, so "2C 01" gives {0x2C, 0x01}. stoul throws on a token
// that is not hex, and the cast keeps only the low byte of a larger value.
Bytes hexBytes(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

// Only the first txLength bytes of txBuffer count as the request that was sent.
Bytes sent(const LinkState& link) {
  return Bytes(link.txBuffer.begin(), link.txBuffer.begin() + static_cast<std::ptrdiff_t>(link.txLength));
}

// "冷库一号" ("cold store one") in GBK.
const std::string kChineseGbk = "\xC0\xE4\xBF\xE2\xD2\xBB\xBA\xC5";

// Sets every field the write can carry, with four limits and eight distinct offsets, so each
// variant's expected bytes show which channels it keeps and which it drops.
LoggerConfig writtenConfig(int model, unsigned channels) {
  LoggerConfig c;
  std::string name = "Room 12";
  std::copy(name.begin(), name.end(), c.identity.loggerName.begin());
  c.identity.modelCode = static_cast<std::uint16_t>(model);
  c.identity.channelCount = channels;
  c.samplingInterval = 10;
  c.loggingInterval = 300;
  c.downMode = 1;
  c.startDelay = 0;
  c.stopWhenFull = 1;
  c.delayTime = 3600;
  c.alarmOn = 1;
  c.lcdOff = 0;
  c.powerSave = 1;
  c.highLimit = {300, 800, 350, 900};
  c.lowLimit = {-100, 200, -50, 100};
  c.channelOffset = {0.5f, -0.3f, 1.2f, 0.0f, 1.5f, 0.0f, -0.1f, 2.3f};
  c.extraSetting = 7;
  c.hasExtraSetting = true;
  return c;
}

// Head of every write: address YW00000007, 0x55 0x01, the clock 2026-03-05 14:07:09 in BCD.
const std::string kHead = "01 16 7B 28 59 57 30 30 30 30 30 30 30 37 55 01 09 07 14 05 03 20 26 ";
// The 8-bit name field is 24 bytes, zero-padded after the name set in writtenConfig.
const std::string kName = "52 6F 6F 6D 20 31 32 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ";
// After the model code: sampling 10, logging 300, down mode 1, no delay, stop when full, delay
// 3600, alarm on, LCD on, power save.
const std::string kSettings = "0A 2C 01 00 00 01 00 01 10 0E 00 00 01 00 01 ";

// writeVariant picks the variant from the model and channel count. Every case shares the head and
// name, and the channel block's length differs, which moves the check byte that follows it.
TEST(YewRecords, WriteRequestOfEveryVariantByteForByte) {
  struct Case {
    const char* name;
    int model;
    unsigned channels;
    std::string tail;  // model code, settings, channel block, check byte and trailer
  };
  const Case cases[] = {
      {"A (model 69)", 69, 4,
       "45 " + kSettings +
           "2C 01 00 00 9C FF FF FF 20 03 C8 00 05 00 FD FF 5E 01 CE FF 84 03 64 00 0C 00 00 00 04 29 7D 7E "
           "04"},
      {"B (model 48)", 48, 3,
       "30 " + kSettings + "2C 01 9C FF 20 03 C8 00 5E 01 CE FF 05 FD 0C 00 6D 29 7D 7E 04"},
      {"C (model 66)", 66, 3,
       "42 " + kSettings +
           "2C 01 00 00 9C FF FF FF 20 03 C8 00 5E 01 CE FF 05 00 FD FF 0C 00 E0 29 7D 7E 04"},
      {"D (model 8)", 8, 3,
       "08 " + kSettings + "2C 01 00 00 9C FF FF FF 20 03 C8 00 5E 01 CE FF A1 29 7D 7E 04"},
      {"E (model 1)", 1, 3,
       "01 " + kSettings + "2C 01 00 00 9C FF FF FF 20 03 C8 00 05 00 FD FF C1 29 7D 7E 04"},
      {"E with the extra word (model 76)", 76, 2,
       "4C " + kSettings + "2C 01 00 00 9C FF FF FF 20 03 C8 00 05 00 FD FF 07 00 8B 29 7D 7E 04"},
      {"F (model 97)", 97, 8,
       "61 " + kSettings +
           "2C 01 00 00 9C FF FF FF 20 03 C8 00 05 00 FD FF 0C 00 00 00 0F 00 00 00 FF FF 17 00 B5 29 7D 7E "
           "04"},
  };
  std::tm now{};
  // tm_year counts from 1900 and tm_mon from zero. These fields feed the BCD clock in the head.
  now.tm_year = 126, now.tm_mon = 2, now.tm_mday = 5, now.tm_hour = 14, now.tm_min = 7, now.tm_sec = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkState link;
    // copy_n copies the ten address characters without a terminator.
    std::copy_n("YW00000007", 10, link.deviceAddress.begin());
    const LoggerConfig config = writtenConfig(c.model, c.channels);
    yew::buildWriteRequest(link, config, yew::writeVariant(c.model, c.channels), false, now);
    EXPECT_EQ(sent(link), hexBytes(kHead + kName + c.tail));
  }
  // Model 74 keeps its name as UTF-16LE: the GBK name goes out as 冷库一号 in UTF-16LE.
  LinkState link;
  std::copy_n("YW00000007", 10, link.deviceAddress.begin());
  LoggerConfig config = writtenConfig(74, 2);
  // The field is cleared first, so after the eight GBK bytes the rest of the name is zero.
  config.identity.loggerName.fill('\0');
  std::copy(kChineseGbk.begin(), kChineseGbk.end(), config.identity.loggerName.begin());
  // hasWideName(74) makes the builder convert the GBK name into UTF-16LE. The rest of the request
  // matches the 8-bit case for the same variant.
  yew::buildWriteRequest(link, config, yew::writeVariant(74, 2), yew::hasWideName(74), now);
  EXPECT_EQ(sent(link),
            hexBytes(kHead + "B7 51 93 5E 00 4E F7 53 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 4A " +
                     kSettings + "2C 01 00 00 9C FF FF FF 20 03 C8 00 05 00 FD FF 57 29 7D 7E 04"));
}

// A configuration reply of `length` bytes: serial YW00000007, the head fields at their offsets
// and the given channel block bytes from 77, cut where the check byte begins.
Bytes configurationReply(std::size_t length, int model, const Bytes& name, const Bytes& block) {
  // The payload is length - 20 bytes, and the frame from replyFrame makes up the rest. Frame
  // offset N lands at payload index N - 15, and put drops bytes past the payload's end. For length
  // 98 the payload is 78 bytes and covers frame offsets 15 to 92, so a block put at 77 keeps 16
  // bytes.
  Bytes p(length - 20, 0);
  auto put = [&p](std::size_t offset, const Bytes& bytes) {
    for (std::size_t i = 0; i < bytes.size() && offset - 15 + i < p.size(); ++i)
      p[offset - 15 + i] = bytes[i];
  };
  p[0] = 1;
  put(16, name);
  put(40, {static_cast<std::uint8_t>(model)});
  put(41, {'T', 'H', '-', '7', 'Y', 'W'});
  put(47, {'V', '2', '.', '1', '0'});
  put(52, {3, 1, 15});                   // work state Stop, battery low, sampling 15 s
  put(55, test::le32(600));              // logging
  put(59, {1, 1, 0});                    // down mode, start delay, FIFO
  put(62, test::le32(1800));             // delay time
  put(66, test::le32(1234));             // stored logs
  // The test expects totalCapacity 16000 from this, so the 11 extra bytes must be dropped when the
  // byte count is divided by 12.
  put(70, test::le32(12 * 16000 + 11));  // capacity in bytes
  put(74, {0, 1, 1});                    // alarm off, LCD off, power save
  put(77, block);
  return test::replyFrame("YW00000007", 0x54, p);
}

// Encodes each (value, width) pair little-endian. A width of 4 is written as 32 bits and any other
// width as 16 bits, and only width bytes are kept.
Bytes block(std::initializer_list<std::pair<std::int32_t, int>> fields) {
  Bytes b;
  for (const auto& [value, width] : fields) {
    const Bytes v = width == 4 ? test::le32(value) : test::le16(static_cast<std::int16_t>(value));
    b.insert(b.end(), v.begin(), v.begin() + width);
  }
  return b;
}

TEST(YewRecords, ConfigurationHeadAndTheNameByModel) {
  const Bytes eBlock = block({{300, 4}, {-100, 4}, {800, 2}, {200, 2}, {5, 2}, {-3, 2}});
  LoggerConfig c;
  c.highLimit[2] = 55;  // block E has no third channel: it is cleared
  // state starts at 2 so that the parse visibly overwrites it with the reply's work state.
  std::uint8_t state = 2;
  const Bytes name(std::begin("Room 12"), std::end("Room 12") - 1);
  // The third argument is the model held before the reply. It is the one the name decoding
  // follows.
  ASSERT_TRUE(yew::parseConfiguration(configurationReply(98, 1, name, eBlock), 1, c, state));
  EXPECT_EQ(std::string(c.identity.serialNumber.data()), "YW00000007");
  EXPECT_EQ(std::string(c.identity.loggerName.data()), "Room 12");
  EXPECT_FALSE(c.wideName);
  EXPECT_EQ(c.identity.modelCode, 1);
  EXPECT_EQ(std::string(c.modelText.data(), 6), "TH-7YW");
  EXPECT_EQ(std::string(c.identity.firmwareText.data(), 5), "V2.10");
  EXPECT_EQ(state, 3);
  EXPECT_EQ(c.batteryLow, 1);
  EXPECT_EQ(c.samplingInterval, 15);
  EXPECT_EQ(c.loggingInterval, 600u);
  EXPECT_EQ(c.downMode, 1);
  EXPECT_EQ(c.startDelay, 1);
  EXPECT_EQ(c.stopWhenFull, 0);
  EXPECT_EQ(c.delayTime, 1800);
  EXPECT_EQ(c.storedLogs, 1234);
  EXPECT_EQ(c.totalCapacity, 16000);
  EXPECT_EQ(c.alarmOn, 0);
  EXPECT_EQ(c.lcdOff, 1);
  EXPECT_EQ(c.powerSave, 1);
  // Block E carries two channels. The parse zeroes CH3 and CH4 rather than leaving the 55 put
  // there before.
  EXPECT_EQ(c.highLimit, (std::array<std::int32_t, 4>{300, 800, 0, 0}));
  EXPECT_EQ(c.lowLimit, (std::array<std::int32_t, 4>{-100, 200, 0, 0}));
  EXPECT_FLOAT_EQ(c.channelOffset[0], 0.5f);
  EXPECT_FLOAT_EQ(c.channelOffset[1], -0.3f);

  // The same bytes are UTF-16LE for model 74 (the model held before the reply) and 8-bit text for
  // model 76.
  const Bytes wide = {0xB7, 0x51, 0x93, 0x5E, 0x00, 0x4E, 0xF7, 0x53};
  const Bytes reply = configurationReply(98, 74, wide, eBlock);
  // Model 74 reads the name as UTF-16LE and stores it converted to GBK, setting wideName.
  ASSERT_TRUE(yew::parseConfiguration(reply, 74, c, state));
  EXPECT_TRUE(c.wideName);
  EXPECT_EQ(std::string(c.identity.loggerName.data()), kChineseGbk);
  ASSERT_TRUE(yew::parseConfiguration(reply, 76, c, state));
  EXPECT_FALSE(c.wideName);
  EXPECT_EQ(std::string(c.identity.loggerName.data()), "\xB7Q\x93^");  // up to the first zero byte

  // Lengths 97, 99, 105 and 21 are all refused. modelCode staying 0 shows that a refused reply
  // writes nothing into the configuration.
  for (std::size_t length : {97u, 99u, 105u, 21u}) {
    LoggerConfig untouched;
    EXPECT_FALSE(yew::parseConfiguration(configurationReply(length, 1, name, eBlock), 1, untouched, state));
    EXPECT_EQ(untouched.identity.modelCode, 0);
  }
}

TEST(YewRecords, ChannelBlockOfEveryVariant) {
  struct Case {
    const char* name;
    std::size_t length;
    int model;
    unsigned channels;
    Bytes block;
    std::array<std::int32_t, 4> high;
    std::array<std::int32_t, 4> low;
    std::array<float, 8> offset;
    std::int16_t extra;
  };
  // Every limit, offset and the extra word start at 9, so any field a variant's parse does not
  // write shows as 9.
  const std::array<float, 8> kept = {9, 9, 9, 9, 9, 9, 9, 9};
  const Case cases[] = {
      // Block A reaches 104: in a 104-byte reply its last three fields lie on the check byte and
      // trailer, so they keep their values.
      {"A",
       104,
       69,
       4,
       block({{300, 4}, {-100, 4}, {800, 2}, {200, 2}, {5, 2}, {-3, 2}, {350, 2}, {-50, 2}, {900, 2}}),
       {300, 800, 350, 900},
       {-100, 200, -50, 9},
       {0.5f, -0.3f, 9, 9, 9, 9, 9, 9},
       9},
      {"B",
       98,
       48,
       3,
       Bytes{0x2C, 0x01, 0x9C, 0xFF, 0x20, 0x03, 0xC8, 0x00, 0x5E, 0x01, 0xCE, 0xFF, 0x05, 0xFD, 0x0C},
       {300, 800, 350, 9},
       {-100, 200, -50, 9},
       {0.5f, 25.3f, 1.2f, 9, 9, 9, 9, 9},
       9},
      {"C",
       104,
       66,
       3,
       block({{300, 4}, {-100, 4}, {800, 2}, {200, 2}, {350, 2}, {-50, 2}, {5, 2}, {-3, 2}, {12, 2}}),
       {300, 800, 350, 9},
       {-100, 200, -50, 9},
       {0.5f, -0.3f, 1.2f, 9, 9, 9, 9, 9},
       9},
      {"D",
       98,
       8,
       3,
       block({{300, 4}, {-100, 4}, {800, 2}, {200, 2}, {350, 2}, {-50, 2}}),
       {300, 800, 350, 9},
       {-100, 200, -50, 9},
       kept,
       9},
      {"E with the extra word",
       100,
       76,
       2,
       block({{300, 4}, {-100, 4}, {800, 2}, {200, 2}, {5, 2}, {-3, 2}, {-7, 2}}),
       {300, 800, 0, 9},
       {-100, 200, 0, 9},
       {0.5f, -0.3f, 0, 9, 9, 9, 9, 9},
       -7},
      // In a 98-byte reply the extra word would be the check byte and a trailer byte.
      {"E of model 76 without room for the extra word",
       98,
       76,
       2,
       block({{300, 4}, {-100, 4}, {800, 2}, {200, 2}, {5, 2}, {-3, 2}}),
       {300, 800, 0, 9},
       {-100, 200, 0, 9},
       {0.5f, -0.3f, 0, 9, 9, 9, 9, 9},
       9},
      {"F",
       110,
       97,
       8,
       block({{300, 4},
              {-100, 4},
              {800, 2},
              {200, 2},
              {5, 2},
              {-3, 2},
              {12, 2},
              {0, 2},
              {15, 2},
              {0, 2},
              {-1, 2},
              {23, 2}}),
       {300, 800, 9, 9},
       {-100, 200, 9, 9},
       {0.5f, -0.3f, 1.2f, 0, 1.5f, 0, -0.1f, 2.3f},
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoggerConfig config;
    // channelCount is set from the case before parsing, as it would be from a previous read.
    config.identity.channelCount = c.channels;
    config.highLimit.fill(9);
    config.lowLimit.fill(9);
    config.channelOffset = kept;
    config.extraSetting = 9;
    std::uint8_t state = 0;
    ASSERT_TRUE(
        yew::parseConfiguration(configurationReply(c.length, c.model, {}, c.block), c.model, config, state));
    EXPECT_EQ(config.highLimit, c.high);
    EXPECT_EQ(config.lowLimit, c.low);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(config.channelOffset[i], c.offset[i]) << i;
    EXPECT_EQ(config.extraSetting, c.extra);
  }
}

TEST(YewRecords, WideNamesBetweenUtf16AndGbk) {
  // The wide name is five UTF-16LE units: four Chinese characters and 'A'.
  const Bytes wide = {0xB7, 0x51, 0x93, 0x5E, 0x00, 0x4E, 0xF7, 0x53, 'A', 0};
  EXPECT_EQ(yew::wideNameToGbk(wide), kChineseGbk + "A");
  const auto field = yew::gbkToWideName(kChineseGbk + "A");
  // Only the first ten bytes of the returned field are compared, matching the wide buffer's
  // length.
  EXPECT_TRUE(std::equal(wide.begin(), wide.end(), field.begin()));
  // Twelve units at most: a thirteenth character is left off whole.
  const auto full = yew::gbkToWideName("ABCDEFGHIJKLM");
  EXPECT_EQ(yew::wideNameToGbk(full), "ABCDEFGHIJKL");
  // A character GBK cannot hold (U+1F600, a surrogate pair) becomes '?'.
  EXPECT_EQ(yew::wideNameToGbk(Bytes{'O', 0, 0x3D, 0xD8, 0x00, 0xDE, 'K', 0}), "O?K");
}

// validateWrite takes sampling, logging, delay and wide name units. It numbers each failed rule in
// this order: sampling range, logging more than sampling, logging range, delay range and name
// length. An accepted entry gives nullopt, which value_or turns into "".
TEST(YewRecords, TheRulesOfAWriteNumberTheirFailures) {
  struct Case {
    long long sampling;
    long long logging;
    long long delay;
    std::size_t wideNameUnits;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {0, 1, 50000, 0,
       "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."
       "\r\n2. Log interval must be between 2 and 86400.\r\n3. Delay time must be between 0 and 43200."},
      {100, 1, 0, 0,
       "Configuration is invalid.\r\n1. Log interval must be more than Sampling interval."
       "\r\n2. Log interval must be between 2 and 86400."},
      {10, 10, 0, 0, "Configuration is invalid.\r\n1. Log interval must be more than Sampling interval."},
      // Typed values are checked before they meet the logger's 8-bit field (300 would go out as 44).
      {300, 600, 0, 0,
       "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."},
      {256, 600, 0, 0,
       "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."},
      {1, 2, 43200, 0, ""},
      {240, 86400, -1, 0, "Configuration is invalid.\r\n1. Delay time must be between 0 and 43200."},
      {10, 60, 0, 12, ""},
      {10, 60, 0, 13,
       "Configuration is invalid.\r\n1. Name is too long, and it must be at most 12 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sampling);
    EXPECT_EQ(yew::validateWrite({c.sampling, c.logging, c.delay, c.wideNameUnits}).value_or(""), c.message);
  }
  LoggerConfig read;
  read.samplingInterval = 240;
  read.loggingInterval = 86400;
  // entriesOf builds the entries from a read configuration, and values at the upper limits of both
  // intervals pass.
  EXPECT_EQ(yew::validateWrite(yew::entriesOf(read)), std::nullopt);
}

TEST(YewRecords, AWideNameNeedsOneUnitPerCharacter) {
  // An ASCII byte counts as one unit, and so does each two-byte GBK character.
  EXPECT_EQ(yew::wideNameUnits(""), 0u);
  EXPECT_EQ(yew::wideNameUnits("Cold room"), 9u);
  EXPECT_EQ(yew::wideNameUnits("\xC0\xE4\xBF\xE2"), 2u);  // "冷库" in GBK
  // 1 + 1 + 11 = 13 units, one more than a wide name may hold.
  EXPECT_EQ(yew::wideNameUnits("A\xC0\xE4" + std::string(11, 'b')), 13u);
}

// The reply's payload length selects the layout: 9, 13 or 17 bytes, in frames of 29, 33 and 37
// bytes. Values come in tenths, so -105 gives -10.5 and 450 gives 45.0.
TEST(YewRecords, RealtimeRepliesByLength) {
  LogDataSet data;
  data.channelCount = 3;
  // A channelKind of 7 makes the third value the dew point computed from the humidity and
  // temperature values rather than the reply's field.
  data.channelKind = {0, 1, 7};
  Bytes p(9, 0);
  test::putU32(p, 1, static_cast<std::uint32_t>(-105));  // offset 16
  test::putU16(p, 5, 450);                               // 20
  test::putU16(p, 7, 999);                               // 22, replaced by the dew point
  const auto r29 = yew::realtimeValues(test::replyFrame("YW00000007", 0x68, p), data);
  ASSERT_TRUE(r29.has_value());
  EXPECT_FLOAT_EQ((*r29)[0], -10.5f);
  EXPECT_FLOAT_EQ((*r29)[1], 45.0f);
  EXPECT_FLOAT_EQ((*r29)[2], computeDewPoint(data, 45.0f, -10.5f));
  data.channelKind[2] = 0;
  // With the third kind set to 0, the raw 999 is read and shows as 99.9.
  EXPECT_FLOAT_EQ((*yew::realtimeValues(test::replyFrame("YW00000007", 0x68, p), data))[2], 99.9f);

  // channelKind[2] is still 0, so the third value of this reply is read from its 16-bit field. -20
  // gives -2.0 and 7 gives 0.7.
  Bytes p33(13, 0);
  test::putU32(p33, 1, 215);
  test::putU16(p33, 5, 553);
  test::putU16(p33, 9, static_cast<std::uint16_t>(-20));  // 24
  test::putU16(p33, 11, 7);                               // 26
  const auto r33 = *yew::realtimeValues(test::replyFrame("YW00000007", 0x68, p33), data);
  EXPECT_EQ((std::vector<float>{r33[0], r33[1], r33[2], r33[3]}),
            (std::vector<float>{21.5f, 55.3f, -2.0f, 0.7f}));

  // The 37-byte layout holds the last two values in 32 bits. 513012340 gives 51301234.0 and -8
  // gives -0.8.
  Bytes p37(17, 0);
  test::putU32(p37, 1, 215);
  test::putU16(p37, 5, 553);
  test::putU32(p37, 9, 513012340);                        // 24
  test::putU32(p37, 13, static_cast<std::uint32_t>(-8));  // 28
  const auto r37 = *yew::realtimeValues(test::replyFrame("YW00000007", 0x68, p37), data);
  EXPECT_FLOAT_EQ(r37[2], 51301234.0f);
  EXPECT_FLOAT_EQ(r37[3], -0.8f);

  // Payloads of 10 and 11 bytes are refused too, even though they lie between accepted lengths.
  for (std::size_t payload : {8u, 10u, 14u, 11u})
    EXPECT_FALSE(
        yew::realtimeValues(test::replyFrame("YW00000007", 0x68, Bytes(payload, 0)), data).has_value());
}

}  // namespace
}  // namespace ardeno
