/*
 * Loads and saves the program settings from two stores: a fixed-size binary record in the program
 * folder and an INI-style text profile in the data folder. loadSettings decodes the record first,
 * because the record holds the data folder in which the profile is then looked up. It then takes
 * passwords, database defaults, the display offset, the activation energy and the text code page
 * from that profile. Saves go through writeFileAtomically. A profile edit rewrites the whole file
 * with CRLF line ends and keeps every other line as it was.
 */
#include "logdata/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "logdata/atomic_file.h"

namespace ardeno {

namespace {

// Byte layout of the record: the port at 0, a little-endian baud rate at 1..4, a reserved byte,
// five display flags at 6..10, a folder-present flag at 11, and the folder text from 12 on, closed
// by kFolderEndMark.
constexpr std::size_t kComPortOffset = 0;
constexpr std::size_t kBaudOffset = 1;
constexpr std::size_t kReservedOffset = 5;
constexpr std::size_t kShowDewPointOffset = 6;
constexpr std::size_t kShowTHCombinedOffset = 7;
constexpr std::size_t kShowHighLowOffset = 8;
constexpr std::size_t kShowDeleteAfterSyncOffset = 9;
constexpr std::size_t kShowExcelCommaOffset = 10;
constexpr std::size_t kFolderFlagOffset = 11;
constexpr std::size_t kFolderOffset = 12;
constexpr std::uint8_t kFolderEndMark = 0x01;
// The program folder path was limited to the classic Windows MAX_PATH; kept so that the settings
// file can always be read back by every version.
constexpr std::size_t kMaxSettingsPathLength = 260;
constexpr const char* kOffsetSection = "Offset";
constexpr const char* kShowKey = "Show";
constexpr const char* kPasswordSection = "Passwords";
constexpr const char* kDatabaseSection = "Database";
constexpr const char* kTextSection = "Text";
constexpr const char* kCodePageKey = "CodePage";
constexpr const char* kSummarySection = "Summary";
constexpr const char* kActivationEnergyKey = "ActivationEnergy";
// An hour: a longer wait is no wait with a limit.
constexpr int kMaxDatabaseTimeoutSeconds = 3600;
// A text profile is a few lines; one far larger is not ours and is read no further.
constexpr std::size_t kProfileLimit = 1024 * 1024;

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  // A missing, unreadable or non-regular file reads as no lines. A file over kProfileLimit is cut
  // at that size, so its last line may be partial.
  std::istringstream in(readSettingsFile(path, kProfileLimit).value_or(std::string()));
  std::string line;
  while (std::getline(in, line)) {
    // Strips the CR of CRLF files, so that a rewrite adding "\r\n" does not double it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool isSectionHeader(const std::string& line, std::string* name) {
  const std::string t = trimmed(line);
  // Both brackets must remain after trimming, and "[]" counts as a header with an empty name.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  if (name) *name = trimmed(t.substr(1, t.size() - 2));
  return true;
}

// Key of a "key=value" line, or empty.
std::string keyOf(const std::string& line, std::string* value) {
  const auto eq = line.find('=');
  // Lines without '=', such as comments and blank lines, have an empty key.
  if (eq == std::string::npos) return {};
  if (value) *value = trimmed(line.substr(eq + 1));
  return trimmed(line.substr(0, eq));
}

// Leading integer of a profile value as the profile reader takes it; `fallback` when there is none.
int profileInt(const std::string& value, int fallback) {
  char* end = nullptr;
  const long v = std::strtol(value.c_str(), &end, 10);
  // strtol skips leading blanks and stops at the first non-digit, so "30s" gives 30 and "abc"
  // gives the fallback.
  return end == value.c_str() ? fallback : static_cast<int>(v);
}

}  // namespace

std::optional<std::string> readSettingsFile(const std::string& path, std::size_t limit) {
  // O_NONBLOCK keeps open from waiting on a FIFO or device. Such files are then refused by the
  // S_ISREG check and read as nullopt.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // Sized from fstat and capped at limit. A file that shrinks during the read ends at the bytes
    // that arrived, and one that grows is read only to its earlier size.
    bytes.emplace(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), limit), '\0');
    std::size_t got = 0;
    while (got < bytes->size()) {
      const ssize_t n = ::read(fd, bytes->data() + got, bytes->size() - got);
      // A read interrupted by a signal is retried, while an error or end of file stops with what
      // was read so far.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes->resize(got);
  }
  ::close(fd);
  return bytes;
}

std::string defaultProgramFolder() {
  // Order: ARDENO_HOME as given, then $XDG_CONFIG_HOME/ardeno/, then $HOME/.config/ardeno/, with
  // "." standing in for an unset HOME. Empty variables count as unset.
  if (const char* home = std::getenv("ARDENO_HOME"); home && *home) return withSlash(home);
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
    return withSlash(config) + "ardeno/";
  }
  const char* home = std::getenv("HOME");
  return withSlash(home && *home ? home : ".") + ".config/ardeno/";
}

