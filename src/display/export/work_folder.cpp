#include "display/export/work_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace ardeno {

namespace {

constexpr const char* kPrefix = "ardeno-export-";
// A work folder this old was left by an export that was killed (a live one takes minutes at most).
constexpr auto kStaleAge = std::chrono::hours(1);

// Removes our own stale work folders, the first time this process works below `parent`.
void sweepStaleWorkFolders(const std::string& parent) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(parent).second) return;
  }
  std::error_code error;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
    struct stat info {};
    if (entry.path().filename().string().rfind(kPrefix, 0) != 0 ||
        ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
      continue;
    std::error_code ignored;
    if (now - entry.last_write_time(ignored) > kStaleAge) std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

WorkFolder::WorkFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string parent = tmp != nullptr && *tmp != '\0' ? std::string(tmp) : std::string("/tmp");
  sweepStaleWorkFolders(parent);
  std::string pattern = parent + "/" + kPrefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) path_ = name.data();
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace ardeno
