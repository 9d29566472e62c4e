#pragma once

#include <string>
#include <string_view>

#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kLogFolderName = "Logfiles";

// "<serial>_<YYYYMMDD>_<hhmm>.ardx" from the serial number and the last sample's time stamp, or
// "<serial>_<YYYYMMDD>_<hhmm>_incomplete.ardx" for a download that did not bring every log: the
// file layout has no place for the mark, so the name carries it. Needs sampleCount > 0.
std::string downloadFileName(const LogDataSet& data, bool incomplete = false);

// Whether a log file's name (a path or a bare name) marks an incomplete download, also under a
// numbered name ("…_incomplete_1.ardx") given beside a log already saved, and converted
// ("…_incomplete_C.ardx", "…_incomplete_1_C.ardx").
bool isIncompleteLogName(std::string_view fileName);

// The same name with "_C" before the extension, for a log after the C/F conversion; the converted
// copy of a log saved as incomplete keeps the mark ("…_incomplete_C.ardx").
std::string convertedFileName(const LogDataSet& data);

// "<dataFolder>Logfiles"; dataFolder ends with '/'.
std::string logFolder(const std::string& dataFolder);

// "<dataFolder>Logfiles/<fileName>".
std::string logFilePath(const std::string& dataFolder, const std::string& fileName);

// Creates the log folder and any missing parents; true when it exists afterwards.
bool ensureLogFolder(const std::string& dataFolder);

}  // namespace ardeno
