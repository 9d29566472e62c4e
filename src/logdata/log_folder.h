#pragma once

#include <string>

#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kLogFolderName = "Logfiles";

// "<serial>_<YYYYMMDD>_<hhmm>.ardx" from the serial number and the last sample's time stamp.
// Needs sampleCount > 0.
std::string downloadFileName(const LogDataSet& data);

// The same name with "_C" before the extension, for a log after the C/F conversion.
std::string convertedFileName(const LogDataSet& data);

// "<dataFolder>Logfiles"; dataFolder ends with '/'.
std::string logFolder(const std::string& dataFolder);

// "<dataFolder>Logfiles/<fileName>".
std::string logFilePath(const std::string& dataFolder, const std::string& fileName);

// Creates the log folder and any missing parents; true when it exists afterwards.
bool ensureLogFolder(const std::string& dataFolder);

}  // namespace ardeno
