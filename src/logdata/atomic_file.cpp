#include "logdata/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <regex>
#include <set>

namespace ardeno {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name of its own per attempt: several saves (and several programs) may write into one folder.
std::string temporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return folderOf(path) + "/." + nameOf(path) + "." + std::to_string(::getpid()) + "." +
         std::to_string(counter.fetch_add(1)) + ".tmp";
}

// What temporaryName() makes: "." + name + "." + process + "." + counter + ".tmp".
bool isTemporaryName(const char* name) {
  static const std::regex pattern(R"(\..+\.[0-9]+\.[0-9]+\.tmp)");
  return std::regex_match(name, pattern);
}

// A temporary file this old was left by a program that died while saving (a live save takes
// seconds); it is removed the first time this process writes into its folder.
constexpr auto kStaleAge = std::chrono::hours(1);

void sweepStaleTemporaries(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(folder).second) return;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
      continue;
    const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
    if (now - changed > kStaleAge) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// A file without a name in `folder`, where the file system has them: killed before it is linked
// into place, it leaves nothing behind. -1 where the file system refuses.
int openUnnamed(const std::string& folder) {
  // The file is named through its descriptor's entry in /proc.
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

std::string descriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// The new file keeps the permissions of the one it replaces; otherwise the umask decides.
void keepPermissionsOf(const std::string& path, int fd) {
  struct stat earlier {};
  if (::stat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) ::fchmod(fd, earlier.st_mode & 07777);
}

// The rename is on the disk only once the folder itself is.
void syncFolder(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// rename() that never replaces: renameat2 where the file system has it, else a hard link (which
// fails on an existing name too) and the removal of the temporary name.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Access access) : path_(std::move(path)) {
  // A rename would put a plain file in place of a device, a pipe or a folder of that name
  // (/dev/full, /dev/stdout): only regular files are replaced.
  struct stat target {};
  if (::stat(path_.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    error_ = "Cannot replace the file " + path_ + ": not a regular file";
    targetExisted_ = true;
    return;
  }
  sweepStaleTemporaries(folderOf(path_));
  int fd = openUnnamed(folderOf(path_));
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporaryPath_ = temporaryName(path_);
    fd = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error_ = "Cannot create the file " + path_ + ": " + std::strerror(errno);
    temporaryPath_.clear();
    return;
  }
  if (access == Access::ownerOnly) {
    ::fchmod(fd, 0600);
  } else {
    keepPermissionsOf(path_, fd);
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    failWith("Cannot create the file ");
  }
}

AtomicFile::~AtomicFile() {
  discard();
}

void AtomicFile::failWith(const char* what) {
  if (error_.empty()) error_ = what + path_ + ": " + std::strerror(errno);
  discard();
}

void AtomicFile::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

bool AtomicFile::write(const void* bytes, std::size_t count) {
  if (file_ == nullptr) return false;
  if (std::fwrite(bytes, 1, count, file_) != count) failWith("Cannot write the file ");
  return ok();
}

bool AtomicFile::commit(Existing existing) {
  if (file_ == nullptr) return false;
  if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) {
    failWith("Cannot write the file ");
    return false;
  }
  if (temporaryPath_.empty() && !nameUnnamed(::fileno(file_), existing)) return false;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) {
    failWith("Cannot write the file ");
    return false;
  }
  return moveIntoPlace(existing);
}

bool AtomicFile::commitMadeBy(const Maker& make, Existing existing) {
  if (file_ == nullptr) return false;
  // The maker opens the file itself: an unnamed file through its descriptor's name, which stays
  // open until then; a named one at its temporary name, which stays reserved for it.
  const bool unnamed = temporaryPath_.empty();
  if (!unnamed) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (const std::string failed = make(unnamed ? descriptorPath(::fileno(file_)) : temporaryPath_);
      !failed.empty()) {
    error_ = "Cannot write the file " + path_ + ": " + failed;
    discard();
    return false;
  }
  if (unnamed) return commit(existing);
  const int fd = ::open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced) {
    failWith("Cannot write the file ");
    return false;
  }
  return moveIntoPlace(existing);
}

bool AtomicFile::nameUnnamed(int fd, Existing existing) {
  // Kept beside an earlier file: linked straight to its name, which fails when the name is taken.
  // Replacing one: linked to a temporary name first, then renamed over it.
  const std::string name = existing == Existing::keep ? path_ : temporaryName(path_);
  if (::linkat(AT_FDCWD, descriptorPath(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    targetExisted_ = errno == EEXIST && existing == Existing::keep;
    failWith("Cannot write the file ");
    return false;
  }
  if (existing == Existing::keep) {
    linkedInPlace_ = true;
  } else {
    temporaryPath_ = name;
  }
  return true;
}

bool AtomicFile::moveIntoPlace(Existing existing) {
  if (linkedInPlace_) {
    syncFolder(path_);
    return true;
  }
  const int renamed = existing == Existing::replace ? ::rename(temporaryPath_.c_str(), path_.c_str())
                                                    : renameWithoutReplacing(temporaryPath_, path_);
  if (renamed != 0) {
    targetExisted_ = errno == EEXIST;
    failWith("Cannot replace the file ");
    return false;
  }
  temporaryPath_.clear();
  syncFolder(path_);
  return true;
}

std::string writeFileAtomically(const std::string& path, std::string_view bytes, AtomicFile::Access access) {
  AtomicFile file(path, access);
  file.write(bytes);
  file.commit();
  return file.error();
}

std::string makeFileAtomically(const std::string& path, const AtomicFile::Maker& make) {
  AtomicFile file(path);
  file.commitMadeBy(make);
  return file.error();
}

}  // namespace ardeno
