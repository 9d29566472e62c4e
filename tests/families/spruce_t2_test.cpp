/*
 * Tests the Spruce T2 record layer and its property pane directly, with no link: frames are built
 * by hand with the test helpers. A configuration reply is written field by field and parsed, a
 * write request is compared byte for byte, and a download frame of 8-byte records (4-byte stamp,
 * then two 16-bit values in tenths) is decoded whole, cut short, and with noise inserted or
 * appended. PaneFixture gives a connected LinkState and a valid configuration and loads the pane;
 * the pane tests edit items through valueChanged and check validate() messages, the error action,
 * and the config and link fields the edits write through.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "alder_frames.h"
#include "families/spruce_t2/spruce_t2_pane.h"
#include "families/spruce_t2/spruce_t2_records.h"
#include "link/frame_codec.h"

namespace ardeno {
namespace {

using test::Bytes;

// Reads two hex digits per byte, so "7e04" gives {0x7E, 0x04}; a lone trailing digit is dropped by
// the i + 1 bound.
Bytes fromHex(const std::string& hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// The downloaded frame of `records` 8-byte records: 16-byte head, records, check byte, trailer.
Bytes stream(int records) {
  // The leading 1 lands at frame offset 15, so records begin at 16; with the 15-byte head and 5
  // closing bytes, three records give 16 + 24 + 5 = 45 bytes.
  Bytes payload = {1};
  for (int i = 0; i < records; ++i) {
    Bytes r(8);
    // Record i is stamped 5 i minutes after 06:00 and holds -5 - i and 251 + i tenths.
    test::putU32(r, 0, test::packStamp(2026, 2, 20, 6, 5 * i, 0));
    // The cast stores a negative value in two's complement, e.g. -5 as 0xFFFB, which the decoder
    // must read back as signed.
    test::putU16(r, 4, static_cast<std::uint16_t>(-5 - i));
    test::putU16(r, 6, static_cast<std::uint16_t>(251 + i));
    payload.insert(payload.end(), r.begin(), r.end());
  }
  return test::replyFrame("ST00000039", 0x58, payload);
}

TEST(SpruceT2Records, ConfigurationReply) {
  // 115 bytes as the logger sends it, written out field by field at the record's offsets.
  Bytes p(95, 0);
  // The payload starts at frame offset 15, so a field at frame offset 16 goes to p[1].
  auto at = [](std::size_t frameOffset) { return frameOffset - 15; };
  p[0] = 1;
  const std::string name = "Cool box 7", model = "T2-NAMED", first = "Probe A", second = "Return air duct!";
  std::copy(name.begin(), name.end(), p.begin() + at(16));
  // This byte is read into link.modelCode, not into config.
  p[at(40)] = 39;
  std::copy(model.begin(), model.end(), p.begin() + at(41));
  p[at(49)] = 10;
  test::putU32(p, at(50), 300);
  test::putU32(p, at(54), 777);
  test::putU32(p, at(58), 320009);
  // Offsets are signed tenths: 4, -11 and 25 come back as 0.4, -1.1 and 2.5.
  test::putU16(p, at(62), 4);
  test::putU16(p, at(64), static_cast<std::uint16_t>(-11));
  test::putU16(p, at(66), 25);
  p[at(68)] = 0;
  p[at(69)] = 2;
  test::putU32(p, at(70), 3600);
  std::copy(first.begin(), first.end(), p.begin() + at(78));
  // The second name is exactly 16 bytes and ends at offset 110, just before the 5 closing bytes.
  std::copy(second.begin(), second.end(), p.begin() + at(94));
  const Bytes reply = test::replyFrame("ST00000039", 0x54, p);
  // 15 head bytes, 95 payload bytes and 5 closing bytes.
  ASSERT_EQ(reply.size(), 115u);
  LinkState link;
  LoggerConfig config;
  spruce_t2::parseConfiguration(reply, link, config);
  EXPECT_EQ(link.modelCode, 39);
  EXPECT_EQ(fieldText(config.identity.serialNumber, 10), "ST00000039");
  EXPECT_EQ(fieldText(config.identity.loggerName, 24), name);
  EXPECT_EQ(fieldText(config.modelText, 8), model);
  EXPECT_EQ(config.samplingInterval, 10);
  EXPECT_EQ(config.loggingInterval, 300u);
  EXPECT_EQ(config.storedLogs, 777);
  EXPECT_EQ(config.totalCapacity, 32000);
  EXPECT_FLOAT_EQ(config.channelOffset[0], 0.4f);
  EXPECT_FLOAT_EQ(config.channelOffset[1], -1.1f);
  EXPECT_FLOAT_EQ(config.channelOffset[2], 2.5f);
  EXPECT_EQ(config.temperatureUnit, 0);
  EXPECT_EQ(config.startMode, 2);
  EXPECT_EQ(config.startValue, 3600);
  EXPECT_EQ(config.identity.channelName[0], first);
  EXPECT_EQ(config.identity.channelName[1], second);

  // A reply cut short leaves the fields it does not reach at zero instead of reading past it.
  LoggerConfig shortConfig;
  // The first 58 bytes end right after the 4-byte field at offset 54, so the logging interval at
  // 50 is read but the field at 58 onward is not.
  spruce_t2::parseConfiguration(std::span(reply).first(58), link, shortConfig);
  EXPECT_EQ(shortConfig.loggingInterval, 300u);
  EXPECT_EQ(shortConfig.totalCapacity, 0);
  EXPECT_EQ(shortConfig.identity.channelName[1], "");
}

TEST(SpruceT2Records, WriteRequestByteForByte) {
  LinkState link;
  const std::string address = "ST00000039";
  // The request is addressed with link.deviceAddress, so it must hold the serial.
  std::copy(address.begin(), address.end(), link.deviceAddress.begin());
  LoggerConfig config;
  const std::string name = "Cool box 7", model = "T2-NAMED";
  std::copy(name.begin(), name.end(), config.identity.loggerName.begin());
  std::copy(model.begin(), model.end(), config.modelText.begin());
  config.samplingInterval = 10;
  config.loggingInterval = 300;
  config.channelOffset = {0.4f, -1.1f, 0.0f};
  config.temperatureUnit = 0;
  config.startMode = 2;
  config.startValue = 3600;
  // The limit bytes identification read: 30, -10, 80, 10.
  config.highLimit = {30, 80, 0, 0};
  config.lowLimit = {-10, 10, 0, 0};
  config.identity.channelName = {"Probe A", "Return air duct!"};
  // The request is written into link.txBuffer with txLength set; only that many bytes are
  // compared.
  spruce_t2::buildWriteRequest(link, config);
  EXPECT_EQ(
      Bytes(link.txBuffer.begin(), link.txBuffer.begin() + static_cast<std::ptrdiff_t>(link.txLength)),
      fromHex("01167b2853543030303030303339550154322d4e414d4544436f6f6c20626f7820370000000000000000000000"
              "0000000a2c0100000400f5ff00000002100e00001ef6500a50726f6265204100000000000000000052657475726e"
              "20616972206475637421e7297d7e04"));
}

TEST(SpruceT2Records, StreamRecordsStopFiveBytesBeforeTheEnd) {
  struct Case {
    std::size_t length;
    std::uint32_t samples;
  };
  // Three records give the 45-byte frame all cases cut from.
  const Bytes three = stream(3);
  ASSERT_EQ(three.size(), 45u);
  // 37 bytes: records at 16 and 24; 45: 16, 24, 32; cut inside the third record: only whole ones.
  for (const Case c : {Case{37, 2}, Case{45, 3}, Case{38, 2}, Case{22, 0}, Case{19, 0}}) {
    SCOPED_TRACE(c.length);
    auto data = std::make_unique<LogDataSet>();
    // Presetting 99 shows the decoder starts counting from zero instead of appending.
    data->sampleCount = 99;
    spruce_t2::decodeStream(std::span(three).first(c.length), *data);
    ASSERT_EQ(data->sampleCount, c.samples);
    for (std::uint32_t i = 0; i < c.samples; ++i) {
      const char* stamps[] = {"20260220060000", "20260220060500", "20260220061000"};
      EXPECT_EQ(stampText(data->timeStamps[i]), stamps[i]);
      EXPECT_FLOAT_EQ(data->sampleValues[i][0], (-5.0f - static_cast<float>(i)) / 10.0f);
      EXPECT_FLOAT_EQ(data->sampleValues[i][1], (251.0f + static_cast<float>(i)) / 10.0f);
    }
  }
}

// The stream is one frame: its check byte decides whether any of it is used. Noise inside shifts
// every record after it, so a damaged frame gives no sample; bytes after the trailer are stray.
TEST(SpruceT2Records, ANoisyFrameGivesNothingAndAWholeOneIsReadToItsTrailer) {
  const Bytes three = stream(3);
  // An intact frame measures its full length.
  EXPECT_EQ(spruce_t2::wholeFrameLength(three), three.size());
  const Bytes noise = {0x55, 0xAA, 0x00, 0x29, 0x7D, 0x7E, 0x04, 0xFF, 0x13};
  Bytes followed = three;
  followed.insert(followed.end(), noise.begin(), noise.end());
  auto data = std::make_unique<LogDataSet>();
  // Bytes after the trailer are ignored: the frame stays whole, undamaged, with three samples.
  const auto whole = spruce_t2::decodeStream(followed, *data);
  EXPECT_TRUE(whole.whole);
  EXPECT_FALSE(whole.damaged);
  EXPECT_EQ(data->sampleCount, 3u);
  // Noise is inserted at every offset from the first record up to the last closing byte.
  for (std::size_t at = 16; at < three.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes noisy(three.begin(), three.begin() + static_cast<long>(at));
    noisy.insert(noisy.end(), noise.begin(), noise.end());
    noisy.insert(noisy.end(), three.begin() + static_cast<long>(at), three.end());
    EXPECT_EQ(spruce_t2::wholeFrameLength(noisy), 0u);
    const auto result = spruce_t2::decodeStream(noisy, *data);
    EXPECT_TRUE(result.damaged);
    // data still holds the three samples from the whole frame, so zero shows a damaged frame
    // clears them.
    EXPECT_EQ(data->sampleCount, 0u);
  }
}

// A valid baseline: sampling 10, logging 60, both channel names set, and the serial in both config
// and link so serial edits can be checked against each.
struct PaneFixture {
  PaneFixture() {
    link.connected = true;
    config.samplingInterval = 10;
    config.loggingInterval = 60;
    config.identity.channelName = {"A", "B"};
    const std::string serial = "ST00000039";
    std::copy(serial.begin(), serial.end(), config.identity.serialNumber.begin());
    std::copy(serial.begin(), serial.end(), link.deviceAddress.begin());
    // Only the fourth action is set; it collects error texts for the serial test.
    pane.setActions({{}, {}, {}, [this](std::string_view text) { errors.emplace_back(text); }});
    pane.load(false);
    pane.load(true);
  }
  LinkState link;
  LoggerConfig config;
  AppSettings settings;
  std::vector<std::string> errors;
  // Declared last so the config, settings and link it holds references to are constructed before
  // it.
  CPropertiesPane_SpruceT2 pane{config, settings, link};
};

// Cases show the order: the sampling range is checked before the logging range (0/1 reports
// sampling), the logging range before the comparison (10/1 reports range, 10/5 the comparison),
// then channel names; 10/10 passes, so equal intervals are accepted.
TEST(SpruceT2Pane, ValidationStopsAtTheFirstFailingRule) {
  const std::string invalid = "Configuration is invalid.";
  struct Case {
    const char* sampling;
    const char* logging;
    const char* name2;
    std::string expected;
  };
  const Case cases[] = {
      {"10", "5", "B",
       invalid + "1. Invalid configuration. The Log interval must be more than that of Sampling interval."},
      {"10", "1", "B", invalid + "1. The Record interval is invalid, and it must be in [2,86400]."},
      {"0", "1", "", invalid + "1. The refresh interval is invalid, and it must be in [1,240]."},
      {"10", "60", "",
       invalid +
           "channel-2. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte"},
      {"10", "10", "B", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sampling) + "/" + c.logging + "/" + c.name2);
    PaneFixture f;
    f.pane.valueChanged(spruce_t2_item::kSampling, c.sampling);
    f.pane.valueChanged(spruce_t2_item::kLogging, c.logging);
    f.pane.valueChanged(spruce_t2_item::kChannelName[1], c.name2);
    // No error becomes an empty string, which matches the last case.
    EXPECT_EQ(f.pane.validate().value_or(""), c.expected);
  }
}

// A channel name fills its 16-byte field at most: exactly the width is taken whole, one byte more
// is refused, whichever channel it names.
TEST(SpruceT2Pane, AChannelNameMayFillItsFieldButNotOneByteMore) {
  struct Case {
    int channel;
    std::size_t length;
    bool accepted;
  };
  // 16 bytes is accepted and 17 refused, for each of the two channels.
  const Case cases[] = {{0, 16, true}, {1, 16, true}, {0, 17, false}, {1, 17, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel + 1) + "/" + std::to_string(c.length));
    PaneFixture f;
    f.pane.valueChanged(spruce_t2_item::kChannelName[c.channel], std::string(c.length, 'N'));
    // The message numbers channels from 1.
    const std::string expected =
        c.accepted
            ? ""
            : "Configuration is invalid.channel-" + std::to_string(c.channel + 1) +
                  ". Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte";
    EXPECT_EQ(f.pane.validate().value_or(""), expected);
  }
}

// Serial stays read-only until the management password matches; a nine-character serial is refused
// through the error action and config, link and item keep the old one, while a longer one is cut
// to its first ten characters.
TEST(SpruceT2Pane, SerialEditRenamesTheLoggerOnlyWithTenCharacters) {
  PaneFixture f;
  EXPECT_TRUE(f.pane.findItem(spruce_t2_item::kSerial)->readOnly);
  f.settings.managementPassword = f.settings.managementPasswordExpected;
  // Reloading re-evaluates the read-only flag after the password change.
  f.pane.load(true);
  EXPECT_FALSE(f.pane.findItem(spruce_t2_item::kSerial)->readOnly);
  f.pane.valueChanged(spruce_t2_item::kSerial, "ST0000004");
  EXPECT_EQ(f.errors,
            std::vector<std::string>{
                "Failed to synchronize configuration to the logger: The SN must includes 10 characters."});
  EXPECT_EQ(fieldText(f.config.identity.serialNumber, 10), "ST00000039");
  EXPECT_EQ(std::string(f.link.deviceAddress.begin(), f.link.deviceAddress.end()), "ST00000039");
  EXPECT_EQ(f.pane.value(spruce_t2_item::kSerial), "ST00000039");
  f.pane.valueChanged(spruce_t2_item::kSerial, "ST00000040-extra");
  EXPECT_EQ(fieldText(f.config.identity.serialNumber, 10), "ST00000040");
  EXPECT_EQ(std::string(f.link.deviceAddress.begin(), f.link.deviceAddress.end()), "ST00000040");
}

TEST(SpruceT2Pane, ItemsAndEdits) {
  PaneFixture f;
  f.config.startMode = 1;
  f.config.startValue = 90;
  f.config.temperatureUnit = 0;
  f.settings.showOffset = 0;  // this pane shows its offsets whatever the setting
  // Reloading makes the items reflect the start mode, delay and unit set just above.
  f.pane.load(true);
  EXPECT_EQ(f.pane.value(spruce_t2_item::kType), "2 channel temp.");
  EXPECT_EQ(f.pane.value(spruce_t2_item::kStartMode), "Delay Start");
  EXPECT_EQ(f.pane.value(spruce_t2_item::kDelay), "90");
  // Unit 0 is shown as "F", and choosing "C" below stores 1.
  EXPECT_EQ(f.pane.value(spruce_t2_item::kTemperatureType), "F");
  EXPECT_FALSE(f.pane.findCategory("Offset")->hidden);
  EXPECT_FALSE(f.pane.findItem(spruce_t2_item::kOffset[1])->readOnly);
  f.pane.valueChanged(spruce_t2_item::kStartMode, "Timing Start");
  EXPECT_EQ(f.config.startMode, 2);
  f.pane.valueChanged(spruce_t2_item::kStartMode, "Whenever");
  EXPECT_EQ(f.config.startMode, 0);
  f.pane.valueChanged(spruce_t2_item::kModel, "LONGER-THAN-8");
  // The model field holds 8 bytes, so longer text is cut.
  EXPECT_EQ(fieldText(f.config.modelText, 8), "LONGER-T");
  f.pane.valueChanged(spruce_t2_item::kOffset[1], "-2.5");
  EXPECT_FLOAT_EQ(f.config.channelOffset[1], -2.5f);
  f.pane.valueChanged(spruce_t2_item::kTemperatureType, "C");
  EXPECT_EQ(f.config.temperatureUnit, 1);
}

}  // namespace
}  // namespace ardeno
