#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "link/service/service_fields.h"
#include "link/service/service_requests.h"
#include "link/typed_number.h"

namespace ardeno {

// What a service user types (in the service dialogs or on the ardeno-cli command line), checked
// against the fields the logger keeps. A value that does not fit is refused with a message that
// names the field and its limit; nothing is cut, wrapped or taken as zero.

// A calibration value typed as a decimal, in the logger's tenths (rounded to the nearest tenth).
TypedValue readCalibrationValue(std::string_view typed, std::string_view fieldName);

// The GSM alarm interval typed in whole seconds. It must fit the logger's 16 bits; below the
// logger's minimum of 60 seconds it is raised to 60, as the dialog's caption tells.
TypedValue readGsmAlarmInterval(std::string_view typed, std::string_view fieldName);

// The refusal of the first text of a write that is longer than its field, or nullopt when every
// text of the request fits (reads carry no text). The GPRS address texts are measured against the
// layout the write will use.
std::optional<std::string> oversizedServiceText(ServiceRequest request, const ServiceFields& fields);

}  // namespace ardeno
