#pragma once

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

// Builds the request into txBuffer from the fields. False (nothing built) when a text is longer
// than its field, with the message naming the field and its width in `refused`.
bool buildServiceRequest(LinkState& link, ServiceRequest request, const ServiceFields& fields,
                         std::string* refused = nullptr);

// Builds and sends the request and waits for its reply: the GSM and GPRS requests are re-sent twice
// after 1300 ms of silence, and a logger that answers none of them is said not to have answered;
// the calibration requests are sent once.
bool sendServiceRequest(LinkController& link, ServiceRequest request, std::string* refused = nullptr);

}  // namespace ardeno
