/*
 * Decodes the logger's answers to service requests into the shared ServiceFields and ends the
 * exchange that sendServiceRequest began. onServiceReply checks the frame and takes the command
 * code and the status byte at offset 15. An acknowledgement then only shows a message. A read that
 * succeeded is parsed through ReplyRecord, and the host is told which dialog's fields arrived.
 * Every handled reply first stops the reply timer, hides the progress and clears expectedReply.
 * routesToServiceReply decides, by logger type, which codes are sent here at all.
 */
#include "link/service/service_replies.h"

#include <algorithm>
#include <span>
#include <string>

#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "link/service/service_fields.h"
#include "link/service/service_texts.h"

namespace ardeno {
namespace {

constexpr std::size_t kStatusOffset = 15;
constexpr std::uint8_t kStatusOk = 1;
constexpr std::size_t kLongGprsReplyLength = 85;
constexpr std::size_t kTrailingBytes = 5;  // check byte and trailer

constexpr std::uint8_t kGsmSet = replyCodeOf(cmd::kWriteGsm);
constexpr std::uint8_t kGprsPrintSet = replyCodeOf(cmd::kWriteGprsPrint);
constexpr std::uint8_t kGprsPrintInfo = replyCodeOf(cmd::kReadGprsPrint);
constexpr std::uint8_t kGsmInfo = replyCodeOf(cmd::kReadGsm);
constexpr std::uint8_t kGprsSet = replyCodeOf(cmd::kWriteGprs);
constexpr std::uint8_t kGprsInfo = replyCodeOf(cmd::kReadGprs);
constexpr std::uint8_t kCalibrationInfo = replyCodeOf(cmd::kReadCalibration);
constexpr std::uint8_t kCalibrationSet = replyCodeOf(cmd::kWriteCalibration);

// The record of a reply: its bytes before the check byte. A field reaching past it reads as zero
// bytes, so a short reply never shows what an earlier, longer block left in the buffer.
class ReplyRecord {
 public:
  // The last five bytes (the check byte and the trailer) are cut off. A count of five or less
  // leaves an empty record, in which every byte reads zero.
  ReplyRecord(const LinkState& link, std::size_t count)
      : bytes_(link.rxBuffer.data(), count > kTrailingBytes ? count - kTrailingBytes : 0) {}

