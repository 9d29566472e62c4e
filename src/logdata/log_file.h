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

// The bytes of `data` as a log file in the current layout.
std::string encodeLogFile(const LogDataSet& data);

// Writes `data` in the current layout. The file is replaced only when the new one is complete: a
// failed write leaves the earlier file as it was.
LogFileResult writeLogFile(const LogDataSet& data, const std::string& path);

// Saves `data` as `path` unless a file of that name holds something else: never replacing another
// log, it then takes the first of "<stem>_1.ardx", "<stem>_2.ardx", … that is free or already holds
// exactly these bytes (a converted log keeps its "_C.ardx" ending). `savedPath` is the path used.
LogFileResult saveLogFileBeside(const LogDataSet& data, const std::string& path, std::string& savedPath);

}  // namespace ardeno
