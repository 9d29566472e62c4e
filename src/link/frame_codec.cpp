/*
 * Builds outgoing frames in LinkState.txBuffer and checks and splits received bytes. Every frame
 * is the header, the device address, the command, any parameters, a check byte at n − 5 and the
 * trailer. The check byte is the XOR of the bytes from the address up to the byte before it.
 * buildFrame and the identify and clock builders fill the buffer, write the envelope and seal the
 * check byte last, because it covers everything written before it. framesOfBlock and
 * checkedFramesIn use the header, the trailer and the check byte to find frame boundaries in
 * received blocks and byte streams.
 */
#include "link/frame_codec.h"

#include <algorithm>

namespace ardeno {

namespace {

constexpr std::size_t kCheckFromEnd = 5;  // the check byte sits at n - 5

// The trailer ends exactly at length, and length becomes txLength.
void writeEnvelope(LinkState& link, const DeviceAddress& address, std::uint8_t command, std::size_t length) {
  std::copy(kFrameHeader.begin(), kFrameHeader.end(), link.txBuffer.begin());
  std::copy(address.begin(), address.end(), link.txBuffer.begin() + kAddressOffset);
  link.txBuffer[kCommandOffset] = command;
  std::copy(kFrameTrailer.begin(), kFrameTrailer.end(),
            link.txBuffer.begin() + (length - kFrameTrailer.size()));
  link.txLength = length;
}

void sealCheckByte(LinkState& link) {
  std::span<const std::uint8_t> frame(link.txBuffer.data(), link.txLength);
  link.txBuffer[link.txLength - kCheckFromEnd] = frameCheckByte(frame);
}

}  // namespace

std::uint8_t frameCheckByte(std::span<const std::uint8_t> frame) {
  // A frame too short to hold the address and the check byte gives 0.
  if (frame.size() < kAddressOffset + kCheckFromEnd) return 0;
  std::uint8_t check = 0;
  // XORs the bytes from kAddressOffset through n − 6, leaving out the check byte and the bytes
  // after it.
  for (std::size_t i = kAddressOffset; i + kCheckFromEnd < frame.size(); ++i) check ^= frame[i];
  return check;
}

bool buildFrame(LinkState& link, std::uint8_t command, std::span<const std::uint8_t> parameters) {
  const std::size_t length = kEnvelopeLength + parameters.size();
  // A frame longer than kMaxFrameLength is refused, and the buffer is left unchanged.
  if (length > kMaxFrameLength) return false;
  // Zeroing first leaves every byte not written as zero, and those zeros do not change the XOR.
  link.txBuffer.fill(0);
  writeEnvelope(link, link.deviceAddress, command, length);
  std::copy(parameters.begin(), parameters.end(), link.txBuffer.begin() + kParameterOffset);
  sealCheckByte(link);
  return true;
}

void buildCommandFrame(LinkState& link, std::uint8_t command) {
  buildFrame(link, command, {});
}

void buildIdentifyFrame(LinkState& link) {
  // Sent before any address is known, so the address bytes are zero.
  link.txBuffer.fill(0);
  writeEnvelope(link, DeviceAddress{}, cmd::kIdentify, kPlainFrameLength);
  sealCheckByte(link);
}

// Seconds, minutes, hours, day, month and then the four-digit year split into its hundreds and the
// rest, each as one packed-BCD byte.
std::array<std::uint8_t, 7> bcdClock(const std::tm& t) {
  const int year = t.tm_year + 1900;
  return {toPackedBcd(t.tm_sec),     toPackedBcd(t.tm_min),   toPackedBcd(t.tm_hour), toPackedBcd(t.tm_mday),
          toPackedBcd(t.tm_mon + 1), toPackedBcd(year / 100), toPackedBcd(year % 100)};
}

void buildClockFrame(LinkState& link, const std::tm& localTime) {
  // A leading 0x01, then the seven clock bytes.
  std::array<std::uint8_t, 8> parameters{0x01};
  const auto clock = bcdClock(localTime);
  std::copy(clock.begin(), clock.end(), parameters.begin() + 1);
  buildFrame(link, cmd::kSetClock, parameters);
}

void buildClockFrame(LinkState& link) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  buildClockFrame(link, local);
}

