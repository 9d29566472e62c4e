#pragma once

// Texts the exchanges of logger type 4 show; their wording and spelling are fixed.
namespace ardeno::larch_text {

inline constexpr const char* kBeginDownload = "Begin to download logs from the logger. Please wait...";
inline constexpr const char* kWriteQuestion = "Are you sure to set new configuration to the logger?";
inline constexpr const char* kBeginWrite = "Begin to set new configuration to the logger...";
inline constexpr const char* kConfigError =
    "An error occured when reading configuration from the logger. Please try again.";
inline constexpr const char* kWriteError =
    "Failed to set new configuration to the logger. Please try it again.";
inline constexpr const char* kDeleted = "Successfully to delete all the logs from the logger.";
inline constexpr const char* kClockSet = "Successfully set the logger time.";
// The logger's own text for a failed delete as well as a failed clock.
inline constexpr const char* kTimeError = "Failed to synchronize time to the logger.";

}  // namespace ardeno::larch_text
