#pragma once

#include <cstdio>
#include <string>

namespace ardeno {

// A number shown in a pane item with the item's printf format ("%3.1f").
inline std::string formatNumber(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace ardeno
