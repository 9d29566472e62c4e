#pragma once

// Small helpers the parts of the link controller share.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace ardeno {

// A message text with its numbers and names filled in, printf style.
template <typename... Args>
std::string printfText(const char* pattern, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

template <typename Range, typename T>
bool isOneOf(T value, const Range& range) {
  return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

}  // namespace ardeno
