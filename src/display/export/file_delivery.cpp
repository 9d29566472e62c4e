#include "display/export/file_delivery.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "logdata/atomic_file.h"

namespace ardeno {

std::string writeFileReplacing(const std::string& path, const std::function<bool(std::ostream&)>& write) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    // A device or pipe is written in place; it cannot be replaced by renaming.
    std::ofstream out(path, std::ios::binary);
    if (!out) return "cannot open " + path + ": " + std::strerror(errno);
    const bool written = write(out);
    out.flush();
    return written && out ? std::string() : "cannot write " + path;
  }
  // An export is a few megabytes at most: it is made in memory and handed to the atomic write,
  // which keeps the earlier file until the new one is on the disk.
  std::ostringstream content;
  if (!write(content) || !content) return "cannot write " + path;
  return writeFileAtomically(path, content.view());
}

std::string deliverFile(const std::string& made, const std::string& path) {
  std::ifstream in(made, std::ios::binary);
  if (!in) return "cannot read " + made;
  return writeFileReplacing(path, [&in](std::ostream& out) { return static_cast<bool>(out << in.rdbuf()); });
}

}  // namespace ardeno
