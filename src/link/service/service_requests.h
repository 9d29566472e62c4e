#pragma once

#include <optional>
#include <string>

#include "link/link_state.h"
#include "link/service/service_fields.h"

namespace ardeno {

class LinkController;

enum class ServiceRequest {
  GsmRead,
  GsmWrite,
  GprsRead,
  GprsWrite,  // short or long form, as the last address reply came
  GprsPrintRead,
  GprsPrintWrite,
  CalibrationRead,
  CalibrationWrite,
};

// The interval the logger gets: never below its minimum of 60 seconds, never above 16 bits.
std::uint16_t gsmIntervalToSend(long typedSeconds);

// Ten times a calibration value, cut towards zero as the logger stores it, or nothing when the
// value does not fit its 16 bits. A value typed with one decimal keeps it exactly (2.3 is 23).
std::optional<std::int16_t> calibrationTenths(double value);

// Builds the request into txBuffer from the fields. False (nothing built) when a calibration value
// does not fit, with the offending value in `refused`.
bool buildServiceRequest(LinkState& link, ServiceRequest request, const ServiceFields& fields,
                         std::string* refused = nullptr);

// Builds and sends the request and waits for its reply: the GSM and GPRS requests are re-sent twice
// after 1300 ms of silence; the calibration requests are sent once.
bool sendServiceRequest(LinkController& link, ServiceRequest request, std::string* refused = nullptr);

}  // namespace ardeno
