#pragma once

#include "families/common/entry_checks.h"

// Texts of the 8-channel thermocouple loggers' exchanges; their wording and spelling are fixed.
namespace ardeno::spruce_t8_text {

// The entry checks' texts, shared with the other 2- or 8-channel type.
using namespace entry_check_text;

inline constexpr const char* kFailed = "Failed, please try again.";
inline constexpr const char* kWriteFailed = "ERROR004: Failed, please try again.";
inline constexpr const char* kWriteSucceeded = "Success!";
inline constexpr const char* kDeleted = "Success.";
inline constexpr const char* kSyncQuestion = "Synchronize the configuration to the logger?";
inline constexpr const char* kSynchronizing = "Synchronizing the configuration to the logger...";
inline constexpr const char* kChannelOffset =
    "channel-%d. Invalid configuration.The channel offset  is invalid, and it must be in [-100,100]";

}  // namespace ardeno::spruce_t8_text
