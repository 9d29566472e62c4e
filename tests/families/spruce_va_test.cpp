/*
 * Covers the Spruce-VA input scaling record: parsing the 0xA7 reply, building the write with
 * buildInputScalingWrite, and a round trip through a simulated logger. The reply holds values in
 * thousandths grouped by kind, while the write frame groups them by channel in whole units; both
 * carry 3-byte unit symbols. The link test reads the scaling during connect, writes edited values,
 * and reads them back into the same config.
 */
#include <gtest/gtest.h>

#include <string>

#include "alder_frames.h"
#include "alder_session.h"
#include "families/spruce_va/spruce_va_records.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "link/frame_codec.h"

namespace ardeno {
namespace {

using test::Bytes;

// The 0xA7 reply: frame bytes 16..75 given by `record` (index 0 = frame offset 16).
Bytes scalingReply(const Bytes& record) {
  // Status byte 1, then the 60-byte record, gives an 81-byte frame.
  Bytes payload = {1};
  payload.insert(payload.end(), record.begin(), record.end());
  return test::replyFrame("VA00000051", 0xA7, payload);
}

TEST(InputScalingRecords, ReplyInThousandthsGroupedByKind) {
  Bytes r(60, 0);
  // Three bytes per channel, and the text stops at the first zero, so "\0AB" reads as "" and
  // "V\0x" as "V".
  const Bytes symbols = {'m', 'A', 0, 0, 'A', 'B', 'k', 'P', 'a', 'V', 0, 'x'};
  std::copy(symbols.begin(), symbols.end(), r.begin());
  const Bytes types = {0, 1, 2, 9, 6, 0, 3, 0};  // input types then thermocouple types
  std::copy(types.begin(), types.end(), r.begin() + 12);
  r[20] = 0xA0;  // channel 1 measure low 4000 thousandths
  r[21] = 0x0F;
  r[22] = 0x20;  // measure high 20000
  r[23] = 0x4E;
  // Measures are 16-bit low/high pairs per channel from index 20; displays are a 16-bit low and a
  // 32-bit high per channel from index 36. Dividing by 1000 truncates toward zero: -1 becomes 0,
  // -1500 becomes -1, and 999 becomes 0.
  test::putU16(r, 24, 0xFFFF);  // channel 2 measure low -1 thousandth: 0
  test::putU16(r, 26, static_cast<std::uint16_t>(-1500));
  test::putU16(r, 28, 999);
  test::putU16(r, 36, static_cast<std::uint16_t>(-20000));    // channel 1 display low
  test::putU32(r, 38, 100000);                                // channel 1 display high
  test::putU32(r, 56, static_cast<std::uint32_t>(-2500000));  // channel 4 display high
  const Bytes reply = scalingReply(r);
  ASSERT_EQ(reply.size(), 81u);
  InputScaling s;
  ASSERT_TRUE(spruce_va::parseInputScaling(reply, s));
  EXPECT_EQ(s.unitSymbol, (std::array<std::string, 4>{"mA", "", "kPa", "V"}));
  EXPECT_EQ(s.inputType, (std::array<std::uint8_t, 4>{0, 1, 2, 9}));
  EXPECT_EQ(s.thermocoupleType, (std::array<std::uint8_t, 4>{6, 0, 3, 0}));
  EXPECT_EQ(s.measureLow, (std::array<std::int32_t, 4>{4, 0, 0, 0}));
  EXPECT_EQ(s.measureHigh, (std::array<std::int32_t, 4>{20, -1, 0, 0}));
  EXPECT_EQ(s.displayLow[0], -20);
  EXPECT_EQ(s.displayHigh[0], 100);
  EXPECT_EQ(s.displayHigh[3], -2500);

  InputScaling untouched;
  untouched.measureLow[0] = 77;
  // A reply shorter than 81 bytes is refused and leaves the output untouched.
  EXPECT_FALSE(spruce_va::parseInputScaling(std::span(reply).first(75), untouched));
  EXPECT_EQ(untouched.measureLow[0], 77);
}

TEST(InputScalingRecords, WriteGroupsByChannelInWholeUnits) {
  InputScaling s;
  s.unitSymbol = {"degC", "V", "", "mA"};
  s.inputType = {2, 1, 0xFF, 0};
  s.thermocoupleType = {0, 0, 0xFF, 6};
  s.measureLow = {0, 4, 0, -1};
  s.measureHigh = {1200, 20, 0, 70000};  // 70000 keeps its low 16 bits
  s.displayLow = {-50, 0, 0, 0};
  s.displayHigh = {100000, 0, 0, -1};
  LinkState link;
  const std::string address = "VA00000051";
  std::copy(address.begin(), address.end(), link.deviceAddress.begin());
  spruce_va::buildInputScalingWrite(link, s);
  ASSERT_EQ(link.txLength, 81u);
  const Bytes frame(link.txBuffer.begin(), link.txBuffer.begin() + 81);
  // Each channel takes 12 bytes: input type, thermocouple type, 16-bit measure low and high,
  // 16-bit display low and 32-bit display high, all little-endian in whole units. "degC" is cut to
  // its first three characters.
  const Bytes expected = {
      0x01, 0x16, 0x7B, 0x28, 'V',  'A',  '0',  '0',  '0',  '0',  '0',  '0',  '5',  '1', 0xA4,
      0x01, 'd',  'e',  'g',  'V',  0x00, 0x00, 0x00, 0x00, 0x00, 'm',  'A',  0x00,  // symbols, 3 bytes each
      0x02, 0x00, 0x00, 0x00, 0xB0, 0x04, 0xCE, 0xFF, 0xA0, 0x86, 0x01, 0x00,        // channel 1
      0x01, 0x00, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // channel 2
      0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // channel 3
      0x00, 0x06, 0xFF, 0xFF, 0x70, 0x11, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,        // channel 4
      0x00, 0x29, 0x7D, 0x7E, 0x04};
  Bytes withCheck = expected;
  // The check byte at index 76 is computed over the expected bytes before comparing, so the table
  // leaves it 0x00.
  withCheck[76] = frameCheckByte(withCheck);
  EXPECT_EQ(frame, withCheck);
}

}  // namespace
}  // namespace ardeno

