#include "logdata/log_folder.h"

#include <filesystem>
#include <system_error>

namespace ardeno {

namespace {

// The serial number and the time stamp come from the logger or from a file, so a zero byte (which
// would cut the name short) is left out and a '/' (which would lead out of the log folder) becomes
// '-'.
void appendNameCharacter(std::string& name, char c) {
  if (c == '\0') return;
  name.push_back(c == '/' ? '-' : c);
}

// Serial number, date of the last sample, its hour and minute.
std::string baseName(const LogDataSet& data) {
  std::string name;
  for (std::size_t k = 0; k < 10; ++k) appendNameCharacter(name, data.serialNumber[k]);
  const TimeStamp& last = data.timeStamps[data.sampleCount - 1];
  name += '_';
  for (std::size_t k = 0; k < 8; ++k) appendNameCharacter(name, last[k]);
  name += '_';
  for (std::size_t k = 8; k < 12; ++k) appendNameCharacter(name, last[k]);
  return name;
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
