#include "logdata/log_folder.h"

#include <filesystem>
#include <system_error>

#include "logdata/text_codepage.h"

namespace ardeno {

namespace {

constexpr const char* kNoSerialNumber = "unnamed";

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

std::string downloadFileName(const LogDataSet& data) {
  return baseName(data) + ".ardx";
}

std::string convertedFileName(const LogDataSet& data) {
  return baseName(data) + "_C.ardx";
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
