#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

// What the fuzz targets share: reading structured values off the input, and a private folder for
// the files a target makes, never the user's folders.
namespace ardeno::fuzz {

class Input {
 public:
  explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool empty() const { return at_ >= bytes_.size(); }
  std::uint8_t byte() { return empty() ? 0 : bytes_[at_++]; }
  std::uint16_t word() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  std::uint32_t dword() {
    const std::uint32_t low = word();
    return low | (static_cast<std::uint32_t>(word()) << 16);
  }
  std::span<const std::uint8_t> take(std::size_t n) {
    n = std::min(n, bytes_.size() - std::min(at_, bytes_.size()));
    const auto part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }
  // A text of up to `maxBytes` bytes, its length given by the byte before it.
  std::string text(std::size_t maxBytes) {
    const auto part = take(std::min<std::size_t>(byte(), maxBytes));
    return {part.begin(), part.end()};
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A fresh folder under the temporary directory, made once per process; the path ends with '/'.
inline std::string makeScratchFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern + "/";
}

// Removes everything a run left in `folder`, keeping the folder.
inline void emptyFolder(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    std::filesystem::remove_all(entry.path(), error);
}

}  // namespace ardeno::fuzz
