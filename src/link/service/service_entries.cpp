/*
 * Turns what a service user typed into logger values, and checks the texts of a service write
 * against their field widths. The two readers build a TypedField and pass it to readTypedField,
 * which parses the text and checks its range. oversizedServiceText picks the texts a request
 * carries and hands them to firstOversized. buildServiceRequest calls it before padding any text,
 * so every text it pads fits its width.
 */
#include "link/service/service_entries.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ardeno {
namespace {

struct ServiceText {
  const char* name;
  const std::string* bytes;
  std::size_t width;
};

// Texts are checked in list order, so only the first one that is too long is named: a 21-byte
// number 1 gives "Phone number 1 holds at most 20 bytes; the text typed has 21."
std::optional<std::string> firstOversized(std::initializer_list<ServiceText> texts) {
  for (const ServiceText& t : texts)
    if (t.bytes->size() > t.width)
      return std::string(t.name) + " holds at most " + std::to_string(t.width) +
             " bytes; the text typed has " + std::to_string(t.bytes->size()) + ".";
  return std::nullopt;
}

}  // namespace

TypedValue readCalibrationValue(std::string_view typed, std::string_view fieldName) {
  // The range is that of a signed 16-bit field in tenths, so "-12.34" becomes -123 and anything
  // outside -3276.8..3276.7 is refused.
  return readTypedField(typed, TypedField{fieldName, 10, std::numeric_limits<std::int16_t>::min(),
                                          std::numeric_limits<std::int16_t>::max()});
}

TypedValue readGsmAlarmInterval(std::string_view typed, std::string_view fieldName) {
  TypedValue seconds =
      readTypedField(typed, TypedField{fieldName, 1, 0, std::numeric_limits<std::uint16_t>::max()});
  // The raise comes after the range check, so "30" becomes 60, while "-5" and "70000" are refused.
  if (seconds.units) seconds.units = std::max<std::int64_t>(*seconds.units, kMinGsmAlarmInterval);
  return seconds;
}

std::optional<std::string> oversizedServiceText(ServiceRequest request, const ServiceFields& f) {
  switch (request) {
    case ServiceRequest::GsmWrite:
      return firstOversized({{"Phone number 1", &f.gsmNumbers[0], kGsmNumberWidth},
                             {"Phone number 2", &f.gsmNumbers[1], kGsmNumberWidth},
                             {"Phone number 3", &f.gsmNumbers[2], kGsmNumberWidth}});
    case ServiceRequest::GprsWrite: {
      const GprsTextWidths& widths = f.gprsLongForm ? kLongGprsWidths : kShortGprsWidths;
      return firstOversized({{"Remote IP", &f.gprsRemoteIp, widths.ip},
                             {"Remote port", &f.gprsRemotePort, widths.port},
                             {"APN", &f.gprsApn, widths.apn}});
    }
    case ServiceRequest::GprsPrintWrite:
      return firstOversized({{"Print text 1", &f.gprsPrintTexts[0], kGprsPrintTextWidth},
                             {"Print text 2", &f.gprsPrintTexts[1], kGprsPrintTextWidth}});
    default:
      return std::nullopt;
  }
}

}  // namespace ardeno
