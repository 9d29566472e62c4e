/*
 * Runs a writer against a nearly full or read-only disk without root. A forked child takes its own
 * user and mount namespaces and mounts a small tmpfs over a fresh folder. It then runs `prepare`,
 * fills the disk or remounts it read-only, and snapshots the folder before and after `write`. The
 * child sends its `SmallDiskRun` back over a pipe as six length-prefixed fields, which the parent
 * decodes. `skipped` means the system refused the namespaces or the mount. `broken` means setup or
 * the child itself failed; in both cases `outcome` was never produced.
 */
#include "small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../logdata/test_files.h"

namespace ardeno::test_support {

namespace {

namespace fs = std::filesystem;

using Snapshot = std::map<std::string, std::string>;  // path below the folder -> bytes ("" for folders)

// Reads `errno`, so it must be called right after the failing call, before anything else can
// overwrite it.
std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool writeProcFile(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The text goes out in a single `write`, as the kernel's id map files require; a short write
  // counts as failure.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// Becomes root of a user namespace of its own (mapped to the caller) with a private mount
// namespace, and mounts the small tmpfs over `folder`. Empty on success, else why not.
std::string mountSmallDisk(const std::string& folder, std::size_t bytes) {
  // Read before `unshare`, because once the new user namespace exists and has no map yet, these
  // calls no longer return the caller's ids.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return systemError("user and mount namespaces");
  // An unprivileged process must deny `setgroups` before the kernel lets it write `gid_map`. Each
  // map makes root inside the namespace stand for the caller.
  if (!writeProcFile("/proc/self/setgroups", "deny") ||
      !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
      !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
    return systemError("user namespace id maps");
  // Makes every mount private, recursively, so the tmpfs mounted next does not propagate back to
  // the parent's mount namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return systemError("private mounts");
  // The size is given in whole KiB; for example 100000 bytes becomes "size=97k".
  const std::string options = "size=" + std::to_string(bytes / 1024) + "k,mode=0755";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    return systemError("tmpfs of " + std::to_string(bytes / 1024) + " KiB");
  return {};
}

// Takes every free block of the disk.
std::string fillDisk(const std::string& folder) {
  // `O_EXCL` makes this fail, rather than reuse a file, if `prepare` already left a file named
  // "filler".
  const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return systemError("filler file");
  const std::string block(4096, 'f');
  // Keeps writing until a write returns 0 or -1; a short final write still returns more than 0, so
  // the next write is the one that reports ENOSPC.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // Saved before `close`, which may change `errno`.
  const int reason = errno;
  ::close(fd);
  if (reason != ENOSPC) return "filling the disk ended with " + std::string(std::strerror(reason));
  return {};
}

std::string makeReadOnly(const std::string& folder) {
  // A bind remount changes only this mount's flags; it works because the folder is itself the
  // tmpfs mount point.
  if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return systemError("read-only remount");
  return {};
}

Snapshot snapshotOf(const std::string& folder) {
  Snapshot files;
  // Keys are paths relative to the folder, and folders map to an empty string. In the full-disk
  // case the filler file is in both snapshots.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_directory() ? std::string() : readBytes(entry.path().string());
  }
  return files;
}

// Length-prefixed fields through the pipe.
void putField(std::string& out, const std::string& field) {
  // For example, "abc" becomes "3:abc"; the length prefix lets a field hold colons and newlines.
  out += std::to_string(field.size()) + ":" + field;
}

bool takeField(const std::string& in, std::size_t& at, std::string& field) {
  const std::size_t colon = in.find(':', at);
  if (colon == std::string::npos) return false;
  // Reads the decimal length between `at` and the colon; a field that would run past the end of
  // the input makes this return false.
  const std::size_t size = std::stoul(in.substr(at, colon - at));
  if (colon + 1 + size > in.size()) return false;
  field = in.substr(colon + 1, size);
  at = colon + 1 + size;
  return true;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  // Every name ends with a newline, so `split` recovers exactly the names, and an empty list
  // round-trips as "".
  for (const std::string& name : names) text += name + "\n";
  return text;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    names.push_back(text.substr(start, end - start));
  return names;
}

std::string encode(const SmallDiskRun& run) {
  // The field order here must match the order `decode` reads them in: `skipped`, `broken`, success
  // flag, `shown`, `changed`, `leftOver`.
  std::string out;
  for (const std::string& field :
       {run.skipped, run.broken, std::string(run.outcome.reportedSuccess ? "1" : "0"), run.outcome.shown,
        joined(run.changed), joined(run.leftOver)})
    putField(out, field);
  return out;
}

SmallDiskRun decode(const std::string& in) {
  SmallDiskRun run;
  std::string fields[6];
  std::size_t at = 0;
  for (std::string& field : fields) {
    // A report cut short leaves every field at its default except `broken`.
    if (!takeField(in, at, field)) {
      run.broken = "the child's report is cut short";
      return run;
    }
  }
  run.skipped = fields[0];
  run.broken = fields[1];
  run.outcome = {fields[2] == "1", fields[3]};
  run.changed = split(fields[4]);
  run.leftOver = split(fields[5]);
  return run;
}

SmallDiskRun runInChild(DiskTrouble trouble, const std::string& folder, std::size_t diskBytes,
                        const std::function<std::string(const std::string&)>& prepare,
                        const std::function<WriterOutcome(const std::string&)>& write) {
  SmallDiskRun run;
  run.skipped = mountSmallDisk(folder, diskBytes);
  if (!run.skipped.empty()) return run;
  // `prepare` runs before the disk is filled or made read-only, so it can still create the files
  // that `write` will meet.
  run.broken = prepare(folder);
  if (!run.broken.empty()) return run;
  run.broken = trouble == DiskTrouble::full ? fillDisk(folder) : makeReadOnly(folder);
  if (!run.broken.empty()) return run;
  const Snapshot before = snapshotOf(folder);
  run.outcome = write(folder);
  const Snapshot after = snapshotOf(folder);
  // `changed` lists the earlier paths that vanished or whose bytes differ; `leftOver` lists paths
  // that appeared, such as a temporary the writer failed to remove.
  for (const auto& [name, bytes] : before) {
    const auto now = after.find(name);
    if (now == after.end() || now->second != bytes) run.changed.push_back(name);
  }
  for (const auto& entry : after)
    if (before.count(entry.first) == 0) run.leftOver.push_back(entry.first);
  return run;
}

}  // namespace

const char* troubleName(DiskTrouble trouble) {
  return trouble == DiskTrouble::full ? "full disk" : "read-only folder";
}

SmallDiskRun runOnSmallDisk(DiskTrouble trouble,
                            const std::function<std::string(const std::string&)>& prepare,
                            const std::function<WriterOutcome(const std::string&)>& write,
                            std::size_t diskBytes) {
  // The tmpfs is mounted over "disk" only in the child's namespace, so the parent sees an empty
  // folder that `mountPoint` removes as usual.
  TempFolder mountPoint;
  const std::string folder = mountPoint.file("disk");
  fs::create_directory(folder);
  int channel[2];
  // `O_CLOEXEC` keeps programs the child may start from inheriting the pipe; a stray copy of the
  // write end would stop the parent's read loop from ever seeing end of file.
  if (::pipe2(channel, O_CLOEXEC) != 0) return {{}, systemError("pipe"), {}, {}, {}};
  const pid_t child = ::fork();
  if (child < 0) return {{}, systemError("fork"), {}, {}, {}};
  if (child == 0) {
    ::close(channel[0]);
    // `unshare` and the mounts happen inside `runInChild`, so they affect only this child process.
    const std::string report = encode(runInChild(trouble, folder, diskBytes, prepare, write));
    std::size_t sent = 0;
    // Loops over partial writes; a report larger than the pipe buffer goes through as the parent
    // reads.
    while (sent < report.size()) {
      const ssize_t n = ::write(channel[1], report.data() + sent, report.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    // No exit handlers: they belong to the test program (its temporary folders, its test results).
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[4096];
  // Reads until end of file, which arrives once the child's write end closes on exit; the parent
  // closed its own copy above for this reason.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child exits 0 after sending its report, so any other status, such as a crash inside
  // `write`, becomes `broken` and the raw status is reported.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {{}, "the writer's process ended with status " + std::to_string(status), {}, {}, {}};
  // `decode` can itself still report `broken` when the report is incomplete.
  return decode(report);
}

}  // namespace ardeno::test_support
