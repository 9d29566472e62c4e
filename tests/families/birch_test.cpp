/*
 * Unit-tests the Birch record code without a line: parsing hand-built configuration replies,
 * building write requests compared byte for byte with hex strings, decoding realtime replies per
 * model code, and the properties pane's offset formatting, visibility and validation. Reply builds
 * a zero-filled configuration payload addressed by frame offsets and wraps it with
 * test::replyFrame, so each test sets only the fields it checks. PaneFixture wires a config,
 * settings and link state into a CPropertiesPane_Birch and loads it before each case edits or
 * inspects items.
 */
#include <gtest/gtest.h>

#include <string>

#include "alder_frames.h"
#include "families/birch/birch_pane.h"
#include "families/birch/birch_records.h"
#include "link/frame_codec.h"

namespace ardeno {
namespace {

using test::Bytes;

// Reads two hex digits per byte; a trailing odd digit is ignored, and a pair that is not hex makes
// std::stoi throw.
Bytes fromHex(const std::string& hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// An empty 101- or 100-byte configuration reply of a model code, to be filled at frame offsets.
struct Reply {
  // The payload is 20 bytes shorter than the finished frame (101 gives an 81-byte payload); its
  // first byte is set to 1 and the model code goes at frame offset 40.
  Reply(std::size_t length, int model) : payload(length - 20, 0) {
    payload[0] = 1;
    payload[at(40)] = static_cast<std::uint8_t>(model);
  }
  // Maps a frame offset to a payload index, so frame offset 16 is payload index 1; offsets must be
  // at least 15.
  static std::size_t at(std::size_t frameOffset) { return frameOffset - 15; }
  void text(std::size_t offset, const std::string& t) {
    std::copy(t.begin(), t.end(), payload.begin() + at(offset));
  }
  // Negative values are passed on as their two's-complement bit pattern through the unsigned cast.
  void u32(std::size_t offset, std::int32_t v) {
    test::putU32(payload, at(offset), static_cast<std::uint32_t>(v));
  }
  void u16(std::size_t offset, std::int32_t v) {
    test::putU16(payload, at(offset), static_cast<std::uint16_t>(v));
  }
  Bytes frame() const { return test::replyFrame("BI00000064", 0x54, payload); }
  Bytes payload;
};

TEST(BirchRecords, FullRecordOfAStreamingModelShiftsItsFields) {
  // Model 70: a 6-character model text, the firmware at 47, the block at 53, the offsets at 91.
  Reply r(101, 70);
  r.text(16, "Clean room");
  r.text(41, "PM25-X");
  r.text(47, "V3.01");
  r.payload[Reply::at(53)] = 5;
  r.u32(54, 120);
  r.u32(58, 400);
  r.u32(62, 65000);
  r.payload[Reply::at(66)] = 3;
  r.u32(67, 355);    // high 1: 35
  r.u32(71, -105);   // low 1: -10 (toward zero)
  r.u16(75, 801);    // high 2: 80
  r.u16(77, 200);    // low 2: 20
  r.u16(79, 2500);   // high 3 in thousandths: 2
  r.u16(81, -1999);  // low 3: -1
  r.u16(83, 9000);
  r.u16(85, 0);
  r.u16(91, 15);  // /10
  r.u16(93, -5);  // /10; the later offsets would lie on the check byte and trailer
  const Bytes reply = r.frame();
  // 101 confirms the 20 framing bytes around the 81-byte payload.
  ASSERT_EQ(reply.size(), 101u);
  LinkState link;
  LoggerConfig c;
  // Parsing also copies the reply's model code into link.modelCode.
  ASSERT_TRUE(birch::parseConfiguration(reply, link, c));
  EXPECT_EQ(link.modelCode, 70);
  EXPECT_EQ(fieldText(c.identity.loggerName, 24), "Clean room");
  EXPECT_EQ(fieldText(c.modelText, 8), "PM25-X");
  EXPECT_EQ(fieldText(c.identity.firmwareText, 5), "V3.01");
  EXPECT_EQ(c.samplingInterval, 5);
  EXPECT_EQ(c.loggingInterval, 120u);
  EXPECT_EQ(c.storedLogs, 400);
  EXPECT_EQ(c.totalCapacity, 65000);
  EXPECT_EQ(c.manualLogs, 3);
  // Limits 1 and 2 are tenths cut toward zero (355 to 35, -105 to -10), limits 3 and 4 thousandths
  // (2500 to 2, -1999 to -1, 9000 to 9).
  EXPECT_EQ(c.highLimit, (std::array<std::int32_t, 4>{35, 80, 2, 9}));
  EXPECT_EQ(c.lowLimit, (std::array<std::int32_t, 4>{-10, 20, -1, 0}));
  EXPECT_FLOAT_EQ(c.channelOffset[0], 1.5f);
  EXPECT_FLOAT_EQ(c.channelOffset[1], -0.5f);
}

TEST(BirchRecords, OffsetScalesByModelCode) {
  struct Case {
    std::size_t length;
    int model;
    std::array<float, 4> expected;
  };
  // Raw offset words 15, -5, 250, 1234 in every case.
  const Case cases[] = {
      {101, 64, {1.5f, -0.5f, 25.0f, 123.4f}},   {101, 129, {1.5f, -0.5f, 25.0f, 123.4f}},
      {101, 65, {0.15f, -0.5f, 25.0f, 123.4f}},  {101, 66, {0.015f, -0.5f, 25.0f, 123.4f}},
      {101, 98, {7.0f, 7.0f, 7.0f, 7.0f}},       {100, 57, {1.5f, -0.5f, 25.0f, 123.4f}},
      {100, 128, {0.15f, -0.05f, 2.5f, 12.34f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Reply r(c.length, c.model);
    // The offset words start at frame offset 87 in a 100-byte reply and at 88 in a 101-byte one.
    const std::size_t first = c.length == 100 ? 87 : 88;
    const std::int32_t raw[4] = {15, -5, 250, 1234};
    for (std::size_t i = 0; i < 4; ++i) r.u16(first + 2 * i, raw[i]);
    LinkState link;
    LoggerConfig config;
    config.channelOffset.fill(7.0f);  // offsets a record does not carry stay as they were
    ASSERT_TRUE(birch::parseConfiguration(r.frame(), link, config));
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(config.channelOffset[i], c.expected[i]) << i;
  }
  LinkState link;
  LoggerConfig config;
  // A 99-byte reply, one short of the smaller layout, is rejected.
  EXPECT_FALSE(birch::parseConfiguration(Reply(99, 64).frame(), link, config));
}

// The raw word 1234 is shown as 123, yet the four bytes written at 53 must be the word as read
// rather than one rebuilt from 123.
TEST(BirchRecords, LimitOfModel64IsShownInWholeUnitsAndWrittenBackAsRead) {
  Reply r(101, 64);
  r.u32(68, 1234);
  LinkState link;
  LoggerConfig config;
  ASSERT_TRUE(birch::parseConfiguration(r.frame(), link, config));
  EXPECT_EQ(config.highLimit[0], 123);
  birch::buildWriteRequest(link, config, std::tm{});
  // The model 64 write request is 86 bytes long.
  EXPECT_EQ(link.txLength, 86u);
  EXPECT_EQ(test::Bytes(link.txBuffer.begin() + 53, link.txBuffer.begin() + 57),
            (Bytes{0xD2, 0x04, 0x00, 0x00}));
}

TEST(BirchRecords, WriteRequestsByteForByte) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 30;
  LoggerConfig config;
  const std::string name = "Lab CO2";
  std::copy(name.begin(), name.end(), config.identity.loggerName.begin());
  config.samplingInterval = 10;
  config.loggingInterval = 60;
  // The limit words as a record of each model keeps them: tenths, thousandths for channels 3 and 4
  // and the fifth pair of the streaming models.
  const std::array<std::int32_t, 10> tenths = {1230, -50, 800, 200, 30, 0, 90, -10, 0, 0};
  const std::array<std::int32_t, 10> streamed = {1230, -50, 800, 200, 3000, 0, 9000, -1000, 2000, 1000};
  // 0.05 in tenths is a half, rounded away from zero to 1.
  config.channelOffset = {1.5f, -0.5f, 0.2f, 0.05f, 0.0012f};
  const std::string head =
      "01167b28424930303030303036345501300509070320264c616220434f3200000000000000000000000000000000";
  const std::string limits = "ce040000ceffffff2003c8001e0000005a00f6ff";
  struct Case {
    int model;
    std::string frame;
  };
  // Models 64 and 66 share all but the first offset word and a few single bytes; model 60's frame
  // has no offset words after the limits, and model 70 writes its limit words from the streamed
  // list.
  const Case cases[] = {
      {64, head + "00400a3c000000" + limits + "0f00fbff0200010011297d7e04"},
      {66, head + "00420a3c000000" + limits + "dc05fbff02000100c5297d7e04"},
      {70, head + "00460a3c000000" + "ce04ceff2003c800b80b0000282318fcd007e803" +
               "0f00fbffc80032000c00cf297d7e04"},
      {60, head + "003c0a3c000000" + limits + "65297d7e04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Each model gets the ten limit words its record keeps: streaming models the streamed list,
    // the others tenths.
    config.alarmWords = birch::streamsItsMemory(c.model) ? streamed : tenths;
    LinkState link;
    const std::string address = "BI00000064";
    std::copy(address.begin(), address.end(), link.deviceAddress.begin());
    link.modelCode = static_cast<std::uint16_t>(c.model);
    // Only the first txLength bytes of the buffer form the request.
    birch::buildWriteRequest(link, config, t);
    EXPECT_EQ(
        Bytes(link.txBuffer.begin(), link.txBuffer.begin() + static_cast<std::ptrdiff_t>(link.txLength)),
        fromHex(c.frame));
  }
}

// With each u32 divided by 10000, models 64 and 129 read 420, 25 and 12.3456; model 70 takes the
// low half of the third word, 123456 - 65536 = 57920, as a whole number.
TEST(BirchRecords, RealtimeLayoutsByModelCode) {
  Bytes p(17, 0);
  p[0] = 1;
  // 16..19 = 4200000, 20..23 = 0x0003_D090 (u16 at 20: 53392, at 22: 3), 24..27 = 123456.
  test::putU32(p, 1, 4200000);
  test::putU32(p, 5, 250000);
  test::putU32(p, 9, 123456);
  const Bytes reply = test::replyFrame("BI00000064", 0x68, p);
  ASSERT_EQ(reply.size(), 37u);
  struct Case {
    int model;
    SampleRow expected;
  };
  const Case cases[] = {
      {64, {420.0f, 25.0f, 12.3456f, 0, 0, 0, 0, 0}},   {129, {420.0f, 25.0f, 12.3456f, 0, 0, 0, 0, 0}},
      {70, {53.392f, 0.003f, 57920.0f, 0, 0, 0, 0, 0}}, {71, {53.392f, 569.6f, 6.4f, 0, 0, 0, 0, 0}},
      {72, {0.003f, 569.6f, 6.4f, 0, 0, 0, 0, 0}},      {57, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SampleRow row;
    // Prefilled with 99 so any slot the decoder leaves untouched shows up; model 57 must zero all
    // eight.
    row.fill(99.0f);
    ASSERT_TRUE(birch::decodeRealtime(reply, c.model, row));
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(row[i], c.expected[i]) << i;
  }
  SampleRow row{};
  // A reply one byte short of 37 is rejected.
  EXPECT_FALSE(birch::decodeRealtime(std::span(reply).first(36), 64, row));
}

// The pane loads after the config is filled, so its items show these intervals and offsets.
struct PaneFixture {
  explicit PaneFixture(int model, unsigned channels = 4) {
    link.modelCode = static_cast<std::uint16_t>(model);
    link.connected = true;
    config.identity.channelCount = channels;
    config.samplingInterval = 10;
    config.loggingInterval = 60;
    config.channelOffset = {1.25f, -0.5f, 0.125f, 2.0f};
    pane.load(false);
    pane.load(true);
  }
  LinkState link;
  LoggerConfig config;
  AppSettings settings;
  // Declared after config, settings and link so those members are built before the pane that
  // refers to them.
  CPropertiesPane_Birch pane{config, settings, link};
};

TEST(BirchPane, OffsetFormatsAndVisibility) {
  struct Case {
    int model;
    unsigned channels;
    std::array<const char*, 4> shown;  // nullptr: hidden
  };
  // Offsets past the channel count are hidden. Formats follow the model: 1.25 shows as "1.2" on
  // 57, "1.25" on 65 and 128, "1.250" on 66, "  1" on 64 and 129, and blank on 70.
  const Case cases[] = {
      {57, 4, {"1.2", "-0.5", "0.1", "2.0"}},
      {64, 3, {"  1", "-0.5", "0.1", nullptr}},
      {65, 1, {"1.25", nullptr, nullptr, nullptr}},
      {66, 2, {"1.250", "-0.5", nullptr, nullptr}},
      {128, 4, {"1.25", "-0.50", "0.12", "2.00"}},
      {129, 4, {"  1", " -0", "0.1", "2.0"}},
      {70, 3, {"", "", "", nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    PaneFixture f(c.model, c.channels);
    for (int i = 0; i < 4; ++i) {
      const PaneItem* item = f.pane.findItem(birch_item::kOffset[i]);
      EXPECT_EQ(item->hidden, c.shown[i] == nullptr) << i;
      if (c.shown[i] != nullptr) {
        EXPECT_EQ(item->value, c.shown[i]) << i;
      }
    }
  }
  PaneFixture f(72);
  f.settings.showOffset = 0;
  f.pane.load(true);
  // With showOffset 0 the whole offset category is hidden once the pane reloads.
  EXPECT_TRUE(f.pane.findCategory("E.Offset")->hidden);
  // On model 72 the item at index 2 edits channelOffset[3] and leaves channelOffset[2] at 0.125.
  f.pane.valueChanged(birch_item::kOffset[2], "0.75");
  EXPECT_FLOAT_EQ(f.config.channelOffset[3], 0.75f);
  EXPECT_FLOAT_EQ(f.config.channelOffset[2], 0.125f);
  // Model 64 keeps that offset in tenths: a typed 0.75 is the nearest tenth, 0.8.
  PaneFixture other(64);
  other.pane.valueChanged(birch_item::kOffset[2], "0.75");
  EXPECT_FLOAT_EQ(other.config.channelOffset[2], 0.8f);
}

// validate returns nothing when the configuration passes; failures are numbered in the order found
// and joined after the heading with \r\n.
TEST(BirchPane, ValidationCollectsEveryFailure) {
  const std::string invalid = "Configuration is invalid.";
  struct Case {
    const char* sampling;
    const char* logging;
    std::string expected;
  };
  const Case cases[] = {
      {"0", "1",
       invalid + "\r\n1. Sampling interval is invalid, and it must be between 1 and 240.\r\n2. Log interval "
                 "must be between 2 and 86400."},
      {"100", "1",
       invalid + "\r\n1. Log interval must be more than Sampling interval.\r\n2. Log interval must be "
                 "between 2 and 86400."},
      {"10", "10", invalid + "\r\n1. Log interval must be more than Sampling interval."},
      {"300", "60", ""},  // kept as 44 by the logger
      {"10", "86401", invalid + "\r\n1. Log interval must be between 2 and 86400."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sampling) + "/" + c.logging);
    PaneFixture f(64);
    f.pane.valueChanged(birch_item::kSampling, c.sampling);
    f.pane.valueChanged(birch_item::kLogging, c.logging);
    EXPECT_EQ(f.pane.validate().value_or(""), c.expected);
  }
}

}  // namespace
}  // namespace ardeno