SettingsRecord encodeSettingsRecord(const AppSettings& settings) {
  SettingsRecord record{};
  // Only the low byte of the port is stored, so port 300 reads back as 44.
  record[kComPortOffset] = static_cast<std::uint8_t>(settings.comPort & 0xFF);
  const auto baud = static_cast<std::uint32_t>(settings.baudRate);
  record[kBaudOffset] = static_cast<std::uint8_t>(baud);
  record[kBaudOffset + 1] = static_cast<std::uint8_t>(baud >> 8);
  record[kBaudOffset + 2] = static_cast<std::uint8_t>(baud >> 16);
  // Only three baud bytes carry the rate and the fourth is zeroed, so 115200 (0x01C200)
  // round-trips but rates must stay below 16777216.
  record[kBaudOffset + 3] = 0;
  record[kReservedOffset] = settings.reservedByte;
  record[kShowDewPointOffset] = static_cast<std::uint8_t>(settings.showDewPoint);
  record[kShowTHCombinedOffset] = static_cast<std::uint8_t>(settings.showTHCombined);
  record[kShowHighLowOffset] = static_cast<std::uint8_t>(settings.showHighLowLines);
  record[kShowDeleteAfterSyncOffset] = static_cast<std::uint8_t>(settings.showDeleteAfterSync);
  record[kShowExcelCommaOffset] = static_cast<std::uint8_t>(settings.showExcelComma);
  record[kFolderFlagOffset] = 1;
  // The folder is cut to leave room for its end mark, at most kSettingsFileSize - 13 bytes, so the
  // mark always lands inside the record.
  const std::size_t k = std::min(settings.dataFolder.size(), kSettingsFileSize - kFolderOffset - 1);
  std::copy_n(settings.dataFolder.begin(), k, record.begin() + kFolderOffset);
  record[kFolderOffset + k] = kFolderEndMark;
  return record;
}

void decodeSettingsRecord(const SettingsRecord& record, AppSettings& settings) {
  settings.comPort = record[kComPortOffset];
  settings.baudRate = static_cast<int>(static_cast<std::uint32_t>(record[kBaudOffset]) |
                                       (static_cast<std::uint32_t>(record[kBaudOffset + 1]) << 8) |
                                       (static_cast<std::uint32_t>(record[kBaudOffset + 2]) << 16) |
                                       (static_cast<std::uint32_t>(record[kBaudOffset + 3]) << 24));
  settings.reservedByte = record[kReservedOffset];
  settings.showDewPoint = record[kShowDewPointOffset];
  settings.showTHCombined = record[kShowTHCombinedOffset];
  settings.showHighLowLines = record[kShowHighLowOffset];
  settings.showDeleteAfterSync = record[kShowDeleteAfterSyncOffset];
  settings.showExcelComma = record[kShowExcelCommaOffset];
  // With any other flag value, the data folder stays at the program folder that loadSettings set.
  if (record[kFolderFlagOffset] == 1) {
    // The folder text ends at its end mark, or at the first zero byte of a record that has none.
    const auto begin = record.begin() + kFolderOffset;
    const auto end =
        std::find_if(begin, record.end(), [](std::uint8_t b) { return b == kFolderEndMark || b == 0; });
    settings.dataFolder.assign(begin, end);
  }
}

AppSettings loadSettings(const std::string& programFolder) {
  AppSettings settings;
  settings.programFolder = withSlash(programFolder);
  // The data folder defaults to the program folder and is replaced only by a decoded record.
  settings.dataFolder = settings.programFolder;
  // A missing or short file leaves every default in place.
  if (const auto bytes = readSettingsFile(settings.programFolder + kSettingsFileName, kSettingsFileSize);
      bytes && bytes->size() == kSettingsFileSize) {
    // A longer file is cut to kSettingsFileSize by the read and so is still accepted. Only a
    // shorter one is ignored.
    SettingsRecord record{};
    std::copy(bytes->begin(), bytes->end(), record.begin());
    decodeSettingsRecord(record, settings);
  }
  // Profile values come from the data folder just decoded, so these reads must follow the record.
  settings.showOffset = readShowOffset(settings.dataFolder);
  settings.activationEnergy = readActivationEnergy(settings.dataFolder);
  // The expected passwords are site settings: an administrator may replace the shipped defaults in
  // section "Passwords" of config.ini; they are never written back by the program.
  const std::string profile = settings.dataFolder + kProfileFileName;
  if (auto value = readProfileValue(profile, kPasswordSection, "Management"); value && !value->empty())
    settings.managementPasswordExpected = *value;
  if (auto value = readProfileValue(profile, kPasswordSection, "Service"); value && !value->empty())
    settings.servicePasswordExpected = *value;
  if (auto value = readProfileValue(profile, kDatabaseSection, "User"); value && !value->empty())
    settings.databaseUserDefault = *value;
  if (auto value = readProfileValue(profile, kDatabaseSection, "Password"); value && !value->empty())
    settings.databasePasswordDefault = *value;
  if (auto value = readProfileValue(profile, kDatabaseSection, "Timeout"); value) {
    // A non-number keeps the current timeout and zero or less is ignored. Anything above 3600 is
    // clamped, so "7200" gives 3600.
    const int seconds = profileInt(*value, settings.databaseTimeoutSeconds);
    if (seconds > 0) settings.databaseTimeoutSeconds = std::min(seconds, kMaxDatabaseTimeoutSeconds);
  }
  if (auto value = readProfileValue(profile, kTextSection, kCodePageKey)) {
    // An unknown code page name falls back to kDefaultTextCodePage rather than keeping the earlier
    // value.
    settings.textCodePage = textCodePageNamed(*value).value_or(kDefaultTextCodePage);
  }
  // Applied even without a profile entry, so the code page in use follows the loaded settings
  // every time.
  setTextCodePage(settings.textCodePage);
  return settings;
}

