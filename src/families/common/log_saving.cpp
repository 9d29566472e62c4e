#include "families/common/log_saving.h"

#include <filesystem>
#include <string_view>

#include "logdata/log_file.h"
#include "logdata/log_folder.h"

namespace ardeno {

namespace {

std::string fileNameOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The failure with the system's reason ("No space left on device"). The advice about the download
// path is given only when the log folder is not there, which is what it is about.
std::string failureText(const char* failure, const std::string& path, const std::string& reason) {
  std::error_code error;
  const bool folderThere = std::filesystem::is_directory(std::filesystem::path(path).parent_path(), error);
  if (failure == std::string_view(kSaveFailed) && folderThere) return kSaveFailedBecause + reason;
  return failure + std::string(failure == std::string_view(kSaveFailed) ? "\r\n" : " ") + reason;
}

bool saveAs(SaveContext& c, const std::string& fileName, bool createFolder, const char* failure) {
  const std::string path = logFilePath(c.settings.dataFolder, fileName);
  if (createFolder) ensureLogFolder(c.settings.dataFolder);
  c.progressText = "Save the logs to " + fileName + "...";
  c.host.updateMessageDialog(c.progressText, false);
  // A file that was opened but not completely written counts as a failure too: reporting it as
  // saved would lose the download without a word.
  std::string savedPath;
  if (const LogFileResult saved = saveLogFileBeside(c.data, path, savedPath); !saved.ok()) {
    c.progressText = failureText(failure, path, saved.message);
    c.host.openMessageDialog(c.progressText, true);
    return false;
  }
  // Only a written file names the data set: the title must never show a log that is not on disk.
  c.data.currentFileName = fileNameOf(savedPath);
  if (savedPath != path) {
    c.progressText = "Save the logs to " + c.data.currentFileName + "...";
    c.host.updateMessageDialog(c.progressText, false);
    c.host.showMessage(
        std::string(kSavedBeside) + fileName + "; this log is saved as " + c.data.currentFileName + ".",
        MessageIcon::Warning);
  }
  c.data.currentFilePath = savedPath;
  c.host.hideAllPanes();
  if (c.traceShown) c.host.showPane(kTracePane);
  c.host.showPane(kFileListPane);
  c.host.refreshFileList();
  c.data.reloadMark = c.data.sampleCount + 1;
  return true;
}

}  // namespace

bool saveDownloadedLog(SaveContext context) {
  return saveAs(context, downloadFileName(context.data), true, kSaveFailed);
}

bool saveConvertedLog(SaveContext context) {
  return saveAs(context, convertedFileName(context.data), false, kConvertedSaveFailed);
}

}  // namespace ardeno
