/*
 * Defines the fixed message strings that the packet-protocol loggers' exchanges show in dialogs
 * and progress output. Each one is an inline constexpr pointer to a string literal, so every file
 * that includes the header shares a single definition.
 */
#pragma once

// Texts the packet-protocol loggers' exchanges show; their wording and spelling are fixed.
namespace ardeno::alder_text {

inline constexpr const char* kDownloading = "Downloading data, please wait...";
inline constexpr const char* kBeginDownload = "Begin to download logs from the logger. Please wait...";
// A leading "\r\n" starts the message on a new line after text already shown.
inline constexpr const char* kDownloadManual = "\r\nDownload Manu-logs...";
inline constexpr const char* kDeleteAuto = "Delete Auto-logs, please wait...";
inline constexpr const char* kDeleteManual = "Delete Manu-logs...";
inline constexpr const char* kDeleteAllQuestion12 = "Do you want to delete all logs from memory?";
inline constexpr const char* kSyncQuestion = "Synchronize the configuration to the logger?";
inline constexpr const char* kSynchronizing = "Synchronizing the configuration to the logger...";
// The numbered prefixes tell apart failures whose remaining wording is the same, such as a
// configuration reply of wrong length and a failed write.
inline constexpr const char* kConfigLengthError = "ERROR003: Failed, please try again.";
inline constexpr const char* kWriteFailed = "ERROR004: Failed, please try again.";
inline constexpr const char* kWriteSucceeded = "Success!";
inline constexpr const char* kWriteSucceeded12 = "Succeed to synchronize the configuration to the logger.";
inline constexpr const char* kNoLogs = "No logs.";
inline constexpr const char* kNoManualLogs = "\r\nNo MANU logs.";
inline constexpr const char* kDeleteFailed = "\r\n004 Failed, please try again.";
inline constexpr const char* kManualDeleteWrongLength = "\r\n007: Failed, please try again.";
inline constexpr const char* kManualDeleteFailed = "\r\n006: Failed, please try again.";
inline constexpr const char* kDeleteAllSucceeded = "Success.";
inline constexpr const char* kDeleteAllFailed = "Failed, please try again.";
inline constexpr const char* kCableUnplugged = "The USB cable was unplugged and the connection was broken.";

}  // namespace ardeno::alder_text
