/*
 * Answers the service requests of a simulated logger from the public fields of ServiceMemory. A
 * read packs the stored GSM numbers, GPRS address, print texts or calibration values into a
 * payload that starts with an OK status byte. A write parses the same fixed-width layout out of
 * the request and stores it, so a later read returns it. The caller's ReplyFrame builds each reply
 * frame from the command's reply code and the payload, and understands says which logger types
 * accept each command.
 */
#include "sim/service_memory.h"

#include <algorithm>

#include "link/frame_codec.h"

namespace ardeno::sim {
namespace {

constexpr std::uint8_t kOk = 1;
constexpr std::size_t kLongGprsRequest = 85;
constexpr std::size_t kNumberWidth = 20;
constexpr std::size_t kPrintWidth = 32;
constexpr std::size_t kValuesPerChannel = 10;

// Reads at most width bytes from offset and stops at the first zero byte; the i + 5 bound never
// lets the text reach into the frame's last five bytes.
std::string textAt(std::span<const std::uint8_t> frame, std::size_t offset, std::size_t width) {
  std::string out;
  for (std::size_t i = offset; i < offset + width && i + 5 < frame.size() && frame[i] != 0; ++i)
    out.push_back(static_cast<char>(frame[i]));
  return out;
}

// Writes exactly width bytes: longer text is cut off and shorter text is padded with zeros, so
// "Ardeno" at width 32 gives 6 letters and 26 zeros.
void putText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  const std::size_t kept = std::min(text.size(), width);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
  out.insert(out.end(), width - kept, 0);
}

}  // namespace

bool ServiceMemory::understands(int loggerType, std::uint8_t command) {
  switch (command) {
    case cmd::kReadGsm:
    case cmd::kWriteGsm:
    case cmd::kReadGprsPrint:
    case cmd::kWriteGprsPrint:
      return loggerType == 7;
    case cmd::kReadGprs:
    case cmd::kWriteGprs:
      return loggerType == 7 || loggerType == 19;
    case cmd::kReadCalibration:
    case cmd::kWriteCalibration:
      return loggerType == 5 || loggerType == 6 || loggerType == 7 || loggerType == 19;
    default:
      return false;
  }
}

std::optional<std::vector<std::uint8_t>> ServiceMemory::answer(std::span<const std::uint8_t> request,
                                                               const ReplyFrame& reply) {
  const std::uint8_t command = request[kCommandOffset];
  const std::uint8_t answerCode = replyCodeOf(command);
  const std::uint8_t ack[] = {kOk};
  // Every read payload begins with the kOk status byte, and the data follows it.
  std::vector<std::uint8_t> payload{kOk};
  switch (command) {
    case cmd::kReadGsm:
      // Interval is sent low byte first, then the count of non-empty numbers, then all three
      // 20-byte slots; with the defaults that is 0x2C 0x01, a count of 1 and 60 bytes of numbers.
      payload.push_back(static_cast<std::uint8_t>(gsmInterval & 0xFF));
      payload.push_back(static_cast<std::uint8_t>(gsmInterval >> 8));
      payload.push_back(static_cast<std::uint8_t>(
          std::count_if(gsmNumbers.begin(), gsmNumbers.end(), [](const auto& n) { return !n.empty(); })));
      for (const std::string& number : gsmNumbers) putText(payload, number, kNumberWidth);
      return reply(answerCode, payload);
    case cmd::kWriteGsm:
      // Write layout: the interval sits in bytes 16..17 and the numbers start at byte 19, 20 bytes
      // each; byte 18 is not read.
      gsmInterval = static_cast<std::uint16_t>(request[16] | request[17] << 8);
      for (std::size_t i = 0; i < gsmNumbers.size(); ++i) gsmNumbers[i] = textAt(request, 19 + i * kNumberWidth, kNumberWidth);
      return reply(answerCode, ack);
    case cmd::kReadGprs:
      // Long form is 32+4+28 = 64 bytes of address, short form 15+4+32 = 51; the form last written
      // decides which one is read back.
      if (gprsLongForm) {
        putText(payload, gprsIp, 32), putText(payload, gprsPort, 4), putText(payload, gprsApn, 28);
      } else {
        putText(payload, gprsIp, 15), putText(payload, gprsPort, 4), putText(payload, gprsApn, 32);
      }
      return reply(answerCode, payload);
    case cmd::kWriteGprs:
      // Only a request of exactly 85 bytes selects the long form (IP 16..47, port 48..51, APN
      // 52..79); any other size is read with the short offsets.
      gprsLongForm = request.size() == kLongGprsRequest;
      gprsIp = textAt(request, 16, gprsLongForm ? 32 : 15);
      gprsPort = textAt(request, gprsLongForm ? 48 : 31, 4);
      gprsApn = textAt(request, gprsLongForm ? 52 : 35, gprsLongForm ? 28 : 32);
      return reply(answerCode, ack);
    case cmd::kReadGprsPrint:
      for (const std::string& text : printTexts) putText(payload, text, kPrintWidth);
      return reply(answerCode, payload);
    case cmd::kWriteGprsPrint:
      for (std::size_t i = 0; i < printTexts.size(); ++i) printTexts[i] = textAt(request, 16 + i * kPrintWidth, kPrintWidth);
      return reply(answerCode, ack);
    case cmd::kReadCalibration:
      payload.push_back(calibrationChannels);
      payload.push_back(calibrationPoints);
      // Only calibrationChannels * 10 values are sent, each int16 as two little-endian bytes; 2
      // channels give 20 values, or 40 bytes after the two count bytes.
      for (std::size_t i = 0; i < calibrationChannels * kValuesPerChannel; ++i) {
        const auto value = static_cast<std::uint16_t>(calibrationTenths[i]);
        payload.push_back(static_cast<std::uint8_t>(value & 0xFF));
        payload.push_back(static_cast<std::uint8_t>(value >> 8));
      }
      return reply(answerCode, payload);
    case cmd::kWriteCalibration: {
      const std::size_t channels = std::min<std::size_t>(request[16], 4);
      // The channel count is capped at 4 and the size must be 23 + channels * 20, e.g. 63 bytes
      // for 2 channels; on a mismatch an empty reply is returned rather than nullopt.
      if (request.size() != 23 + channels * kValuesPerChannel * 2) return std::vector<std::uint8_t>{};
      calibrationChannels = static_cast<std::uint8_t>(channels);
      calibrationPoints = request[17];
      // Clearing the whole table first makes the channels beyond the written count read back as
      // zero.
      std::fill(calibrationTenths.begin(), calibrationTenths.end(), 0);
      for (std::size_t i = 0; i < channels * kValuesPerChannel; ++i)
        calibrationTenths[i] = static_cast<std::int16_t>(request[18 + 2 * i] | request[19 + 2 * i] << 8);
      return reply(answerCode, ack);
    }
    default:
      // Nullopt tells the caller that the command is not one of these service requests.
      return std::nullopt;
  }
}

}  // namespace ardeno::sim