  std::uint8_t byte(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
  std::uint16_t little16(std::size_t offset) const {
    // Low byte first: bytes 0x2C 0x01 give 300.
    return static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
  }
  // A text field of `width` bytes; the text ends at its first zero byte.
  std::string text(std::size_t offset, std::size_t width) const {
    std::string out;
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint8_t b = byte(offset + i);
      if (b == 0) break;
      out.push_back(static_cast<char>(b));
    }
    return out;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

void endExchange(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
  c.link().expectedReply = 0;
}

void showOutcome(LinkController& c, bool succeeded, const char* success, const char* failure) {
  endExchange(c);
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  if (succeeded)
    c.host().showMessage(success, MessageIcon::Information);
  else
    c.host().showMessage(failure, MessageIcon::Error);
}

void readGsm(ServiceFields& fields, const ReplyRecord& record) {
  // The alarm interval sits at 16 and 17, and the numbers start at 19 in 20-byte slots (19, 39,
  // 59). Byte 18 is not read; the count is recomputed from the numbers that are not empty.
  fields.gsmAlarmInterval = record.little16(16);
  for (std::size_t i = 0; i < fields.gsmNumbers.size(); ++i)
    fields.gsmNumbers[i] = record.text(19 + i * kGsmNumberWidth, kGsmNumberWidth);
  fields.gsmNumberCount = static_cast<std::uint8_t>(
      std::count_if(fields.gsmNumbers.begin(), fields.gsmNumbers.end(), [](const auto& n) { return !n.empty(); }));
}

void readGprsAddress(ServiceFields& fields, const ReplyRecord& record, bool longForm) {
  fields.gprsLongForm = longForm;
  // An 85-byte reply uses the long layout: IP at 16..47, port at 48..51, APN at 52..79. Any other
  // length uses the short one: IP at 16..30, port at 31..34, APN at 35..66. The flag is kept so
  // the next write uses the same widths.
  const GprsTextWidths& widths = longForm ? kLongGprsWidths : kShortGprsWidths;
  std::size_t at = 16;
  fields.gprsRemoteIp = record.text(at, widths.ip);
  fields.gprsRemotePort = record.text(at += widths.ip, widths.port);
  fields.gprsApn = record.text(at += widths.port, widths.apn);
}

void readGprsPrint(ServiceFields& fields, const ReplyRecord& record) {
  for (std::size_t i = 0; i < fields.gprsPrintTexts.size(); ++i)
    fields.gprsPrintTexts[i] = record.text(16 + i * kGprsPrintTextWidth, kGprsPrintTextWidth);
}

// The calibration points come in the layout of the calibration write: channel count, point count,
// then five (standard, meter) pairs per channel in tenths.
void readCalibration(ServiceFields& fields, const ReplyRecord& record) {
  // Channel counts above four are capped, so the loops below stay inside the array.
  fields.calibrationChannels = std::min<std::uint8_t>(record.byte(16), kCalibrationChannels);
  const std::uint8_t points = record.byte(17);
  // A point count outside 2..5, zero included, is stored as kUndefinedPointCount.
  fields.calibrationPointCount =
      points >= kMinCalibrationPoints && points <= kCalibrationPoints ? points : kUndefinedPointCount;
  // Cleared first, so channels beyond the reported count read zero instead of keeping the points
  // of an earlier read.
  fields.calibration = {};
  std::size_t offset = 18;
  for (int channel = 0; channel < fields.calibrationChannels; ++channel) {
    // All five pairs of each channel are read whatever the point count, four bytes per pair:
    // channel 0 at 18..37, channel 1 at 38..57. Offsets past the record give zero.
    for (CalibrationPoint& point : fields.calibration[static_cast<std::size_t>(channel)]) {
      point.standard = static_cast<std::int16_t>(record.little16(offset));
      point.meter = static_cast<std::int16_t>(record.little16(offset + 2));
      offset += 4;
    }
  }
}

// On failure the fields keep their earlier values, because the read handlers run only when the
// status is OK.
void deliverOrFail(LinkController& c, bool valid, ServiceDialog dialog, const char* failure) {
  endExchange(c);
  c.link().outcome = valid ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  if (valid)
    c.host().serviceFieldsArrived(dialog);
  else
    c.host().openMessageDialog(failure, true);
}

}  // namespace

bool routesToServiceReply(int loggerType, std::uint8_t code) {
  switch (code) {
    case kCalibrationInfo:
      return true;
    case kCalibrationSet:
      // A calibration-write acknowledgement from types 5 and 6 is not taken here, so other
      // handlers can read it.
      return loggerType != 5 && loggerType != 6;
    case kGsmSet:
    case kGsmInfo:
    case kGprsPrintSet:
    case kGprsPrintInfo:
      return loggerType == 7;
    case kGprsSet:
    case kGprsInfo:
      return loggerType == 7 || loggerType == 19;
    default:
      return false;
  }
}

bool onServiceReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  // A block shorter than a plain frame, longer than the buffer, or failing checkReply is not
  // claimed, so other handlers may still take it.
  if (count < kPlainFrameLength || count > link.rxBuffer.size()) return false;
  if (!checkReply(std::span<const std::uint8_t>(link.rxBuffer.data(), count))) return false;
  const std::uint8_t code = link.rxBuffer[kCommandOffset];
  const ReplyRecord record(link, count);
  const bool ok = record.byte(kStatusOffset) == kStatusOk;
  ServiceFields& fields = c.service();
  switch (code) {
    case kGsmSet:
      showOutcome(c, ok, text::kGsmSetSucceeded, text::kGsmSetFailed);
      return true;
    case kGprsSet:
    // The GPRS address write and the print write share one pair of messages.
    case kGprsPrintSet:
      showOutcome(c, ok, text::kGprsSetSucceeded, text::kGprsSetFailed);
      return true;
    case kCalibrationSet:
      showOutcome(c, ok, text::kCalibrationWritten, text::kCalibrationWriteFailed);
      return true;
    case kGsmInfo:
      if (ok) readGsm(fields, record);
      deliverOrFail(c, ok, ServiceDialog::Gsm, text::kGsmReadFailed);
      return true;
    case kGprsInfo:
      // A length of exactly 85 selects the long GPRS layout; any other length is read as short.
      if (ok) readGprsAddress(fields, record, count == kLongGprsReplyLength);
      deliverOrFail(c, ok, ServiceDialog::Gprs, text::kGprsReadFailed);
      return true;
    case kGprsPrintInfo:
      if (ok) readGprsPrint(fields, record);
      // The print read reuses the failure text of the GPRS address read.
      deliverOrFail(c, ok, ServiceDialog::GprsPrint, text::kGprsReadFailed);
      return true;
    case kCalibrationInfo:
      if (ok) readCalibration(fields, record);
      deliverOrFail(c, ok, ServiceDialog::Calibration, text::kCalibrationReadFailed);
      return true;
    default:
      return false;
  }
}

}  // namespace ardeno
