#pragma once

// Texts of the service exchanges. Users' scripts compare them byte for byte: keep their wording.
namespace ardeno::text {

inline constexpr const char* kGsmSetSucceeded = "Succeeded to setup mobile number.";
inline constexpr const char* kGsmSetFailed = "Communication errorr, code 12.";
inline constexpr const char* kGprsSetSucceeded = "Succeeded to setup GPRS.";
inline constexpr const char* kGprsSetFailed = "Communication errorr, code 13.";
inline constexpr const char* kGprsReadFailed = "\r\nFailed to get GPRS setup information. Please try again!";
inline constexpr const char* kGsmReadFailed = "\r\nFailed to get GSM setup information. Please try again!";
inline constexpr const char* kCalibrationReadFailed = "Failed to read the calibration points. Please try again!";
inline constexpr const char* kCalibrationWritten = "Succeeded to write the calibration points.";
inline constexpr const char* kCalibrationWriteFailed = "The logger refused the calibration points.";
inline constexpr const char* kNoPhoneNumber = "Please input a mobile phone number first.";
inline constexpr const char* kInvalidManagementPassword = "Invalid management password";
inline constexpr const char* kInvalidServicePassword = "Invalid service password";
// The logger stays connected when it leaves a service request unanswered (after two re-sends).
inline constexpr const char* kServiceWriteUnanswered = "The logger did not answer the write.";
inline constexpr const char* kServiceReadUnanswered = "The logger did not answer the read.";

}  // namespace ardeno::text
