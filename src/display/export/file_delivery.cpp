#include "display/export/file_delivery.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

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
  const std::string temporary = path + ".part";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot create " + temporary + ": " + std::strerror(errno);
  const bool written = write(out);
  out.close();
  if (!written || !out) {
    std::remove(temporary.c_str());
    return written ? "cannot write " + path : std::string();
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return "cannot replace " + path + ": " + std::strerror(errno);
  }
  return {};
}

std::string deliverFile(const std::string& made, const std::string& path) {
  std::ifstream in(made, std::ios::binary);
  if (!in) return "cannot read " + made;
  return writeFileReplacing(path, [&in](std::ostream& out) { return static_cast<bool>(out << in.rdbuf()); });
}

}  // namespace ardeno
