#include "logdata/log_folder.h"

#include <filesystem>
#include <system_error>

#include "logdata/text_codepage.h"

namespace ardeno {

namespace {

constexpr const char* kNoSerialNumber = "unnamed";
constexpr const char* kIncompleteMark = "_incomplete";

// The serial number and the time stamp come from the logger or from a file. The name is UTF-8
// (so every program lists it) without control characters or '/', and it does not start with '-'
// or '.' (an option to other programs, a hidden file).
std::string baseName(const LogDataSet& data) {
  std::string serial = fileNameText(std::string_view(data.serialNumber.data(), 10));
  serial.erase(0, serial.find_first_not_of(".-"));
  if (serial.empty()) serial = kNoSerialNumber;
  const TimeStamp& last = data.timeStamps[data.sampleCount - 1];
  return serial + '_' + fileNameText(std::string_view(last.data(), 8)) + '_' +
         fileNameText(std::string_view(last.data() + 8, 4));
}

}  // namespace

std::string downloadFileName(const LogDataSet& data, bool incomplete) {
  return baseName(data) + (incomplete ? kIncompleteMark : "") + ".ardx";
}

bool isIncompleteLogName(std::string_view fileName) {
  const std::string_view name = fileName.substr(fileName.find_last_of('/') + 1);
  const auto mark = name.rfind(kIncompleteMark);
  if (mark == std::string_view::npos) return false;
  std::string_view rest = name.substr(mark + std::string_view(kIncompleteMark).size());
  // What may follow the mark: the number of a name given beside a saved log, the converted mark.
  auto skip = [&rest](bool digits, std::string_view text) {
    if (rest.substr(0, text.size()) != text) return;
    const std::size_t end = digits ? rest.find_first_not_of("0123456789", text.size()) : text.size();
    if (digits && end == text.size()) return;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  };
  skip(true, "_");
  skip(false, "_C");
  return rest == ".ardx";
}

std::string convertedFileName(const LogDataSet& data) {
  // The converted copy of an incomplete log is as incomplete.
  const bool incomplete = isIncompleteLogName(data.currentFileName);
  return baseName(data) + (incomplete ? kIncompleteMark : "") + "_C.ardx";
}

std::string logFolder(const std::string& dataFolder) {
  return dataFolder + kLogFolderName;
}

std::string logFilePath(const std::string& dataFolder, const std::string& fileName) {
  return logFolder(dataFolder) + "/" + fileName;
}

bool ensureLogFolder(const std::string& dataFolder) {
  std::error_code error;
  const std::filesystem::path folder = logFolder(dataFolder);
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace ardeno