std::string saveSettings(const AppSettings& settings) {
  const std::string path = withSlash(settings.programFolder) + kSettingsFileName;
  // Refuses before writing anything. The path must fit kMaxSettingsPathLength and the folder must
  // fit the record with its end mark, so encodeSettingsRecord never has to cut it.
  if (path.size() > kMaxSettingsPathLength ||
      settings.dataFolder.size() > kSettingsFileSize - kFolderOffset - 1) {
    return kSettingsPathTooLong;
  }
  std::error_code error;
  // A failure here is left to the write that follows to report.
  std::filesystem::create_directories(settings.programFolder, error);
  const SettingsRecord record = encodeSettingsRecord(settings);
  return writeFileAtomically(path,
                             std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

std::optional<std::string> readProfileValue(const std::string& path, const std::string& section,
                                            const std::string& key) {
  bool inSection = false;
  for (const std::string& line : readLines(path)) {
    std::string name;
    if (isSectionHeader(line, &name)) {
      // Section and key names compare case-insensitively, and a later header of the same name
      // reopens the section.
      inSection = lowered(name) == lowered(section);
      continue;
    }
    std::string value;
    // The first matching key wins, so a duplicate later in the section is never read.
    if (inSection && lowered(keyOf(line, &value)) == lowered(key)) return value;
  }
  return std::nullopt;
}

int readShowOffset(const std::string& dataFolder) {
  const auto value = readProfileValue(dataFolder + kProfileFileName, kOffsetSection, kShowKey);
  // A missing entry or a non-number gives 1.
  return value ? profileInt(*value, 1) : 1;
}

double readActivationEnergy(const std::string& dataFolder) {
  const auto value = readProfileValue(dataFolder + kProfileFileName, kSummarySection, kActivationEnergyKey);
  if (!value) return kDefaultActivationEnergy;
  double energy = 0;
  const char* end = value->data() + value->size();
  // from_chars does not skip leading blanks, but keyOf has already trimmed the value.
  const auto parsed = std::from_chars(value->data(), end, energy);
  // Only a plain number in range: "12kJ" may mean anything.
  if (parsed.ec != std::errc() || parsed.ptr != end || !activationEnergyFits(energy))
    return kDefaultActivationEnergy;
  return energy;
}

std::string saveActivationEnergy(const AppSettings& settings) {
  char text[32];
  // to_chars writes the shortest text that reads back as the same double, so saving and loading
  // keep the value exact.
  const auto written = std::to_chars(text, text + sizeof text, settings.activationEnergy);
  return writeProfileValue(settings.dataFolder + kProfileFileName, kSummarySection, kActivationEnergyKey,
                           std::string(text, written.ptr));
}

std::string writeProfileValue(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& value) {
  std::vector<std::string> lines = readLines(path);
  const std::string entry = key + "=" + value;
  bool inSection = false;
  bool written = false;
  // sectionEnd is where a new key is inserted: before the next header, or at the end of the file
  // when the section runs to it.
  std::size_t sectionEnd = lines.size();
  for (std::size_t i = 0; i < lines.size() && !written; ++i) {
    std::string name;
    if (isSectionHeader(lines[i], &name)) {
      // Reaching the next header while in the section stops the scan, so only the first section of
      // that name is searched and added to.
      if (inSection) {
        sectionEnd = i;
        break;
      }
      inSection = lowered(name) == lowered(section);
      // A new key goes after any blank lines that end the section, right before the next header.
      if (inSection) sectionEnd = lines.size();
      continue;
    }
    if (inSection && lowered(keyOf(lines[i], nullptr)) == lowered(key)) {
      lines[i] = entry;
      written = true;
    }
  }
  if (!written) {
    if (inSection) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
    } else {
      // A missing section is appended at the end of the file together with its key.
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
  }
  std::string text;
  // Every line, the last one included, ends with CRLF.
  for (const std::string& line : lines) text += line + "\r\n";
  return writeFileAtomically(path, text);
}

std::string saveShowOffset(const AppSettings& settings) {
  // Any nonzero offset is stored as 1.
  return writeProfileValue(settings.dataFolder + kProfileFileName, kOffsetSection, kShowKey,
                           settings.showOffset ? "1" : "0");
}

}  // namespace ardeno
