#include "families/yew/yew_name.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace ardeno::yew {

namespace {

constexpr std::size_t kFieldBytes = 24;

// One character through iconv; empty when the target cannot hold it.
std::string convertOne(const char* to, const char* from, std::string_view character) {
  const iconv_t handle = ::iconv_open(to, from);
  if (handle == reinterpret_cast<iconv_t>(-1)) return {};
  char out[16];
  char* src = const_cast<char*>(character.data());
  std::size_t srcLeft = character.size();
  char* dst = out;
  std::size_t dstLeft = sizeof out;
  const std::size_t result = ::iconv(handle, &src, &srcLeft, &dst, &dstLeft);
  ::iconv_close(handle);
  if (result == static_cast<std::size_t>(-1) || srcLeft != 0) return {};
  return std::string(out, static_cast<std::size_t>(dst - out));
}

// Length of the GBK character at the start of `text`: a lead byte of 0x81..0xFE takes the next byte.
std::size_t gbkCharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  return lead >= 0x81 && lead <= 0xFE && text.size() >= 2 ? 2 : 1;
}

}  // namespace

std::string wideNameToGbk(std::span<const std::uint8_t> field) {
  std::string out;
  for (std::size_t at = 0; at + 1 < std::min(field.size(), kFieldBytes); at += 2) {
    const unsigned unit = field[at] | field[at + 1] << 8;
    if (unit == 0) break;
    std::size_t length = 2;
    // A surrogate pair is one character (GBK holds none of them; it becomes '?').
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < kFieldBytes) length = 4;
    const std::string_view character(reinterpret_cast<const char*>(field.data() + at), length);
    std::string bytes = convertOne("GBK", "UTF-16LE", character);
    if (bytes.empty()) bytes.push_back('?');
    if (out.size() + bytes.size() > kFieldBytes) break;
    out += bytes;
    at += length - 2;
  }
  return out;
}

std::size_t wideNameUnits(std::string_view gbk) {
  std::size_t units = 0;
  while (!gbk.empty() && gbk.front() != '\0') {
    const std::size_t length = gbkCharacterLength(gbk);
    units += convertOne("UTF-16LE", "GBK", gbk.substr(0, length)).size() / 2;
    gbk.remove_prefix(length);
  }
  return units;
}

std::array<std::uint8_t, 24> gbkToWideName(std::string_view gbk) {
  std::array<std::uint8_t, 24> field{};
  std::size_t at = 0;
  while (!gbk.empty() && gbk.front() != '\0') {
    const std::size_t length = gbkCharacterLength(gbk);
    const std::string units = convertOne("UTF-16LE", "GBK", gbk.substr(0, length));
    gbk.remove_prefix(length);
    if (units.empty()) continue;  // bytes that are no GBK character
    if (at + units.size() > field.size()) break;
    std::copy(units.begin(), units.end(), field.begin() + static_cast<std::ptrdiff_t>(at));
    at += units.size();
  }
  return field;
}

}  // namespace ardeno::yew
