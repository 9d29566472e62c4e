/*
 * Holds the fixed message texts shown by the exchanges of logger types 5, 6 and 18. Three groups
 * cover communication results, write confirmation and write validation. The validation texts are
 * printf-style formats whose one %d slot numbers the failed check. Several of them come in two
 * forms: one beginning with "\r\n", which can follow earlier lines, and one without it, which can
 * open the list.
 */
#pragma once

// Texts the exchanges of logger types 5, 6 and 18 show; their wording and spelling are fixed.
namespace ardeno::maple_text {

inline constexpr const char* kDownloading = "Downloading...";
inline constexpr const char* kSyncQuestion =
    "\r\nAre you sure to synchronize the configuration to the logger?";
inline constexpr const char* kSynchronizing = "Synchronizing the configuration to the logger...";
// This is the text for a configuration reply whose length matches no record, the Unknown kind of
// RecordChoice.
inline constexpr const char* kConfigLengthError = "Communication errorr, code 05.";
inline constexpr const char* kWriteSucceeded =
    "Succeeded to setup the logger. Would you like to delete all the old logs?";
inline constexpr const char* kWriteFailed = "Communication errorr, code 06.";
inline constexpr const char* kDeleteSucceeded = "Succeeded to delete old logs.";
inline constexpr const char* kDeleteFailed = "Communication errorr, code 07.";
inline constexpr const char* kClockSucceeded = "Succeeded to setup logger time.";
inline constexpr const char* kClockFailed = "Failed to synchronize time to the logger.";
inline constexpr const char* kAdjustSucceeded = "Succeeded adjust maple";
inline constexpr const char* kAdjustFailed = "Communication errorr, code 07.";

// Validation of the configuration write.
inline constexpr const char* kInvalid = "Configuration is invalid.";
// The %d slot is an int conversion, so whatever formats this text must pass an int for it; the
// same holds for every text below.
inline constexpr const char* kSamplingRange =
    "\r\n%d. Sampling interval is invalid, and it must be between 1 and 240.";
inline constexpr const char* kRecordRange2 =
    "\r\n%d. The Record interval is invalid, and it must be in [2,86400].";
inline constexpr const char* kRecordRange10Line =
    "\r\n%d. The Record interval is invalid, and it must be in [10,86400].";
inline constexpr const char* kRecordRange10 =
    "%d. The Record interval is invalid, and it must be in [10,86400].";
// The relation check compares the two intervals and is reported apart from each interval's own
// range check.
inline constexpr const char* kRelationLine =
    "\r\n%d. Invalid configuration. The Log interval must be more than that of Sampling interval.";
inline constexpr const char* kRelation =
    "%d. Invalid configuration. The Log interval must be more than that of Sampling interval.";

}  // namespace ardeno::maple_text
