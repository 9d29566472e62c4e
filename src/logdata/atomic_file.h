#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace ardeno {

// Writes a file so that its name shows either the earlier file or the whole new one, never a
// half-written mixture: the bytes go to a file without a name in the same folder (O_TMPFILE), are
// flushed to the disk and linked into place on commit(), so that a program killed on the way
// leaves nothing behind. Where the file system has no unnamed files the bytes go to a hidden
// temporary name instead, which is renamed over the target; such temporaries left by a killed
// program are removed, once they are an hour old, the first time a process writes into their
// folder. A failure at any step (full disk, unwritable folder) is reported by ok()/error(), the
// temporary file is removed and the earlier file stays as it was. An AtomicFile destroyed without a
// successful commit() leaves nothing behind.
class AtomicFile {
 public:
  // Who may read the new file: the earlier file's permissions (the umask's for a new one), or the
  // owner alone for a file that holds a password.
  enum class Access { likeEarlier, ownerOnly };

  explicit AtomicFile(std::string path, Access access = Access::likeEarlier);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False from the first failure on; later writes and commit() then do nothing.
  bool ok() const { return file_ != nullptr; }
  // What failed, with the system's reason ("Cannot write the file /x/y.ardx: No space left on device").
  const std::string& error() const { return error_; }

  bool write(const void* bytes, std::size_t count);
  bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

  enum class Existing { replace, keep };

  // Flushes to the disk and renames the temporary file into place; true only when the new file
  // is complete under its name. With Existing::keep a file that already has the name stays, the
  // commit fails and targetExisted() tells why.
  bool commit(Existing existing = Existing::replace);
  bool targetExisted() const { return targetExisted_; }

  // For a library that opens the file itself (a workbook writer): `make` writes the whole file
  // at the path it is given (the unnamed file's /proc/self/fd name, or the temporary name) and
  // returns an empty string, or why it failed; the file is then committed as above. Nothing may
  // have gone through write() before.
  using Maker = std::function<std::string(const std::string& temporaryPath)>;
  bool commitMadeBy(const Maker& make, Existing existing = Existing::replace);

 private:
  void failWith(const char* what);
  void discard();
  bool nameUnnamed(int fd, Existing existing);
  bool moveIntoPlace(Existing existing);

  std::string path_;
  std::string temporaryPath_;
  std::FILE* file_ = nullptr;
  std::string error_;
  bool targetExisted_ = false;
  bool linkedInPlace_ = false;  // the unnamed file already has the target's name
};

// The whole of `bytes` as the file at `path`, through AtomicFile. Empty on success, else the reason.
std::string writeFileAtomically(const std::string& path, std::string_view bytes,
                                AtomicFile::Access access = AtomicFile::Access::likeEarlier);

// The file at `path` made by `make` through AtomicFile::commitMadeBy. Empty on success, else the reason.
std::string makeFileAtomically(const std::string& path, const AtomicFile::Maker& make);

}  // namespace ardeno
