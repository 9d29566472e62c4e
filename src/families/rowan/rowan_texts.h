/*
 * Holds the fixed message texts that the exchanges with logger type 21 show. They cover
 * configuration errors, the result of a write, the delete question and its results, setting the
 * clock, and reading or writing the channel setup.
 */
#pragma once

// Texts the exchanges of logger type 21 show; their wording and spelling are fixed.
namespace ardeno::rowan_text {

inline constexpr const char* kConfigLengthError = "ERROR003: Failed, please try again.";
inline constexpr const char* kWriteSucceeded = "Success!";
inline constexpr const char* kWriteFailed = "ERROR004: Failed, please try again.";
inline constexpr const char* kDeleteQuestion = "Do you want to Delete all logs from memory?";
inline constexpr const char* kDeleteCaption = "Delete";
inline constexpr const char* kDeleteSucceeded = "Success.";
inline constexpr const char* kDeleteFailed = "Failed, please try again.";
inline constexpr const char* kClockSet = "Success to setup time!";
inline constexpr const char* kClockFailed = "COMM error!";
// Unlike the other texts here, this one begins with a carriage return and line feed.
inline constexpr const char* kChannelSetupReadFailed =
    "\r\nFailed to get rowan setup information. Please try again!";
inline constexpr const char* kChannelSetupWritten = "Succeeded to setup rowan channels setup.";
inline constexpr const char* kChannelSetupWriteFailed = "Communication errorr, code 13.";
inline constexpr const char* kUnitSymbolTooLong = "Error: The UNIT SYMBOL must be no more than 3 characters.";

}  // namespace ardeno::rowan_text
