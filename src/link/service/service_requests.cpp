#include "link/service/service_requests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {
namespace {

constexpr std::uint8_t kRecordFollows = 0x01;

struct TextWidths {
  std::size_t ip, port, apn;
};
constexpr TextWidths kShortGprs{15, 4, 32};
constexpr TextWidths kLongGprs{32, 4, 28};

// Texts go byte for byte, cut at the field width and padded with zero bytes.
void appendText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  const std::size_t kept = std::min(text.size(), width);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
  out.insert(out.end(), width - kept, 0);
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
  return 0;
}

std::string formatTenths(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool calibrationParameters(const ServiceFields& fields, std::vector<std::uint8_t>& out, std::string* refused) {
  const int channels = std::min<int>(fields.calibrationChannels, kCalibrationChannels);
  out.push_back(kRecordFollows);
  out.push_back(static_cast<std::uint8_t>(channels));
  out.push_back(fields.calibrationPointCount);
  for (int channel = 0; channel < channels; ++channel) {
    for (const CalibrationPoint& point : fields.calibration[static_cast<std::size_t>(channel)]) {
      for (double value : {point.standard, point.meter}) {
        const auto tenths = calibrationTenths(value);
        if (!tenths) {
          if (refused != nullptr) *refused = formatTenths(value);
          return false;
        }
        appendLittle16(out, static_cast<std::uint16_t>(*tenths));
      }
    }
  }
  return true;
}

}  // namespace

std::uint16_t gsmIntervalToSend(long typedSeconds) {
  return static_cast<std::uint16_t>(
      std::clamp<long>(typedSeconds, kMinGsmAlarmInterval, std::numeric_limits<std::uint16_t>::max()));
}

std::optional<std::int16_t> calibrationTenths(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // A typed decimal is not exact in binary (2.3 is 2.29999…); a tiny nudge away from zero keeps
  // the tenth the user typed, while -12.36 still becomes -123.
  const double scaled = value * 10;
  const double tenths = std::trunc(scaled + (scaled < 0 ? -1e-9 : 1e-9));
  if (tenths < std::numeric_limits<std::int16_t>::min() || tenths > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(tenths);
}

bool buildServiceRequest(LinkState& link, ServiceRequest request, const ServiceFields& fields,
                         std::string* refused) {
  std::vector<std::uint8_t> parameters;
  switch (request) {
    case ServiceRequest::GsmRead:
      parameters.push_back(kRecordFollows);
      break;
    case ServiceRequest::GsmWrite:
      parameters.push_back(kRecordFollows);
      appendLittle16(parameters, fields.gsmAlarmInterval);
      parameters.push_back(fields.gsmNumberCount);
      for (const std::string& number : fields.gsmNumbers) appendText(parameters, number, kGsmNumberWidth);
      break;
    case ServiceRequest::GprsWrite: {
      const TextWidths& widths = fields.gprsLongForm ? kLongGprs : kShortGprs;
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
      if (!calibrationParameters(fields, parameters, refused)) return false;
      break;
    case ServiceRequest::GprsRead:
    case ServiceRequest::GprsPrintRead:
    case ServiceRequest::CalibrationRead:
      break;
  }
  return buildFrame(link, commandOf(request), parameters);
}

bool sendServiceRequest(LinkController& c, ServiceRequest request, std::string* refused) {
  if (!c.link().connected) return false;
  if (!buildServiceRequest(c.link(), request, c.service(), refused)) return false;
  c.link().outcome = ExchangeOutcome::Pending;
  c.sendFrame();
  c.link().expectedReply = replyCodeOf(commandOf(request));
  const bool calibration =
      request == ServiceRequest::CalibrationRead || request == ServiceRequest::CalibrationWrite;
  if (!calibration) c.armReplyTimeout(kReplyTimeoutMs, 2);
  return true;
}

}  // namespace ardeno
