#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <vector>

#include "link/link_state.h"

namespace ardeno {

// Every request and reply shares one envelope:
//   0..3 header | 4..13 device address | 14 command | 15.. parameters | n-5 check byte | n-4..n-1 trailer
// The check byte is the XOR of bytes 4..n-6.
inline constexpr std::array<std::uint8_t, 4> kFrameHeader = {0x01, 0x16, 0x7B, 0x28};
inline constexpr std::array<std::uint8_t, 4> kFrameTrailer = {0x29, 0x7D, 0x7E, 0x04};
inline constexpr std::size_t kAddressOffset = 4;
inline constexpr std::size_t kCommandOffset = 14;
inline constexpr std::size_t kParameterOffset = 15;
inline constexpr std::size_t kPlainFrameLength = 20;
inline constexpr std::size_t kEnvelopeLength = kPlainFrameLength;  // a frame without parameters
// The transport's write buffer holds 512 bytes, so no longer request can be sent.
inline constexpr std::size_t kMaxFrameLength = 512;
// Bulk download blocks longer than this are accepted without comparing the check byte.
inline constexpr std::size_t kUncheckedBlockLength = 200;

// Command codes. A logger answers each with code + 1; the same code means different operations
// in different families, hence the aliases.
namespace cmd {
inline constexpr std::uint8_t kIdentify = 0x51;             // 'Q'
inline constexpr std::uint8_t kReadConfig = 0x53;           // 'S'
inline constexpr std::uint8_t kWriteConfig = 0x55;          // 'U'
inline constexpr std::uint8_t kDownload = 0x57;             // 'W'
inline constexpr std::uint8_t kSetMode = 0x57;              // 'W' with a mode byte (types 7, 8)
inline constexpr std::uint8_t kDelete = 0x59;               // 'Y'
inline constexpr std::uint8_t kStartDownload = 0x59;        // 'Y' (types 7, 8, 19, 21)
inline constexpr std::uint8_t kDownloadManual = 0x5B;       // '['
inline constexpr std::uint8_t kSetClock = 0x5B;             // '[' with 0x01 and seven BCD bytes
inline constexpr std::uint8_t kDeleteManual = 0x5D;         // ']'
inline constexpr std::uint8_t kRequestLogData = 0x5D;       // ']' with 0x01 (types 7, 19, 21)
inline constexpr std::uint8_t kSetRefreshInterval = 0x5D;   // ']' with 0x01, interval, 3 zeros (type 2)
inline constexpr std::uint8_t kReadRefreshInterval = 0x5F;  // '_'
inline constexpr std::uint8_t kRealtime = 0x67;             // 'g'
inline constexpr std::uint8_t kReadChannelSetup = 0x69;     // 'i'
inline constexpr std::uint8_t kWriteChannelSetup = 0x6D;    // 'm'
inline constexpr std::uint8_t kDeleteAll = 0x72;            // 'r'
inline constexpr std::uint8_t kReadCalibration = 0x10;
inline constexpr std::uint8_t kWriteCalibration = 0x12;
inline constexpr std::uint8_t kWriteGsm = 0x80;
inline constexpr std::uint8_t kWriteGprsPrint = 0x82;
inline constexpr std::uint8_t kReadGprsPrint = 0x84;
inline constexpr std::uint8_t kReadGsm = 0x8A;
inline constexpr std::uint8_t kWriteGprs = 0x8C;
inline constexpr std::uint8_t kReadGprs = 0x8E;
inline constexpr std::uint8_t kWriteInputScaling = 0xA4;
inline constexpr std::uint8_t kReadInputScaling = 0xA6;
}  // namespace cmd

// The reply code that answers `command` (wraps at 256).
constexpr std::uint8_t replyCodeOf(std::uint8_t command) {
  return static_cast<std::uint8_t>(command + 1);
}

// XOR of bytes 4..n-6 of a frame of n bytes; 0 for frames too short to hold a check byte.
std::uint8_t frameCheckByte(std::span<const std::uint8_t> frame);

// Clears txBuffer and builds header, address, command, `parameters`, check byte and trailer;
// sets txLength. Refuses (returns false, buffer untouched) a frame longer than kMaxFrameLength.
bool buildFrame(LinkState& link, std::uint8_t command, std::span<const std::uint8_t> parameters);

// The 20-byte frame of a parameterless command for the connected logger.
void buildCommandFrame(LinkState& link, std::uint8_t command);

// The identify request: address all zero, command 'Q'.
void buildIdentifyFrame(LinkState& link);

// A local time as the loggers take it: second, minute, hour, day, month, century and year (two
// digits), each packed BCD.
std::array<std::uint8_t, 7> bcdClock(const std::tm& localTime);

// The 28-byte set-clock frame: 0x01, then second, minute, hour, day, month, century and year
// (two digits), each packed BCD.
void buildClockFrame(LinkState& link, const std::tm& localTime);
void buildClockFrame(LinkState& link);  // from the computer's local time now

// The realtime request 'g'. Loggers of type 7 expect the constant check byte 0x5D.
inline constexpr std::uint8_t kType7RealtimeCheckByte = 0x5D;
void buildRealtimeFrame(LinkState& link);

// Accepts a block whose check byte matches, or any block longer than kUncheckedBlockLength.
bool checkReply(std::span<const std::uint8_t> block);
bool checkReply(const LinkState& link);  // the block in rxBuffer[0, rxCount)

// A block made of whole frames back to back, cut into those frames. Frames carry no length: a
// frame ends at a trailer that the block's end or the next frame's header follows; where trailer
// and header bytes also stand inside a frame's data, the first end whose frame checks is taken.
// A block that is one frame, or that holds anything but whole frames (a fragment or noise before
// or after them), comes back whole, and so does a long block the reply check would take as it is
// unless every frame in it checks.
std::vector<std::span<const std::uint8_t>> framesOfBlock(std::span<const std::uint8_t> block);

// Every frame in `bytes` whose check byte holds, in order, with the stray bytes before, between
// and after them left out: line noise around a short answer does not hide it. Empty when no
// frame checks.
std::vector<std::span<const std::uint8_t>> checkedFramesIn(std::span<const std::uint8_t> bytes);

// Packed BCD of 0..99.
constexpr std::uint8_t toPackedBcd(int value) {
  return static_cast<std::uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}

}  // namespace ardeno
