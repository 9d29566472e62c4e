#pragma once

// Texts of the 8-channel thermocouple loggers' exchanges; their wording and spelling are fixed.
namespace ardeno::spruce_t8_text {

inline constexpr const char* kFailed = "Failed, please try again.";
inline constexpr const char* kWriteFailed = "ERROR004: Failed, please try again.";
inline constexpr const char* kWriteSucceeded = "Success!";
inline constexpr const char* kDeleted = "Success.";
inline constexpr const char* kSyncQuestion = "Synchronize the configuration to the logger?";
inline constexpr const char* kSynchronizing = "Synchronizing the configuration to the logger...";
inline constexpr const char* kInvalid = "Configuration is invalid.";
inline constexpr const char* kSamplingRange =
    "%d. The refresh interval is invalid, and it must be in [1,240].";
inline constexpr const char* kLoggingRange =
    "%d. The Record interval is invalid, and it must be in [2,86400].";
inline constexpr const char* kLogNotAboveSampling =
    "%d. Invalid configuration. The Log interval must be more than that of Sampling interval.";
inline constexpr const char* kChannelName =
    "channel-%d. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte";
inline constexpr const char* kChannelOffset =
    "channel-%d. Invalid configuration.The channel offset  is invalid, and it must be in [-100,100]";

}  // namespace ardeno::spruce_t8_text
