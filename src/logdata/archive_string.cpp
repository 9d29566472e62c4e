/*
 * Writes and reads length-prefixed strings in the archive layout. The prefix grows from one byte
 * to three, then to seven, as the length passes 254 and then 65533. readStringLength also accepts
 * one wide marker before the prefix. After it, the count is of 16-bit characters, which
 * decodeArchiveString narrows to single bytes.
 */
#include "logdata/archive_string.h"

#include <cstdint>

namespace ardeno {

namespace {

constexpr std::uint8_t kLongPrefix = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kHugeMarker = 0xFFFF;

struct StringLength {
  std::uint64_t units = 0;
  bool wide = false;
};

std::optional<StringLength> readStringLength(ByteReader& in) {
  StringLength length;
  for (;;) {
    std::uint8_t shortLength = 0;
    if (!in.readU8(shortLength)) return std::nullopt;
    if (shortLength < kLongPrefix) {
      length.units = shortLength;
      return length;
    }
    std::uint16_t word = 0;
    if (!in.readU16(word)) return std::nullopt;
    if (word == kWideMarker) {
      // The wide marker is followed by an ordinary prefix; a second marker is not a string.
      if (length.wide) return std::nullopt;
      length.wide = true;
      continue;
    }
    if (word < kHugeMarker) {
      length.units = word;
      return length;
    }
    std::uint32_t dword = 0;
    if (!in.readU32(dword)) return std::nullopt;
    length.units = dword;
    return length;
  }
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string encodeArchiveString(const std::string& text) {
  std::string out;
  const auto length = static_cast<std::uint32_t>(text.size());
  if (length < kLongPrefix) {
    appendLittleEndian(out, length, 1);
  } else if (length < kWideMarker) {
    appendLittleEndian(out, kLongPrefix, 1);
    appendLittleEndian(out, length, 2);
  } else {
    appendLittleEndian(out, kLongPrefix, 1);
    appendLittleEndian(out, kHugeMarker, 2);
    appendLittleEndian(out, length, 4);
  }
  return out + text;
}

std::optional<std::string> decodeArchiveString(ByteReader& in) {
  const auto length = readStringLength(in);
  if (!length) return std::nullopt;
  const std::uint64_t bytes = length->units * (length->wide ? 2 : 1);
  // Checked before allocating, so a corrupt prefix cannot ask for more bytes than the input holds.
  if (bytes > in.remaining()) return std::nullopt;
  std::string raw(static_cast<std::size_t>(bytes), '\0');
  if (!raw.empty() && !in.read(raw.data(), raw.size())) return std::nullopt;
  if (!length->wide) return raw;
  // Characters below 256 have a single-byte form; any other becomes '?'.
  std::string text;
  text.reserve(raw.size() / 2);
  // Each pair is a little-endian 16-bit character: E9 00 gives the byte 0xE9, and 41 01 gives '?'.
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    const unsigned code = static_cast<unsigned char>(raw[i]) |
                          (static_cast<unsigned>(static_cast<unsigned char>(raw[i + 1])) << 8);
    text.push_back(code < 0x100 ? static_cast<char>(code) : '?');
  }
  return text;
}

}  // namespace ardeno
