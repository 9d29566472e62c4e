/*
 * Upper-case hex pairs: the high nibble indexes kDigits first, then the low one, so 0x7B gives
 * "7B".
 */
#include "cli/hex_text.h"

namespace ardeno::cli {

std::string hexText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

}  // namespace ardeno::cli
