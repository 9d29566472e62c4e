/*
 * Builds one refusal text: the shared invalid prefix followed by the formatted reason.
 */
#include "families/common/entry_checks.h"

#include <cstdio>

namespace ardeno {

std::string invalidEntry(const char* format, int number) {
  char out[200];
  std::snprintf(out, sizeof out, format, number);
  return std::string(entry_check_text::kInvalid) + out;
}

}  // namespace ardeno
