/*
 * Little-endian 16- and 32-bit reads and writes at byte offsets of a span. The signed reads
 * reinterpret the unsigned bits, so 0xFFFF reads as -1.
 */
#pragma once

#include <cstdint>
#include <span>

namespace ardeno {

// Little-endian integers at a byte offset; the caller has checked that the bytes exist.
inline std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
  // Both bytes are promoted to int before the shift, so the high byte lands in bits 8..15 without
  // overflow.
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
inline std::int16_t readI16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(readU16(b, at));
}
inline std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
  // Each byte is widened to 32 bits before it is shifted, so a top byte of 0x80 or more cannot
  // shift into int's sign bit.
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline std::int32_t readI32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(readU32(b, at));
}

inline void writeU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeU32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace ardeno
