#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace ardeno {

// The text of a fixed-width field of a logger record: at most `width` bytes, ending at the first
// zero byte, as the logger pads them. The bytes stay code-page bytes.
template <std::size_t N>
std::string fieldText(const std::array<char, N>& field, std::size_t width = N) {
  return std::string(field.data(), strnlen(field.data(), std::min(width, N)));
}

// A number shown in a pane item with the item's printf format ("%3.1f").
inline std::string formatNumber(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace ardeno
