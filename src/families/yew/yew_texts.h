/*
 * Holds the fixed texts that the type-7 and type-8 exchanges show in message boxes and the status
 * bar. The configuration-write checks build one message from kInvalid followed by the numbered
 * failure lines that apply.
 */
#pragma once

// Texts the exchanges of logger types 7 and 8 show; their wording and spelling are fixed.
namespace ardeno::yew_text {

// The code number in each communication error tells the failing exchange apart: 08 is the
// configuration read, 09 the write, 10 the work-state change and 11 the erase.
inline constexpr const char* kConfigLengthError = "Communication errorr, code 08.";
inline constexpr const char* kWriteSucceeded = "Successfully setup the logger.";
inline constexpr const char* kWriteFailed = "Communication errorr, code 09.";
inline constexpr const char* kStateFailed = "Communication errorr, code 10.";
inline constexpr const char* kDeleteSucceeded = "Succeeded to delete old logs.";
inline constexpr const char* kDeleteFailed = "Communication errorr, code 11.";
inline constexpr const char* kDeleteQuestion = "Do you want to delete all logs from memory?";
inline constexpr const char* kDeleteCaption = "Delete";

// The leading line break lets this question follow other text in the same message.
inline constexpr const char* kSyncQuestion =
    "\r\nAre you sure to synchronize the configuration to the logger?";
inline constexpr const char* kSynchronizing = "Synchronizing the configuration to the logger...";

// Validation of the configuration write.
inline constexpr const char* kInvalid = "Configuration is invalid.";
// Each failure line starts on a new line after kInvalid, and its %d takes the failure's running
// number, so a second failing rule shows as "2. ...".
inline constexpr const char* kSamplingRange =
    "\r\n%d. Sampling interval is invalid, and it must be between 1 and 240.";
inline constexpr const char* kLogAboveSampling = "\r\n%d. Log interval must be more than Sampling interval.";
inline constexpr const char* kLogRange = "\r\n%d. Log interval must be between 2 and 86400.";
inline constexpr const char* kDelayRange = "\r\n%d. Delay time must be between 0 and 43200.";
inline constexpr const char* kWideNameTooLong =
    "\r\n%d. Name is too long, and it must be at most 12 characters.";

// Status bar pane 4 after a work-state change.
inline constexpr const char* kStatusLog = "LOG";
// These three words name the work state that was just sent.
inline constexpr const char* kStatusStop = "STOP";
inline constexpr const char* kStatusStandby = "STANDBY";

}  // namespace ardeno::yew_text
