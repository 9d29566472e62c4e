/*
 * Implements the base simulated logger. It rejects short or badly checked request frames, answers
 * identify itself, and hands service-setting commands to the shared ServiceMemory, with everything
 * else going to the family's answerCommand. Every reply is built by replyFrame from the common
 * header, the address taken from the serial, the reply code, the payload and the trailer, and is
 * sealed last with its check byte. applyReplyFault then distorts a finished reply for the faults
 * that change its bytes.
 */
#include "sim/device_model.h"

#include <algorithm>

#include "link/frame_codec.h"
#include "link/model_catalogue.h"

namespace ardeno::sim {

namespace {

// The frame offset of the four limit bytes in an identify reply of kIdentifyLengthWithLimits
// bytes. Their payload index is this offset less kParameterOffset.
constexpr std::size_t kLimitOffset = 42;
// The length the old program took for a pulled cable.
constexpr std::size_t kShortReplyLength = 17;

// The check byte is the fifth byte from the end. It is computed only after every other byte is in
// place, so any change to a frame must be followed by sealing it again.
std::vector<std::uint8_t> seal(std::vector<std::uint8_t> frame) {
  frame[frame.size() - 5] = frameCheckByte(frame);
  return frame;
}

}  // namespace

DeviceModel::DeviceModel(DeviceOptions options) : options_(std::move(options)) {}

DeviceAddress DeviceModel::address() const {
  DeviceAddress address{};
  // The serial fills the address from the front. A shorter serial leaves the rest zero, and a
  // longer one is cut to the address size.
  std::copy_n(options_.serial.begin(), std::min(options_.serial.size(), address.size()), address.begin());
  return address;
}

std::size_t DeviceModel::identifyLength() const {
  // An explicit length in the options wins. Otherwise the first identify length that names this
  // logger type is used, and the first listed length when none names it.
  if (options_.identifyLength != 0) return options_.identifyLength;
  for (std::size_t length : kIdentifyLengths) {
    if (loggerTypeByLength(length) == options_.loggerType) return length;
  }
  return kIdentifyLengths.front();
}

std::vector<std::uint8_t> DeviceModel::answer(std::span<const std::uint8_t> request) {
  // A frame shorter than a plain frame, or with a wrong check byte, gets an empty reply, which
  // means silence.
  if (request.size() < kPlainFrameLength || !acceptsCheckByte(request)) return {};
  if (request[kCommandOffset] == cmd::kIdentify) return identifyReply();
  // The service settings are answered alike by every family that has them.
  if (ServiceMemory::understands(options_.loggerType, request[kCommandOffset])) {
    const auto reply = [this](std::uint8_t code, std::span<const std::uint8_t> payload) {
      return replyFrame(code, payload);
    };
    // A service command that the memory does not answer falls through to answerCommand.
    if (auto serviceReply = service_.answer(request, reply)) return *serviceReply;
  }
  return answerCommand(request);
}

bool DeviceModel::acceptsCheckByte(std::span<const std::uint8_t> request) const {
  return checkReply(request);
}

std::vector<std::uint8_t> DeviceModel::answerCommand(std::span<const std::uint8_t>) {
  return {};
}

DeviceModel::ReplyMaker DeviceModel::replyMaker() const {
  return
      [this](std::uint8_t code, std::span<const std::uint8_t> payload) { return replyFrame(code, payload); };
}

std::vector<std::uint8_t> DeviceModel::replyFrame(std::uint8_t code,
                                                  std::span<const std::uint8_t> payload) const {
  // The envelope covers everything but the payload, so a reply is always envelope plus payload
  // bytes long.
  std::vector<std::uint8_t> frame(kEnvelopeLength + payload.size(), 0);
  std::copy(kFrameHeader.begin(), kFrameHeader.end(), frame.begin());
  const DeviceAddress addr = address();
  std::copy(addr.begin(), addr.end(), frame.begin() + kAddressOffset);
  frame[kCommandOffset] = code;
  std::copy(payload.begin(), payload.end(), frame.begin() + kParameterOffset);
  std::copy(kFrameTrailer.begin(), kFrameTrailer.end(), frame.end() - kFrameTrailer.size());
  return seal(std::move(frame));
}

std::vector<std::uint8_t> DeviceModel::identifyReply() const {
  // Sized so that the whole reply has exactly identifyLength() bytes. Byte 0 is the status and
  // byte 1, when there is room, the model code.
  std::vector<std::uint8_t> payload(identifyLength() - kEnvelopeLength, 0);
  payload[0] = options_.status;
  if (payload.size() > 1) payload[1] = static_cast<std::uint8_t>(options_.modelCode);
  if (identifyLength() == kIdentifyLengthWithLimits) {
    std::copy(options_.limitBytes.begin(), options_.limitBytes.end(),
              payload.begin() + (kLimitOffset - kParameterOffset));
  }
  return replyFrame(replyCodeOf(cmd::kIdentify), payload);
}

std::vector<std::uint8_t> applyReplyFault(Fault fault, std::vector<std::uint8_t> reply) {
  // Replies shorter than the envelope are returned untouched, so the fifth byte from the end
  // always exists for the cases below.
  if (reply.size() < kEnvelopeLength) return reply;
  switch (fault) {
    case Fault::BadCheckByte:
      reply[reply.size() - 5] ^= 0xFF;
      return reply;
    case Fault::WrongLength: {
      // One payload byte more, or two where one more would make another valid identify length.
      std::size_t extra = 1;
      while (loggerTypeByLength(reply.size() + extra) != 0) ++extra;
      // The zeros go in just ahead of the check byte and trailer. Resealing keeps the check byte
      // right for the longer frame.
      reply.insert(reply.end() - 5, extra, 0);
      return seal(std::move(reply));
    }
    case Fault::ShortReply:
      // Resizing would pad with zeros a reply shorter than 17 bytes instead of shortening it.
      reply.resize(kShortReplyLength);
      return reply;
    default:
      return reply;
  }
}

}  // namespace ardeno::sim
