/*
 * Tests the frame codec: building request frames into LinkState's tx buffer, checking reply
 * blocks, cutting received blocks into frames and finding checked frames amid noise. As these
 * tests lay them out, frames are a 4-byte header, a 10-byte address and a code at offset 14,
 * followed by optional parameters. After those come an XOR check byte over everything from the
 * address through the last parameter, and a 4-byte trailer. Tests either compare exact bytes or
 * recompute the XOR. replyFrame and joined build the blocks whose expected frame lengths the
 * splitting tests state.
 */
#include "link/frame_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <vector>

namespace ardeno {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Copies only the first txLength bytes, the frame actually built.
std::vector<std::uint8_t> txFrame(const LinkState& link) {
  return {link.txBuffer.begin(), link.txBuffer.begin() + static_cast<std::ptrdiff_t>(link.txLength)};
}

// The address is written as zeros whatever deviceAddress holds. The check byte therefore equals
// the code: ten zero bytes XOR 0x51 gives 0x51.
TEST(FrameCodec, IdentifyRequestIsTheFixedFrameWhateverTheAddress) {
  LinkState link;
  link.deviceAddress = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
  buildIdentifyFrame(link);
  EXPECT_THAT(txFrame(link), ElementsAre(0x01, 0x16, 0x7B, 0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x51, 0x51,
                                         0x29, 0x7D, 0x7E, 0x04));
}

// Worked check: XOR of the address bytes 1 through 10 is 0x0B, and 0x0B XOR 0x53 is 0x58. The byte
// after the frame is zeroed over the 0xEE fill.
TEST(FrameCodec, PlainCommandCarriesAddressAndXorOfAddressAndCommand) {
  LinkState link;
  link.deviceAddress = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  link.txBuffer.fill(0xEE);  // leftovers of a longer frame must not survive
  buildCommandFrame(link, cmd::kReadConfig);
  EXPECT_THAT(txFrame(link), ElementsAre(0x01, 0x16, 0x7B, 0x28, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x53, 0x58,
                                         0x29, 0x7D, 0x7E, 0x04));
  EXPECT_EQ(link.txBuffer[20], 0);
}

// Two parameters make the frame 22 bytes, and the check byte moves from 15 to 17.
TEST(FrameCodec, FrameWithParametersHasCheckByteOverAddressCommandAndParameters) {
  LinkState link;
  link.deviceAddress = {'S', 'N', '0', '0', '0', '0', '0', '0', '0', '1'};
  const std::uint8_t parameters[] = {0x01, 0x02};
  ASSERT_TRUE(buildFrame(link, cmd::kSetMode, parameters));
  ASSERT_EQ(link.txLength, 22u);
  std::uint8_t check = 0;
  for (std::size_t i = 4; i <= 16; ++i) check ^= link.txBuffer[i];
  EXPECT_EQ(link.txBuffer[15], 0x01);
  EXPECT_EQ(link.txBuffer[16], 0x02);
  EXPECT_EQ(link.txBuffer[17], check);
  EXPECT_THAT(std::vector<std::uint8_t>(link.txBuffer.begin() + 18, link.txBuffer.begin() + 22),
              ElementsAre(0x29, 0x7D, 0x7E, 0x04));
}

// Payload plus envelope may reach exactly kMaxFrameLength, 512 bytes here. One byte more is
// refused, and the refused call leaves the earlier 20-byte frame untouched.
TEST(FrameCodec, BuilderRefusesFramesOverTheWriteBufferSize) {
  LinkState link;
  const std::vector<std::uint8_t> fits(kMaxFrameLength - kEnvelopeLength, 0x11);
  ASSERT_TRUE(buildFrame(link, cmd::kWriteConfig, fits));
  EXPECT_EQ(link.txLength, 512u);

  buildCommandFrame(link, cmd::kReadConfig);
  const std::vector<std::uint8_t> tooLong(kMaxFrameLength - kEnvelopeLength + 1, 0x11);
  EXPECT_FALSE(buildFrame(link, cmd::kWriteConfig, tooLong));
  EXPECT_EQ(link.txLength, 20u) << "a refused frame leaves the previous one in place";
  EXPECT_EQ(link.txBuffer[kCommandOffset], cmd::kReadConfig);
}

// The frame is 8 BCD bytes longer than a plain one, 28 in all. The test pins seconds, minutes,
// hours, day, tm_mon plus 1 and then the year as two bytes, 20 and 26. The check byte at 23 covers
// offsets 4 through 22.
TEST(FrameCodec, ClockFrameIsPackedBcdOfLocalTime) {
  LinkState link;
  link.deviceAddress = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;  // December
  time.tm_mday = 31;
  time.tm_hour = 23;
  time.tm_min = 59;
  time.tm_sec = 7;
  buildClockFrame(link, time);
  ASSERT_EQ(link.txLength, 28u);
  EXPECT_EQ(link.txBuffer[14], 0x5B);
  EXPECT_THAT(std::vector<std::uint8_t>(link.txBuffer.begin() + 15, link.txBuffer.begin() + 23),
              ElementsAre(0x01, 0x07, 0x59, 0x23, 0x31, 0x12, 0x20, 0x26));
  std::uint8_t check = 0;
  for (std::size_t i = 4; i <= 22; ++i) check ^= link.txBuffer[i];
  EXPECT_EQ(link.txBuffer[23], check);
}

// For type 7 the code and check bytes are the same for any address. For type 19 the check is the
// address XOR, 0x0B for bytes 1 through 10, combined with 0x67.
TEST(FrameCodec, RealtimeFrameOfType7HasTheConstantCheckByte) {
  for (const DeviceAddress& address : {DeviceAddress{}, DeviceAddress{'A', 'Z', 1, 2, 3, 4, 5, 6, 7, 0xFF}}) {
    LinkState link;
    link.deviceAddress = address;
    link.loggerType = 7;
    buildRealtimeFrame(link);
    EXPECT_THAT(std::vector<std::uint8_t>(link.txBuffer.begin() + 14, link.txBuffer.begin() + 20),
                ElementsAre(0x67, 0x5D, 0x29, 0x7D, 0x7E, 0x04));
  }
  LinkState other;
  other.deviceAddress = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  other.loggerType = 19;
  buildRealtimeFrame(other);
  EXPECT_EQ(other.txBuffer[15], 0x0B ^ 0x67);
}

// The check byte sits 5 bytes from the end, and the XOR is taken from offset 4 up to it; here that
// XOR is 0x33 from block[4] alone. Blocks longer than 200 bytes pass unchecked.
TEST(FrameCodec, CheckReplyComparesXorUpTo200BytesAndAcceptsLongerBlocks) {
  std::vector<std::uint8_t> block(201, 0);
  block[4] = 0x33;
  block[201 - 5] = 0x00;  // wrong: the XOR is 0x33
  EXPECT_TRUE(checkReply(block)) << "a block over 200 bytes is accepted unchecked";
  block.resize(200);
  block[200 - 5] = 0x00;
  EXPECT_FALSE(checkReply(block)) << "a block of exactly 200 bytes is still compared";
  block[200 - 5] = 0x33;
  EXPECT_TRUE(checkReply(block));
}

// Lengths 0 to 8 are refused both as spans and through rxCount.
TEST(FrameCodec, CheckReplyRefusesBlocksTooShortForAddressAndCheckByte) {
  // The blocks lie inside a zeroed buffer, so reading before their start or past their end would
  // find a "matching" zero check byte.
  const std::array<std::uint8_t, 32> memory{};
  for (std::size_t length = 0; length < 9; ++length) {
    EXPECT_FALSE(checkReply(std::span<const std::uint8_t>(memory.data() + 16, length))) << length;
    LinkState link;
    link.rxCount = length;
    EXPECT_FALSE(checkReply(link)) << length;
  }
}

// The LinkState form checks only the first rxCount bytes, so stale bytes beyond them, like the one
// at 40, do not matter. Flipping one bit of the check byte makes it fail.
TEST(FrameCodec, CheckReplyOfReceiveBufferUsesOnlyTheCountedBytes) {
  LinkState link;
  const std::uint8_t reply[] = {0x01, 0x16, 0x7B, 0x28, 'S',  'N',  '1',  '2',  '3',  '4',  '5',
                                '6',  '7',  '8',  0x54, 0x01, 0x00, 0x00, 0x29, 0x7D, 0x7E, 0x04};
  std::copy(std::begin(reply), std::end(reply), link.rxBuffer.begin());
  std::uint8_t check = 0;
  for (std::size_t i = 4; i <= 16; ++i) check ^= reply[i];
  link.rxBuffer[17] = check;
  link.rxBuffer[40] = 0x99;  // leftover of an earlier, longer block
  link.rxCount = sizeof reply;
  EXPECT_TRUE(checkReply(link));
  link.rxBuffer[17] ^= 0x01;
  EXPECT_FALSE(checkReply(link));
}

// A reply frame with the given code and payload, its check byte right.
std::vector<std::uint8_t> replyFrame(std::uint8_t code, std::vector<std::uint8_t> payload) {
  // Size is 14 header and address bytes, 1 code byte, the payload, 1 check byte and 4 trailer
  // bytes. frameCheckByte is filled in last, once every other byte is in place.
  std::vector<std::uint8_t> frame(15 + payload.size() + 5, 0);
  const std::uint8_t head[] = {0x01, 0x16, 0x7B, 0x28, 'S', 'N', '1', '2', '3', '4', '5', '6', '7', '8'};
  std::copy(std::begin(head), std::end(head), frame.begin());
  frame[14] = code;
  std::copy(payload.begin(), payload.end(), frame.begin() + 15);
  const std::uint8_t trailer[] = {0x29, 0x7D, 0x7E, 0x04};
  std::copy(std::begin(trailer), std::end(trailer), frame.end() - 4);
  frame[frame.size() - 5] = frameCheckByte(frame);
  return frame;
}

std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The lengths of the frames a block is cut into.
std::vector<std::size_t> frameLengths(std::span<const std::uint8_t> block) {
  std::vector<std::size_t> lengths;
  std::size_t at = 0;
  for (const auto frame : framesOfBlock(block)) {
    EXPECT_EQ(frame.data(), block.data() + at) << "frames lie back to back";
    lengths.push_back(frame.size());
    at += frame.size();
  }
  EXPECT_EQ(at, block.size());
  return lengths;
}

// A block is split only into whole frames. A failing frame followed by a checking one still yields
// two pieces, 21 and 21. A partial frame or noise merges with its neighbour, for example 21 plus
// 30 gives 51, and 6 plus 21 gives 27.
TEST(FrameCodec, ABlockOfWholeFramesIsCutIntoThemAndAnythingElseStaysWhole) {
  const auto ack = replyFrame(0x56, {0x01});                                  // 21 bytes
  const auto config = replyFrame(0x54, std::vector<std::uint8_t>(80, 0x33));  // 100 bytes
  // Trailer and header bytes inside the data: only the end whose frame checks is taken there.
  const auto lookalike = replyFrame(0x54, {0x07, 0x29, 0x7D, 0x7E, 0x04, 0x01, 0x16, 0x7B, 0x28, 0x09});
  auto corrupt = ack;
  corrupt[15] = 0x02;  // the check byte no longer matches
  std::vector<std::uint8_t> longPayload(200, 0x11);
  const std::uint8_t inner[] = {0x29, 0x7D, 0x7E, 0x04, 0x01, 0x16, 0x7B, 0x28};
  std::copy(std::begin(inner), std::end(inner), longPayload.begin() + 50);
  auto longCorrupt = replyFrame(0x54, longPayload);
  longCorrupt[longCorrupt.size() - 5] ^= 0xFF;
  const std::vector<std::uint8_t> noise = {0x55, 0xAA, 0x29, 0x7D, 0x7E, 0x04};

  struct Case {
    const char* what;
    std::vector<std::uint8_t> block;
    std::vector<std::size_t> frames;
  };
  const Case cases[] = {
      {"one frame", config, {100}},
      {"the same frame twice", joined({ack, ack}), {21, 21}},
      {"three frames", joined({config, ack, config}), {100, 21, 100}},
      {"a frame with marker bytes in its data, then another",
       joined({lookalike, ack}),
       {lookalike.size(), 21}},
      {"a frame whose check fails, then one that checks", joined({corrupt, ack}), {21, 21}},
      {"a frame, then the start of another",
       joined({ack, std::vector<std::uint8_t>(config.begin(), config.begin() + 30)}),
       {51}},
      {"the end of a frame, then a frame",
       joined({std::vector<std::uint8_t>(config.begin() + 70, config.end()), ack}),
       {51}},
      {"noise, then a frame", joined({noise, ack}), {27}},
      {"a frame, then noise", joined({ack, noise}), {27}},
      // Taken unchecked as one reply by its length; nothing in it checks as a frame of its own.
      {"a long block that fails its check", longCorrupt, {longCorrupt.size()}},
      {"too short for a frame", std::vector<std::uint8_t>(ack.begin(), ack.begin() + 12), {12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(frameLengths(c.block), c.frames);
  }
}

// For every prefix of three frames, the prefix splits into its whole frames only when it ends on a
// frame end and holds at least two of them. Otherwise it stays one piece.
TEST(FrameCodec, ABlockCutAnywhereIsCutIntoFramesOnlyWhereWholeFramesEnd) {
  const auto first = replyFrame(0x54, std::vector<std::uint8_t>(40, 0x29));
  const auto second = replyFrame(0x56, {0x01});
  const auto third = replyFrame(0x68, {0x7D, 0x7E, 0x04, 0x01, 0x16});
  const auto block = joined({first, second, third});
  const std::size_t ends[] = {first.size(), first.size() + second.size(), block.size()};
  for (std::size_t cut = 0; cut <= block.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::span<const std::uint8_t> piece = std::span(block).first(cut);
    std::size_t whole = 0;
    for (std::size_t end : ends) whole += end <= cut ? 1 : 0;
    const bool atFrameEnd = std::find(std::begin(ends), std::end(ends), cut) != std::end(ends);
    EXPECT_EQ(framesOfBlock(piece).size(), atFrameEnd && whole >= 2 ? whole : 1);
  }
}

// Only frames whose check byte matches are returned. Trailers or headers inside noise produce
// nothing, and neither does a frame that fails its check.
TEST(FrameCodec, CheckedFramesAreFoundWhateverNoiseSurroundsThem) {
  const auto reading = replyFrame(0x68, {0x01, 0x29, 0x7D, 0x7E, 0x04, 0x01, 0x16, 0x7B, 0x28, 0x33, 0x00});
  const auto ack = replyFrame(0x56, {0x01});
  auto corrupt = ack;
  corrupt[15] = 0x02;
  // Noise that holds a trailer; and a header with nothing that checks after it.
  const std::vector<std::uint8_t> noise = {0xA5, 0x29, 0x7D, 0x7E, 0x04, 0xA5};
  const std::vector<std::uint8_t> header = {0xA5, 0x01, 0x16, 0x7B, 0x28};

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<std::vector<std::uint8_t>> frames;
  };
  const Case cases[] = {
      {"a frame alone", reading, {reading}},
      {"noise on both sides", joined({noise, reading, noise}), {reading}},
      {"two frames with noise between", joined({ack, noise, reading}), {ack, reading}},
      {"a header in the noise just before a frame", joined({header, ack}), {ack}},
      {"a frame that fails its check", joined({noise, corrupt, noise}), {}},
      {"noise alone", joined({noise, header, noise}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::uint8_t>> found;
    for (const auto frame : checkedFramesIn(c.bytes)) found.emplace_back(frame.begin(), frame.end());
    EXPECT_EQ(found, c.frames);
  }
}

// The reply code is the command plus one, modulo 256, so 0xFF wraps to 0x00.
TEST(FrameCodec, ReplyCodeIsCommandPlusOneWrapping) {
  EXPECT_EQ(replyCodeOf(cmd::kIdentify), 0x52);
  EXPECT_EQ(replyCodeOf(cmd::kReadGprs), 0x8F);
  EXPECT_EQ(replyCodeOf(0xFF), 0x00);
}

}  // namespace
}  // namespace ardeno
