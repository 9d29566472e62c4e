#pragma once

// Texts of the 2-channel temperature loggers' exchanges; their wording and spelling are fixed.
namespace ardeno::spruce_t2_text {

inline constexpr const char* kBeginDownload = "Begin to download logs from the logger. Please wait...";
inline constexpr const char* kWriteQuestion = "Are you sure to set new configuration to the logger?";
inline constexpr const char* kBeginWrite = "Begin to set new configuration to the logger...";
inline constexpr const char* kWritten = "Success to setup the logger..";
inline constexpr const char* kDeleted = "Success!";
inline constexpr const char* kClockSet = "Success to setup time!";
inline constexpr const char* kCommError = "COMM error!";
inline constexpr const char* kInvalid = "Configuration is invalid.";
inline constexpr const char* kSamplingRange =
    "%d. The refresh interval is invalid, and it must be in [1,240].";
inline constexpr const char* kLoggingRange =
    "%d. The Record interval is invalid, and it must be in [2,86400].";
inline constexpr const char* kLogNotAboveSampling =
    "%d. Invalid configuration. The Log interval must be more than that of Sampling interval.";
inline constexpr const char* kChannelName =
    "channel-%d. Invalid configuration.The channel name  is invalid, and it must be in [1,16] Byte";
inline constexpr const char* kSerialTooShort =
    "Failed to synchronize configuration to the logger: The SN must includes 10 characters.";

}  // namespace ardeno::spruce_t2_text
