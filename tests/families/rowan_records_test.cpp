/*
 * Checks the Rowan record builders and parsers byte for byte against hex written out by hand:
 * segment patterns for unit symbols, the channel-setup write and its reply, the form that turns
 * text boxes into a channel setup, the configuration write for each model variant, and the
 * realtime reply. Frames are built into a LinkState whose device address comes from linkTo, and
 * the bytes sent are the first txLength bytes of txBuffer. Replies are made with test::replyFrame.
 * hexBytes parses hex text separated by spaces, so each expected frame reads as it would in a
 * trace.
 */
#include "families/rowan/rowan_records.h"

#include <gtest/gtest.h>

#include <sstream>

#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_segments.h"
#include "stream_frames.h"

namespace ardeno {
namespace {

using test::Bytes;

// Each whitespace-separated token is read as base 16 and becomes one byte.
Bytes hexBytes(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

// Only the first txLength bytes of the buffer were written by the builder.
Bytes sent(const LinkState& link) {
  return Bytes(link.txBuffer.begin(), link.txBuffer.begin() + static_cast<std::ptrdiff_t>(link.txLength));
}

// Copies exactly ten characters of the serial into the device address, so the argument must hold
// at least ten.
LinkState linkTo(const char* serial) {
  LinkState link;
  std::copy_n(serial, 10, link.deviceAddress.begin());
  return link;
}

// Each case packs a channel-1 symbol and a channel-2 symbol into 11 segment bytes.
TEST(RowanSegments, UnitSymbolsAsSegmentBytes) {
  struct Case {
    const char* channel1;
    const char* channel2;
    const char* bytes;
  };
  const Case cases[] = {
      // Channel 1 is padded with a blank, which lights nothing.
      {"mA", "PSI", "8C D2 05 0B 00 D0 21 53 A8 B0 40"},
      {"888", "888", "1D FA 85 DB 21 D7 A1 5F B8 1D 72"},
      {"", "", "00 00 00 00 00 00 00 00 00 00 00"},
      // Characters without a shape light nothing, whatever their byte.
      {"#\xB0 ", "?", "00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel1) + "|" + c.channel2);
    const auto packed = rowan::packSegments(c.channel1, c.channel2);
    EXPECT_EQ(Bytes(packed.begin(), packed.end()), hexBytes(c.bytes));
  }
}

// Each pattern is a 14-character string of 0s and 1s. Every pair listed must light the same
// segments, and a blank or NUL lights none.
TEST(RowanSegments, CharactersThatShareAShape) {
  const std::pair<char, char> same[] = {{'0', 'D'}, {'0', 'O'}, {'1', 'i'}, {'5', 'S'}, {'5', 's'},
                                        {'8', 'B'}, {'9', 'g'}, {'E', 'G'}, {'J', 'j'}, {'X', 'x'}};
  for (const auto& [a, b] : same) EXPECT_STREQ(rowan::segmentPattern(a), rowan::segmentPattern(b)) << a << b;
  EXPECT_STREQ(rowan::segmentPattern('0'), "11111100000000");
  EXPECT_STREQ(rowan::segmentPattern('%'), "00100111011101");
  EXPECT_STREQ(rowan::segmentPattern('z'), "10010000001001");
  EXPECT_STREQ(rowan::segmentPattern(' '), "00000000000000");
  EXPECT_STREQ(rowan::segmentPattern('\0'), "00000000000000");
  // Every letter and digit lights something.
  for (char c = '0'; c <= '9'; ++c) EXPECT_STRNE(rowan::segmentPattern(c), "00000000000000") << c;
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_STRNE(rowan::segmentPattern(c), "00000000000000") << c;
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_STRNE(rowan::segmentPattern(c), "00000000000000") << c;
}

// After the head and command 6D come the 11 segment bytes. Then, for each channel, the low and
// high current take one byte each and the display low and high take 32 bits little-endian: -20 is
// EC FF FF FF, 1000 is E8 03 00 00 and -25536 is 40 9C FF FF. These are followed by the work mode,
// three zero-padded bytes per symbol, and 15000 as 98 3A 00 00.
TEST(RowanRecords, ChannelSetupWriteByteForByte) {
  {
    // Currents go out as one byte, display values as 32 bits; the channel-3 symbol is cut to three
    // characters; multiplier 1.5 is 15000.
    LinkState link = linkTo("RW00000021");
    ChannelSetup s;
    s.currentLow = {4, 44};
    s.currentHigh = {20, 20};
    s.displayLow = {-20, 0};
    s.displayHigh = {1000, -25536};
    s.workMode = 1;
    s.multiplierTenThousandths = 15000;
    rowan::buildChannelSetupWrite(link, s, {"mA", "PSI", "rpm!"});
    EXPECT_EQ(sent(link), hexBytes("01 16 7B 28 52 57 30 30 30 30 30 30 32 31 6D 01 "
                                   "8C D2 05 0B 00 D0 21 53 A8 B0 40 "
                                   "04 14 EC FF FF FF E8 03 00 00 "
                                   "2C 14 00 00 00 00 40 9C FF FF "
                                   "01 6D 41 00 50 53 49 72 70 6D 98 3A 00 00 66 29 7D 7E 04"));
  }
  {
    // Empty symbols, no work mode chosen (0xFF), the smallest multiplier.
    LinkState link = linkTo("RW00000021");
    ChannelSetup s;
    // 0xFF goes out as that byte and multiplier 1 as 01 00 00 00, while the default setup sends
    // zeros for everything else.
    s.workMode = 0xFF;
    s.multiplierTenThousandths = 1;
    rowan::buildChannelSetupWrite(link, s, {"", "", "Hz"});
    EXPECT_EQ(sent(link), hexBytes("01 16 7B 28 52 57 30 30 30 30 30 30 32 31 6D 01 "
                                   "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                   "00 00 00 00 00 00 00 00 00 00 FF 00 00 00 00 00 00 48 7A 00 "
                                   "01 00 00 00 A6 29 7D 7E 04"));
  }
}

// A channel-setup reply: the fields from offset 16 as the logger sends them.
Bytes channelSetupReply(std::uint8_t status, const Bytes& fields) {
  // The status byte comes first, so it sits just before the fields in the frame that replyFrame
  // builds with command 0x6A.
  Bytes p = {status};
  p.insert(p.end(), fields.begin(), fields.end());
  return test::replyFrame("RW00000021", 0x6A, p);
}

// Only the low 16 bits of each 32-bit display field are read, so the 77 77 and 11 11 bytes have no
// effect; the units are overwritten from the reply.
TEST(RowanRecords, ChannelSetupReplyFillsTheSetupAndTheUnits) {
  // Channel 1: 4..20 mA shows -20..1000, the unread upper halves of the display fields hold noise;
  // channel 2: 0..20 mA shows 0..250; rate mode; symbols "mA", "PSI" and "rpm"; multiplier 1.0.
  const Bytes reply = channelSetupReply(1, hexBytes("04 14 EC FF 77 77 E8 03 77 77 "
                                                    "00 14 00 00 11 11 FA 00 11 11 "
                                                    "01 6D 41 00 50 53 49 72 70 6D 10 27 00 00"));
  ChannelSetup s;
  std::array<std::string, 3> units = {"old", "old", "old"};
  ASSERT_TRUE(rowan::readChannelSetup(reply, s, units));
  EXPECT_EQ(s.currentLow, (std::array<std::int32_t, 2>{4, 0}));
  EXPECT_EQ(s.currentHigh, (std::array<std::int32_t, 2>{20, 20}));
  EXPECT_EQ(s.displayLow, (std::array<std::int16_t, 2>{-20, 0}));
  EXPECT_EQ(s.displayHigh, (std::array<std::int16_t, 2>{1000, 250}));
  EXPECT_EQ(s.workMode, 1);
  EXPECT_EQ(s.multiplierTenThousandths, 10000);
  EXPECT_EQ(units, (std::array<std::string, 3>{"mA", "PSI", "rpm"}));

  // A reply too short to hold the fields changes nothing.
  Bytes cut = channelSetupReply(1, hexBytes("04 14 EC FF"));
  ChannelSetup untouched;
  // A failed read returns false and leaves both the setup and the units from the earlier read as
  // they were.
  EXPECT_FALSE(rowan::readChannelSetup(cut, untouched, units));
  EXPECT_EQ(untouched.currentHigh[0], 0);
  EXPECT_EQ(units[0], "mA");
}

// formOf prints the multiplier with four decimals, so 10000 ten-thousandths becomes 1.0000, and it
// turns a work mode it does not know, such as 5, into -1.
TEST(RowanChannelForm, BoxesToSetupAndBack) {
  ChannelSetup s;
  s.currentLow = {4, 0};
  s.currentHigh = {20, 20};
  s.displayLow = {-20, 0};
  s.displayHigh = {1000, 250};
  s.workMode = 1;
  s.multiplierTenThousandths = 10000;
  rowan::ChannelSetupForm f = rowan::formOf(s, {"mA", "PSI", "rpm"});
  EXPECT_EQ(f.displayLow[0], "-20");
  EXPECT_EQ(f.currentHigh[1], "20");
  EXPECT_EQ(f.workMode, 1);
  EXPECT_EQ(f.multiplier, "1.0000");
  EXPECT_EQ(f.unitSymbol[1], "PSI");
  s.workMode = 5;
  EXPECT_EQ(rowan::formOf(s, {}).workMode, -1);

  // Numbers to the edges of their fields; the multiplier to the nearest ten-thousandth.
  f.currentLow = {"+7", "255"};
  f.currentHigh = {"0", "20"};
  f.displayLow = {"-20", "-32768"};
  f.displayHigh = {"12", "32767"};
  f.workMode = -1;
  f.multiplier = "2.50005";
  std::array<std::string, 3> units;
  ChannelSetup taken;
  EXPECT_EQ(rowan::takeForm(f, taken, units), std::nullopt);
  EXPECT_EQ(taken.currentLow, (std::array<std::int32_t, 2>{7, 255}));
  EXPECT_EQ(taken.currentHigh, (std::array<std::int32_t, 2>{0, 20}));
  EXPECT_EQ(taken.displayLow, (std::array<std::int16_t, 2>{-20, -32768}));
  EXPECT_EQ(taken.displayHigh, (std::array<std::int16_t, 2>{12, 32767}));
  EXPECT_EQ(taken.workMode, 0xFF);
  EXPECT_EQ(taken.multiplierTenThousandths, 25001);
  EXPECT_EQ(units, (std::array<std::string, 3>{"mA", "PSI", "rpm"}));

  // A symbol of channel 1 or 2 longer than three is refused, but what was typed is taken; the
  // channel-3 symbol has no limit.
  for (std::size_t ch : {0u, 1u}) {
    rowan::ChannelSetupForm longer = f;
    longer.unitSymbol[ch] = "kPa1";
    longer.unitSymbol[2] = "pulses";
    EXPECT_EQ(rowan::takeForm(longer, taken, units),
              "Error: The UNIT SYMBOL must be no more than 3 characters.");
    // The units are filled before the error is returned.
    EXPECT_EQ(units[ch], "kPa1");
    EXPECT_EQ(units[2], "pulses");
  }
  f.unitSymbol[2] = "pulses";
  EXPECT_EQ(rowan::takeForm(f, taken, units), std::nullopt);
}

// The head carries the clock in BCD, seconds first, with tm_mon plus one and the year split into a
// century byte and a year byte, then the name zero-padded to 24 bytes. The model byte follows,
// then the settings, where 10 is 0A, 300 is 2C 01 and 3600 is 10 0E. Block E holds the channel-1
// limits as 32-bit values and the channel-2 limits and first two offsets as 16-bit values; offsets
// are in tenths, so 0.5 is 05 00 and -0.3 is FD FF.
TEST(RowanRecords, ConfigurationWriteOfEveryVariantByteForByte) {
  LoggerConfig c;
  const std::string name = "Room 12";
  std::copy(name.begin(), name.end(), c.identity.loggerName.begin());
  c.samplingInterval = 10;
  c.loggingInterval = 300;
  c.downMode = 1;
  c.stopWhenFull = 1;
  c.delayTime = 3600;
  c.alarmOn = 1;
  c.powerSave = 1;
  c.highLimit = {300, 800, 350, 900};
  c.lowLimit = {-100, 200, -50, 100};
  c.channelOffset = {0.5f, -0.3f, 1.2f, 0.0f, 1.5f, 0.0f, -0.1f, 2.3f};
  c.extraSetting = 7;
  std::tm now{};
  now.tm_year = 126, now.tm_mon = 2, now.tm_mday = 5, now.tm_hour = 14, now.tm_min = 7, now.tm_sec = 9;
  const std::string head =
      "01 16 7B 28 52 57 30 30 30 30 30 30 32 31 55 01 09 07 14 05 03 20 26 "
      "52 6F 6F 6D 20 31 32 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ";
  const std::string settings = "0A 2C 01 00 00 01 00 01 10 0E 00 00 01 00 01 ";
  const std::string blockE = "2C 01 00 00 9C FF FF FF 20 03 C8 00 05 00 FD FF ";
  struct Case {
    int model;
    std::string tail;
  };
  // Block E for every model but 69 (A), 66 (C) and 48 (B): model 76 adds no extra word, model 8
  // has no block of its own and model 97 no eight-channel block.
  const Case cases[] = {
      {21, "15 " + settings + blockE + "DA 29 7D 7E 04"},
      {76, "4C " + settings + blockE + "83 29 7D 7E 04"},
      {8, "08 " + settings + blockE + "C7 29 7D 7E 04"},
      {97, "61 " + settings + blockE + "AE 29 7D 7E 04"},
      {69, "45 " + settings + blockE + "5E 01 CE FF 84 03 64 00 0C 00 00 00 0B 29 7D 7E 04"},
      {66,
       "42 " + settings + "2C 01 00 00 9C FF FF FF 20 03 C8 00 5E 01 CE FF 05 00 FD FF 0C 00 EF 29 7D 7E 04"},
      {48, "30 " + settings + "2C 01 9C FF 20 03 C8 00 5E 01 CE FF 05 FD 0C 00 62 29 7D 7E 04"},
  };
  // Model 48 packs the limits in 16 bits and each offset in one byte, as in 05 FD, while models 69
  // and 66 add the channel-3 limits 350 and -50 as 5E 01 CE FF.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.model);
    LinkState link = linkTo("RW00000021");
    // Only the model code changes between cases, and the channel count stays at 3.
    c.identity.modelCode = static_cast<std::uint16_t>(k.model);
    c.identity.channelCount = 3;
    rowan::buildWriteRequest(link, c, now);
    EXPECT_EQ(sent(link), hexBytes(head + k.tail));
  }
}

// The payload starts at byte 15 with the status. The readings are signed 16-bit tenths, so D2 04
// is 123.4 and 38 FF is -200, or -20.0. Channels from kRealtimeChannels up to kMaxChannels are
// zero, and adding two bytes makes the reply longer than 29 bytes, which is refused.
TEST(RowanRecords, RealtimeTakesOnlyTheTwentyNineByteReply) {
  // Readings at 17 and 21; 16, 19, 20 are noise; byte 23 and the check byte at 24 are no reading.
  Bytes p = hexBytes("01 A5 D2 04 A5 A5 38 FF 2C");
  Bytes reply = test::replyFrame("RW00000021", 0x68, p);
  ASSERT_EQ(reply.size(), 29u);
  const auto values = rowan::realtimeValues(reply);
  ASSERT_TRUE(values.has_value());
  EXPECT_FLOAT_EQ((*values)[0], 123.4f);
  EXPECT_FLOAT_EQ((*values)[1], -20.0f);
  for (std::size_t ch = rowan::kRealtimeChannels; ch < kMaxChannels; ++ch) EXPECT_EQ((*values)[ch], 0.0f) << ch;
  p.insert(p.end(), {0, 0});
  EXPECT_FALSE(rowan::realtimeValues(test::replyFrame("RW00000021", 0x68, p)).has_value());
}

}  // namespace
}  // namespace ardeno
