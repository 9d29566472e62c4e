/*
 * Fixed texts shown around the concentration loggers' download, delete, configuration write and
 * validation; the wording, punctuation and leading line breaks are part of what the user sees, so
 * they stay as written.
 */
#pragma once

// Texts of the concentration loggers' exchanges; their wording and spelling are fixed.
namespace ardeno::birch_text {

inline constexpr const char* kBeginDownload = "Begin to download logs from the logger. Please wait...";
inline constexpr const char* kDeleteQuestion = "Do you want to Delete all logs from memory?";
inline constexpr const char* kConfigError = "ERROR003: Failed, please try again.";
inline constexpr const char* kWriteFailed = "ERROR004: Failed, please try again.";
// The write and delete successes differ only in their final mark; keep each one as it is.
inline constexpr const char* kWriteSucceeded = "Success!";
inline constexpr const char* kDeleted = "Success.";
inline constexpr const char* kDeleteFailed = "Failed, please try again.";
inline constexpr const char* kWriteQuestion =
    "\r\nAre you sure to synchronize the configuration to the logger?";
inline constexpr const char* kSynchronizing = "Synchronizing the configuration to the logger...";
inline constexpr const char* kInvalid = "Configuration is invalid.";
// Each rule text starts on a new line and takes its rule number through %d, so the texts can
// follow kInvalid one after another.
inline constexpr const char* kSamplingRange =
    "\r\n%d. Sampling interval is invalid, and it must be between 1 and 240.";
inline constexpr const char* kLogNotAboveSampling =
    "\r\n%d. Log interval must be more than Sampling interval.";
inline constexpr const char* kLoggingRange = "\r\n%d. Log interval must be between 2 and 86400.";

}  // namespace ardeno::birch_text
