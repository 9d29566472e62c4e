/*
 * Holds the messages shown by the type 2 and 3 exchanges and by their setup pane, as fixed strings
 * grouped by the logger type that uses them.
 */
#pragma once

// Texts the exchanges of logger types 2 and 3 show; their wording and spelling are fixed.
namespace ardeno::hazel_text {

inline constexpr const char* kBeginDownload = "Begin to download logs from the logger. Please wait...";
inline constexpr const char* kWriteQuestion = "Are you sure to set new configuration to the logger?";
inline constexpr const char* kBeginWrite = "Begin to set new configuration to the logger...";
inline constexpr const char* kSerialTooShort =
    "Failed to synchronize configuration to the logger: The SN must includes 10 characters.";

// Type 2.
inline constexpr const char* kWriteAcknowledged =
    "Success to synchronize. Now start to synchronize the time interval.";
// Shown once the interval is acknowledged; it follows kWriteAcknowledged, and kAllSynchronized
// ends the chain after the clock.
inline constexpr const char* kIntervalAcknowledged =
    "Success to setup refresh interval! Begin to setup time ......";
inline constexpr const char* kAllSynchronized =
    "Success to synchronize all the configuration (including time),logger is ready to start,Open the "
    "logger begin log!";
// Every failed type 2 step ends with this one text.
inline constexpr const char* kCommError = "COMM error!";
inline constexpr const char* kDeleted2 = "Success!";

// Type 3 (the clock text also ends a clock set on type 2 outside the chained write).
inline constexpr const char* kConfigError3 = "Communication error, code 01.";
// Asked as an OK/Cancel question after a type 3 write; OK starts deleting all logs.
inline constexpr const char* kWrittenAskDelete =
    "Successfully to set new configuration to the logger.\r\nWould you like to delete all the logs from the "
    "logger?";
// Codes 02 to 04 belong to the type 3 write, delete and clock, and code 01 to the configuration
// read.
inline constexpr const char* kWriteError3 = "Communication errorr, code 02.";
inline constexpr const char* kDeleted3 = "Successfully to delete all the logs from the logger.";
inline constexpr const char* kDeleteError3 = "Communication errorr, code 03.";
inline constexpr const char* kClockSet = "Successfully set the logger time.";
inline constexpr const char* kClockError3 = "Communication errorr, code 04.";

}  // namespace ardeno::hazel_text
