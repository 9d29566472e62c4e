#pragma once

#include <string>

#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kFileFormatError = "\r\nFile format error.";
// Model code whose logs carry channel names instead of kind bytes.
inline constexpr std::uint16_t kNamedChannelsModel = 39;

enum class LogFileStatus { ok, cannotOpen, formatError, cannotWrite };

// Outcome of reading or writing a log file; `message` is the text the caller shows when !ok().
struct LogFileResult {
  LogFileStatus status = LogFileStatus::ok;
  std::string message;
  bool ok() const { return status == LogFileStatus::ok; }
};

// Reads the log file at `path` into `data`: current layout first, the legacy layout when the four
// model-code words differ. The file is read into a fresh data set that replaces `data` only when
// the whole file was good, so a broken or unreadable file leaves `data` exactly as it was. On
// success the statistics pass has run, currentFilePath/currentFileName name the file and the
// conversion is allowed unless the path contains "_C.ardx".
LogFileResult readLogFile(LogDataSet& data, const AppSettings& settings, const std::string& path);

// Writes `data` in the current layout, creating or truncating the file.
LogFileResult writeLogFile(const LogDataSet& data, const std::string& path);

}  // namespace ardeno
