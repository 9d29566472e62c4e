/*
 * Checks the Spruce-T8 record layer and properties pane without a link. It covers parsing
 * configuration replies of 121, 217 and 218 bytes, building write requests byte for byte, decoding
 * realtime readings, and the pane's validation and item visibility per model code. Replies are
 * assembled by hand with the test helpers and replyFrame, so each field sits at a known frame
 * offset. PaneFixture gives every pane test a connected link with a model code, stock intervals
 * and one-letter channel names, loaded with load(false) then load(true).
 */
#include <gtest/gtest.h>

#include <string>

#include "alder_frames.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "families/spruce_t8/spruce_t8_records.h"
#include "link/frame_codec.h"

namespace ardeno {
namespace {

using test::Bytes;

// Reads two hex digits per byte; a trailing odd digit is ignored because the loop requires i + 1 <
// size.
Bytes fromHex(const std::string& hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// A configuration reply of `length` bytes with the fields of its layout; the offsets of channels
// 1..8 are 0.5, -0.3, ..., and the names "T1".."T8".
Bytes configurationReply(std::size_t length, int model, std::uint8_t unit) {
  // Payload index 0 is frame offset 15, so at() converts the frame offsets the layout is written
  // in; the payload is sized so the finished frame is `length` bytes.
  Bytes p(length - 20, 0);
  auto at = [](std::size_t frameOffset) { return frameOffset - 15; };
  // Status byte of the reply.
  p[0] = 1;
  const std::string name = "Kiln line";
  std::copy(name.begin(), name.end(), p.begin() + at(16));
  p[at(40)] = static_cast<std::uint8_t>(model);
  const std::string modelText = "TC-08   ";
  std::copy(modelText.begin(), modelText.end(), p.begin() + at(41));
  const std::string firmware = "V1.07";
  std::copy(firmware.begin(), firmware.end(), p.begin() + at(49));
  // The 218-byte layout inserts a unit byte at frame offset 54 and shifts every later field by
  // one: sampling at 55, logging at 56, stored logs at 60, capacity at 64, offsets at 69 and names
  // from 85.
  const std::size_t shift = length == 218 ? 1 : 0;
  if (length == 218) p[at(54)] = unit;
  p[at(54 + shift)] = 10;
  test::putU32(p, at(55 + shift), 60);
  test::putU32(p, at(59 + shift), 1234);
  test::putU32(p, at(63 + shift), 500000);
  // The 121-byte layout puts the offsets at frame offset 100 and carries no names; the longer
  // layouts put the offsets right after the capacity.
  const std::size_t offsets = length == 121 ? 100 : 68 + shift;
  // Raw offsets are tenths: 5 becomes 0.5, -25 becomes -2.5, 1000 becomes 100.
  const std::int16_t raw[8] = {5, -3, 0, 12, 0, 0, -25, 1000};
  for (std::size_t i = 0; i < 8; ++i)
    test::putU16(p, at(offsets + 2 * i), static_cast<std::uint16_t>(raw[i]));
  if (length != 121)
    for (std::size_t i = 0; i < 8; ++i) {
      // Names are 16-byte fields; only the first two bytes are set, giving "T1".."T8" padded with
      // zeros.
      p[at(84 + shift + 16 * i)] = 'T';
      p[at(85 + shift + 16 * i)] = static_cast<std::uint8_t>('1' + i);
    }
  return test::replyFrame("SP00000080", 0x54, p);
}

TEST(SpruceT8Records, ConfigurationOfEachLength) {
  struct Case {
    std::size_t length;
    int model;
    std::uint8_t unit;
    bool named;
    int kind;  // of every channel after the reply; -1: left as identification set it
  };
  const Case cases[] = {
      {121, 50, 0, false, -1}, {217, 80, 0, true, -1}, {218, 81, 0, true, 5}, {218, 81, 1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    LinkState link;
    LoggerConfig config;
    // Kind 7 and a stale third name show which fields the parser overwrites. Names are always
    // replaced, and emptied for the unnamed 121-byte reply, while kinds change only for 218 bytes.
    config.identity.channelKind.fill(7);
    config.identity.channelName[2] = "left over";
    ASSERT_TRUE(spruce_t8::parseConfiguration(configurationReply(c.length, c.model, c.unit), link, config));
    EXPECT_EQ(link.modelCode, c.model);
    EXPECT_EQ(fieldText(config.identity.serialNumber, 10), "SP00000080");
    EXPECT_EQ(fieldText(config.identity.loggerName, 24), "Kiln line");
    EXPECT_EQ(fieldText(config.modelText, 8), "TC-08   ");
    EXPECT_EQ(fieldText(config.identity.firmwareText, 5), "V1.07");
    EXPECT_EQ(config.samplingInterval, 10);
    EXPECT_EQ(config.loggingInterval, 60u);
    EXPECT_EQ(config.storedLogs, 1234);
    EXPECT_EQ(config.totalCapacity, 500000);
    const float offsets[8] = {0.5f, -0.3f, 0.0f, 1.2f, 0.0f, 0.0f, -2.5f, 100.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(config.channelOffset[i], offsets[i]) << i;
    EXPECT_EQ(config.identity.channelName[0], c.named ? "T1" : "");
    EXPECT_EQ(config.identity.channelName[7], c.named ? "T8" : "");
    EXPECT_EQ(config.identity.channelName[2], c.named ? "T3" : "");
    // For 218 bytes a unit of 0 sets kind 5 on every channel and a unit of 1 sets kind 0; the
    // shorter layouts leave the 7 in place.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(config.identity.channelKind[i], c.kind < 0 ? 7 : c.kind) << i;
  }
  LinkState link;
  LoggerConfig config;
  Bytes shortReply = configurationReply(121, 50, 0);
  // One byte short of the 121-byte layout must be refused without touching the link's model code.
  shortReply.pop_back();
  EXPECT_FALSE(spruce_t8::parseConfiguration(shortReply, link, config));
  EXPECT_EQ(link.modelCode, 0);
}

TEST(SpruceT8Records, WriteRequestsByteForByte) {
  // 2026-03-07 09:05:30; offsets 0.5, -0.3, 0, 1.2, 0, 0, -2.5, 100; names of 6 to 16 bytes.
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 126 and 2 are 2026 and March.
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 30;
  LoggerConfig config;
  const std::string name = "Kiln line";
  std::copy(name.begin(), name.end(), config.identity.loggerName.begin());
  config.samplingInterval = 10;
  config.loggingInterval = 60;
  config.temperatureUnit = 0;
  config.channelOffset = {0.5f, -0.3f, 0.0f, 1.2f, 0.0f, 0.0f, -2.5f, 100.0f};
  // The eighth name is exactly 16 bytes long, the most a name field holds.
  config.identity.channelName = {"Oven 1", "Oven 2", "Oven 3", "Oven 4",
                                 "Belt",   "Cooler", "Intake", "Exhaust 16 bytes"};
  const std::string names =
      "4f76656e2031000000000000000000004f76656e2032000000000000000000004f76656e2033000000000000000000004f7665"
      "6e"
      "20340000000000000000000042656c74000000000000000000000000436f6f6c657200000000000000000000496e74616b6500"
      "0000"
      "0000000000000045786861757374203136206279746573";
  const std::string head =
      "01167b28535030303030303038305501300509070320264b696c6e206c696e65000000000000000000000000000000";
  const std::string offsets = "0500fdff00000c0000000000e7ffe803";
  struct Case {
    int model;
    std::string frame;
  };
  // Each expected frame is the common head, a model-dependent part, the offsets, then the names on
  // 80 and 81 only, and it ends with a check byte and the 29 7D 7E 04 trailer. Model 81's part is
  // one byte longer than 80's. Model 50 has further fields before the offsets in place of names.
  const Case cases[] = {
      {50, head + "320a3c000000" + "6400000000000000" + "640000006400000064000000640000006400000064000000" +
               offsets + "f7297d7e04"},
      {80, head + "500a3c000000" + offsets + names + "f6297d7e04"},
      {81, head + "51000a3c000000" + offsets + names + "f7297d7e04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    LinkState link;
    const std::string address = "SP00000080";
    // The request takes its address from link.deviceAddress and its layout from link.modelCode;
    // these are the only link fields set.
    std::copy(address.begin(), address.end(), link.deviceAddress.begin());
    link.modelCode = static_cast<std::uint16_t>(c.model);
    spruce_t8::buildWriteRequest(link, config, t);
    const Bytes expected = fromHex(c.frame);
    // Only the first txLength bytes of txBuffer form the request.
    EXPECT_EQ(
        Bytes(link.txBuffer.begin(), link.txBuffer.begin() + static_cast<std::ptrdiff_t>(link.txLength)),
        expected);
  }
}

TEST(SpruceT8Records, RealtimeReadingOfEightChannels) {
  // A status byte plus eight 16-bit values makes 17 bytes, which gives a 37-byte reply frame.
  Bytes p(17, 0);
  p[0] = 1;
  // The int16 extremes check that values are read as signed: 32767 becomes 3276.7 and -32768
  // becomes -3276.8.
  const std::int16_t raw[8] = {215, -40, 1000, 0, 1, -1, 32767, -32768};
  for (std::size_t j = 0; j < 8; ++j) test::putU16(p, 1 + 2 * j, static_cast<std::uint16_t>(raw[j]));
  const Bytes reply = test::replyFrame("SP00000080", 0x68, p);
  ASSERT_EQ(reply.size(), 37u);
  SampleRow row{};
  ASSERT_TRUE(spruce_t8::decodeRealtime(reply, 8, row));
  for (int j = 0; j < 8; ++j) EXPECT_FLOAT_EQ(row[j], raw[j] / 10.0f) << j;
  // A channel count of 3 still decodes the same reply; its third value, 1000, becomes 100.
  ASSERT_TRUE(spruce_t8::decodeRealtime(reply, 3, row));
  EXPECT_FLOAT_EQ(row[2], 100.0f);
  EXPECT_FLOAT_EQ(row[3], 0.0f);
  Bytes longer = p;
  longer.push_back(0);
  // A payload one byte longer is refused, so the payload length must match the channel layout
  // exactly.
  EXPECT_FALSE(spruce_t8::decodeRealtime(test::replyFrame("SP00000080", 0x68, longer), 8, row));
}

// pane is declared last so it is constructed after the link, config and settings it takes by
// reference, since members are built in declaration order; the constructor body then loads it.
struct PaneFixture {
  explicit PaneFixture(int model) {
    link.modelCode = static_cast<std::uint16_t>(model);
    link.connected = true;
    config.samplingInterval = 10;
    config.loggingInterval = 60;
    config.identity.channelName = {"A", "B", "C", "D", "E", "F", "G", "H"};
    pane.load(false);
    pane.load(true);
  }
  LinkState link;
  LoggerConfig config;
  AppSettings settings;
  CPropertiesPane_SpruceT8 pane{config, settings, link};
};

TEST(SpruceT8Pane, ValidationStopsAtTheFirstFailingRule) {
  const std::string invalid = "Configuration is invalid.";
  const std::string moreThan =
      "1. Invalid configuration. The Log interval must be more than that of Sampling interval.";
  struct Case {
    int model;
    int item;
    const char* value;
    std::string expected;  // empty: the write may go ahead
  };
  // Sampling must be in [1,240] and logging must exceed sampling, which is 10 here. On model 80 a
  // logging value of 1 fails the [2,86400] range before the comparison is reached, while 5 passes
  // the range and fails the comparison; model 50 reports the comparison for both. Names are
  // checked only on 80 and 81 (1 to 16 bytes; "seventeen bytes!!" is 17). Offsets outside
  // [-100,100] are refused only on 81.
  const Case cases[] = {
      {50, spruce_t8_item::kSampling, "0",
       invalid + "1. The refresh interval is invalid, and it must be in [1,240]."},
      {50, spruce_t8_item::kSampling, "241",
       invalid + "1. The refresh interval is invalid, and it must be in [1,240]."},
      {50, spruce_t8_item::kLogging, "1", invalid + moreThan},
      {50, spruce_t8_item::kLogging, "5", invalid + moreThan},
      {50, spruce_t8_item::kChannelName[2], "", ""},
      {80, spruce_t8_item::kLogging, "1",
       invalid + "1. The Record interval is invalid, and it must be in [2,86400]."},
      {80, spruce_t8_item::kLogging, "5", invalid + moreThan},
      {80, spruce_t8_item::kChannelName[2], "",
       invalid +
           "channel-3. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte"},
      {80, spruce_t8_item::kChannelName[7], "seventeen bytes!!",
       invalid +
           "channel-8. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte"},
      {80, spruce_t8_item::kOffset[1], "100.1", ""},
      {81, spruce_t8_item::kOffset[1], "100.0", ""},
      {81, spruce_t8_item::kOffset[1], "-100", ""},
      {81, spruce_t8_item::kOffset[1], "100.1",
       invalid +
           "channel-2. Invalid configuration.The channel offset  is invalid, and it must be in [-100,100]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " item " + std::to_string(c.item) + " = " + c.value);
    PaneFixture f(c.model);
    f.pane.valueChanged(c.item, c.value);
    const auto refusal = f.pane.validate();
    // value_or("") turns an accepted configuration into the empty expectation.
    EXPECT_EQ(refusal.value_or(""), c.expected);
  }
}

TEST(SpruceT8Pane, ItemsFollowTheModelCodeAndTheSettings) {
  struct Case {
    int model;
    bool names;
    bool unit;
  };
  // The names category shows from model 80 on and the unit item only on 81. Offsets stay read-only
  // until the management password matches.
  for (const Case c : {Case{50, false, false}, Case{80, true, false}, Case{81, true, true}}) {
    SCOPED_TRACE(c.model);
    PaneFixture f(c.model);
    EXPECT_EQ(f.pane.findCategory("E.Channel Name")->hidden, !c.names);
    EXPECT_EQ(f.pane.findItem(spruce_t8_item::kTemperatureType)->hidden, !c.unit);
    EXPECT_EQ(f.pane.value(spruce_t8_item::kChannelName[1]), "B");
    EXPECT_EQ(f.pane.value(spruce_t8_item::kType), "data logger");
    EXPECT_TRUE(f.pane.findItem(spruce_t8_item::kOffset[7])->readOnly);
  }
  PaneFixture f(81);
  // Set before load(true) so the pane shows it; -1.25 appears with one decimal as "-1.2".
  f.config.channelOffset[4] = -1.25f;
  f.settings.managementPassword = f.settings.managementPasswordExpected;
  // showOffset 0 hides the D.Offset category even though its items are now editable.
  f.settings.showOffset = 0;
  f.pane.load(true);
  EXPECT_EQ(f.pane.value(spruce_t8_item::kOffset[4]), "-1.2");
  EXPECT_FALSE(f.pane.findItem(spruce_t8_item::kOffset[4])->readOnly);
  EXPECT_TRUE(f.pane.findCategory("D.Offset")->hidden);
  EXPECT_EQ(f.pane.value(spruce_t8_item::kTemperatureType), "C");
  // Choosing "F" leaves temperatureUnit at 0, while the name and offset edits below go straight
  // into config.
  f.pane.valueChanged(spruce_t8_item::kTemperatureType, "F");
  EXPECT_EQ(f.config.temperatureUnit, 0);
  f.pane.valueChanged(spruce_t8_item::kChannelName[5], "Dryer");
  EXPECT_EQ(f.config.identity.channelName[5], "Dryer");
  f.pane.valueChanged(spruce_t8_item::kOffset[7], "-7.5");
  EXPECT_FLOAT_EQ(f.config.channelOffset[7], -7.5f);
}

}  // namespace
}  // namespace ardeno