namespace ardeno {
namespace {

TEST(InputScalingLink, ReadAfterConnectingAndWriteThroughThePty) {
  test::AlderSession s(test::device(12, 51), sim::AlderOptions{});
  ASSERT_TRUE(s.connect());
  // read is a reference to s.config.inputScaling, so it reflects whatever later reads store there.
  const InputScaling& read = s.config.inputScaling;
  EXPECT_EQ(read.unitSymbol[0], "mA");
  EXPECT_EQ(read.measureLow[0], 4);
  EXPECT_EQ(read.measureHigh[0], 20);
  EXPECT_EQ(read.displayHigh[0], 100);
  EXPECT_EQ(read.inputType[3], 5);
  // Connecting also copies the unit symbols into the data set and the identity.
  EXPECT_EQ(s.data->channelUnit[1], "V");
  EXPECT_EQ(s.config.identity.channelUnit[3], "Hz");

  InputScaling edited = read;
  edited.unitSymbol[1] = "psig";  // four characters: three reach the logger
  edited.measureHigh[1] = 12;
  edited.displayLow[2] = -25;  // the logger keeps thousandths in 16 bits
  s.config.inputScaling = edited;
  writeInputScaling(*s.controller);
  ASSERT_TRUE(
      s.loop.runUntil([&] { return s.link.outcome == ExchangeOutcome::Succeeded; }, std::chrono::seconds(5)));
  // The data set shows the full "psig" straight after the write, even though only three characters
  // reach the logger.
  EXPECT_EQ(s.data->channelUnit[1], "psig");
  EXPECT_EQ(s.data->channelLabel[1], "psig");

  // Clearing the config makes the checks below depend only on what the logger returns.
  s.config.inputScaling = InputScaling{};
  readInputScaling(*s.controller);
  EXPECT_EQ(s.host.progressText, "Read Spruce-VA configuration...");
  ASSERT_TRUE(s.settle());
  // Read back from the logger: three characters, 12 and -25, with channel 1's values unchanged.
  EXPECT_EQ(read.unitSymbol[1], "psi");
  EXPECT_EQ(read.measureHigh[1], 12);
  EXPECT_EQ(read.displayLow[2], -25);
  EXPECT_EQ(read.measureLow[0], 4);
}

}  // namespace
}  // namespace ardeno
