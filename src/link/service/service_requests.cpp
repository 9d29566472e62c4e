/*
 * Builds the frames of the GSM, GPRS, GPRS print and calibration requests from the shared
 * ServiceFields and sends them. buildServiceRequest first refuses a write whose text is too long.
 * It then lays out a parameter block: a leading record byte, little-endian numbers and zero-padded
 * texts. That block goes to buildFrame with the command from commandOf. sendServiceRequest adds
 * the exchange state: outcome Pending, the awaited reply code and, except for calibration, a reply
 * timeout.
 */
#include "link/service/service_requests.h"

#include <algorithm>
#include <vector>

#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "link/service/service_entries.h"
#include "link/service/service_texts.h"

namespace ardeno {
namespace {

constexpr std::uint8_t kRecordFollows = 0x01;

// Texts go byte for byte, padded with zero bytes; a longer text was refused before.
void appendText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  out.insert(out.end(), text.begin(), text.end());
  // Pads by width minus size, which requires the text to fit; oversizedServiceText has refused
  // longer texts. A 9-byte number in a 20-byte slot gets 11 zero bytes.
  out.insert(out.end(), width - text.size(), 0);
}

void appendLittle16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t commandOf(ServiceRequest request) {
  switch (request) {
    case ServiceRequest::GsmRead: return cmd::kReadGsm;
    case ServiceRequest::GsmWrite: return cmd::kWriteGsm;
    case ServiceRequest::GprsRead: return cmd::kReadGprs;
    case ServiceRequest::GprsWrite: return cmd::kWriteGprs;
    case ServiceRequest::GprsPrintRead: return cmd::kReadGprsPrint;
    case ServiceRequest::GprsPrintWrite: return cmd::kWriteGprsPrint;
    case ServiceRequest::CalibrationRead: return cmd::kReadCalibration;
    case ServiceRequest::CalibrationWrite: return cmd::kWriteCalibration;
  }
  // Reached only by a value outside the enumerators, which is then sent with command 0.
  return 0;
}

void appendCalibration(const ServiceFields& fields, std::vector<std::uint8_t>& out) {
  const int channels = std::min<int>(fields.calibrationChannels, kCalibrationChannels);
  out.push_back(kRecordFollows);
  out.push_back(static_cast<std::uint8_t>(channels));
  // The point count goes as stored, kUndefinedPointCount included. It does not limit how many
  // pairs follow.
  out.push_back(fields.calibrationPointCount);
  for (int channel = 0; channel < channels; ++channel) {
    for (const CalibrationPoint& point : fields.calibration[static_cast<std::size_t>(channel)]) {
      // The cast keeps the two's-complement bits, so -123 tenths goes as 0x85 0xFF. Every channel
      // sends all five pairs, so four channels make 3 + 80 = 83 bytes.
      appendLittle16(out, static_cast<std::uint16_t>(point.standard));
      appendLittle16(out, static_cast<std::uint16_t>(point.meter));
    }
  }
}

}  // namespace

bool buildServiceRequest(LinkState& link, ServiceRequest request, const ServiceFields& fields,
                         std::string* refused) {
  if (const auto oversized = oversizedServiceText(request, fields)) {
    if (refused != nullptr) *refused = *oversized;
    return false;
  }
  std::vector<std::uint8_t> parameters;
  switch (request) {
    case ServiceRequest::GsmRead:
      parameters.push_back(kRecordFollows);
      break;
    case ServiceRequest::GsmWrite:
      parameters.push_back(kRecordFollows);
      // The GSM write block is the record byte, the interval, the count and three 20-byte numbers:
      // 64 bytes in all.
      appendLittle16(parameters, fields.gsmAlarmInterval);
      parameters.push_back(fields.gsmNumberCount);
      for (const std::string& number : fields.gsmNumbers) appendText(parameters, number, kGsmNumberWidth);
      break;
    case ServiceRequest::GprsWrite: {
      // The widths follow the last address reply, as oversizedServiceText measured them: 52 bytes
      // in the short form, 65 in the long.
      const GprsTextWidths& widths = fields.gprsLongForm ? kLongGprsWidths : kShortGprsWidths;
      parameters.push_back(kRecordFollows);
      appendText(parameters, fields.gprsRemoteIp, widths.ip);
      appendText(parameters, fields.gprsRemotePort, widths.port);
      appendText(parameters, fields.gprsApn, widths.apn);
      break;
    }
    case ServiceRequest::GprsPrintWrite:
      parameters.push_back(kRecordFollows);
      for (const std::string& text : fields.gprsPrintTexts) appendText(parameters, text, kGprsPrintTextWidth);
      break;
    case ServiceRequest::CalibrationWrite:
      appendCalibration(fields, parameters);
      break;
    case ServiceRequest::GprsRead:
    case ServiceRequest::GprsPrintRead:
    case ServiceRequest::CalibrationRead:
      break;
  }
  return buildFrame(link, commandOf(request), parameters);
}

bool sendServiceRequest(LinkController& c, ServiceRequest request, std::string* refused) {
  // Nothing is built or sent while disconnected, and refused is then left untouched.
  if (!c.link().connected) return false;
  if (!buildServiceRequest(c.link(), request, c.service(), refused)) return false;
  c.link().outcome = ExchangeOutcome::Pending;
  c.sendFrame();
  c.link().expectedReply = replyCodeOf(commandOf(request));
  switch (request) {
    case ServiceRequest::CalibrationRead:
    // The calibration requests arm no timeout here, so each is sent once.
    case ServiceRequest::CalibrationWrite:
      break;
    case ServiceRequest::GsmWrite:
    case ServiceRequest::GprsWrite:
    case ServiceRequest::GprsPrintWrite:
      c.armReplyTimeout(kReplyTimeoutMs, 2, text::kServiceWriteUnanswered);
      break;
    default:
      c.armReplyTimeout(kReplyTimeoutMs, 2, text::kServiceReadUnanswered);
      break;
  }
  return true;
}

}  // namespace ardeno
