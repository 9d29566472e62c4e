#pragma once

#include "families/common/entry_checks.h"

// Texts of the 2-channel temperature loggers' exchanges; their wording and spelling are fixed.
namespace ardeno::spruce_t2_text {

// The entry checks' texts, shared with the other 2- or 8-channel type.
using namespace entry_check_text;

inline constexpr const char* kBeginDownload = "Begin to download logs from the logger. Please wait...";
inline constexpr const char* kWriteQuestion = "Are you sure to set new configuration to the logger?";
inline constexpr const char* kBeginWrite = "Begin to set new configuration to the logger...";
inline constexpr const char* kWritten = "Success to setup the logger..";
inline constexpr const char* kDeleted = "Success!";
inline constexpr const char* kClockSet = "Success to setup time!";
inline constexpr const char* kCommError = "COMM error!";
inline constexpr const char* kSerialTooShort =
    "Failed to synchronize configuration to the logger: The SN must includes 10 characters.";

}  // namespace ardeno::spruce_t2_text
