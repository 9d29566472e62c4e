#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ardeno::yew {

// Some loggers keep their 24-byte name as 12 UTF-16LE code units; the program holds every logger
// name as 8-bit text, for these loggers GBK (code page 936).

// The name field as GBK text of at most 24 bytes, up to its first zero unit. A character GBK lacks
// becomes '?'; a character that would not fit the 24 bytes is left off whole.
std::string wideNameToGbk(std::span<const std::uint8_t> field);

inline constexpr std::size_t kWideNameUnits = 12;

// The UTF-16 units GBK text needs (one per character; bytes that are no GBK character need none).
std::size_t wideNameUnits(std::string_view gbk);

// GBK text as the 24-byte UTF-16LE field, zero padded; characters beyond the 12 units are left off.
std::array<std::uint8_t, 24> gbkToWideName(std::string_view gbk);

}  // namespace ardeno::yew
