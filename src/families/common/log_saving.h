#pragma once

#include <string>

#include "link/ports.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr int kFileListPane = 132;
inline constexpr int kTracePane = 185;

inline constexpr const char* kSaveFailed =
    "\r\n Save Failed. File Path no found, Please configuration download path or delete file ardeno.ini.";
// Followed by the system's reason when the log folder is there but the file could not be written.
inline constexpr const char* kSaveFailedBecause = "\r\n Save Failed. ";
inline constexpr const char* kConvertedSaveFailed = "\r\n Failed.";
inline constexpr const char* kSuccess = "\r\nSuccess.";
// Followed by the taken name, "; this log is saved as ", the name used and ".".
inline constexpr const char* kSavedBeside = "A different log is already saved as ";

// What a save touches besides the data set: the folder setting, the user's windows and the
// progress text of the message dialog.
struct SaveContext {
  LogDataSet& data;
  const AppSettings& settings;
  Host& host;
  std::string& progressText;
  bool traceShown = false;  // the serial trace pane stays visible beside the file list
};

// Saves a finished download (sampleCount > 0) as "<serial>_<date>_<hhmm>.ardx" in the log folder,
// creating the folder when needed; the data set then belongs to that file. Another log is never
// replaced: when the name holds different content the log goes to the next free "…_1.ardx" and a
// warning says so. False, with the failure and the system's reason shown, when the file could not
// be written completely; the earlier files are then as they were.
bool saveDownloadedLog(SaveContext context);

// Saves a converted log under its "_C" name; the log folder must already exist.
bool saveConvertedLog(SaveContext context);

}  // namespace ardeno