void buildRealtimeFrame(LinkState& link) {
  buildCommandFrame(link, cmd::kRealtime);
  // For type 7, a fixed check byte replaces the one that was computed.
  if (link.loggerType == 7) link.txBuffer[link.txLength - kCheckFromEnd] = kType7RealtimeCheckByte;
}

bool checkReply(std::span<const std::uint8_t> block) {
  // A block longer than kUncheckedBlockLength is accepted without a check.
  if (block.size() > kUncheckedBlockLength) return true;
  if (block.size() < kAddressOffset + kCheckFromEnd) return false;
  return frameCheckByte(block) == block[block.size() - kCheckFromEnd];
}

bool checkReply(const LinkState& link) {
  return checkReply(
      std::span<const std::uint8_t>(link.rxBuffer.data(), std::min(link.rxCount, link.rxBuffer.size())));
}

namespace {

bool markerAt(std::span<const std::uint8_t> bytes, std::size_t at,
              const std::array<std::uint8_t, 4>& marker) {
  return at + marker.size() <= bytes.size() && std::equal(marker.begin(), marker.end(), bytes.begin() + at);
}

// The check byte compared whatever the length: a long block is not taken unchecked here.
bool checkByteMatches(std::span<const std::uint8_t> frame) {
  return frame.size() >= kPlainFrameLength && frameCheckByte(frame) == frame[frame.size() - kCheckFromEnd];
}

}  // namespace

// A frame ends where a trailer ends and a header or the end of the block follows. The first such
// end whose check byte matches is used, and otherwise the first end found. The whole block comes
// back when any part does not start with a header, a frame has no possible end, fewer than two
// frames are found, or a frame failed its check while the whole block passes checkReply.
std::vector<std::span<const std::uint8_t>> framesOfBlock(std::span<const std::uint8_t> block) {
  const std::vector<std::span<const std::uint8_t>> whole = {block};
  std::vector<std::span<const std::uint8_t>> frames;
  bool everyFrameChecks = true;
  for (std::size_t start = 0; start < block.size();) {
    if (!markerAt(block, start, kFrameHeader)) return whole;
    std::size_t firstEnd = 0;
    std::size_t checkedEnd = 0;
    for (std::size_t end = start + kPlainFrameLength; end <= block.size() && checkedEnd == 0; ++end) {
      if (!markerAt(block, end - kFrameTrailer.size(), kFrameTrailer)) continue;
      if (end != block.size() && !markerAt(block, end, kFrameHeader)) continue;
      if (firstEnd == 0) firstEnd = end;
      if (checkByteMatches(block.subspan(start, end - start))) checkedEnd = end;
    }
    if (firstEnd == 0) return whole;
    if (checkedEnd == 0) everyFrameChecks = false;
    const std::size_t end = checkedEnd != 0 ? checkedEnd : firstEnd;
    frames.push_back(block.subspan(start, end - start));
    start = end;
  }
  // A block the reply check takes as it is (a long one) is cut only where every frame checks.
  if (frames.size() < 2 || (!everyFrameChecks && checkReply(block))) return whole;
  return frames;
}

// Looks for a header, then extends the end one byte at a time until a trailer ends there and the
// check byte matches. A header with no such end is skipped one byte at a time, like any other byte
// that does not start a frame.
std::vector<std::span<const std::uint8_t>> checkedFramesIn(std::span<const std::uint8_t> bytes) {
  std::vector<std::span<const std::uint8_t>> frames;
  for (std::size_t start = 0; start < bytes.size();) {
    if (!markerAt(bytes, start, kFrameHeader)) {
      ++start;
      continue;
    }
    std::size_t end = start + kPlainFrameLength;
    while (end <= bytes.size() && !(markerAt(bytes, end - kFrameTrailer.size(), kFrameTrailer) &&
                                    checkByteMatches(bytes.subspan(start, end - start))))
      ++end;
    if (end > bytes.size()) {
      ++start;  // a header with no checked end is noise that looks like one
      continue;
    }
    frames.push_back(bytes.subspan(start, end - start));
    start = end;
  }
  return frames;
}

}  // namespace ardeno
