#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/frame_codec.h"

namespace ardeno::sim {

// The payload of a reply starts at the status byte; a frame offset names its payload index here.
constexpr std::size_t payloadAt(std::size_t frameOffset) {
  return frameOffset - kParameterOffset;
}

// Little-endian fields of the frames the simulated loggers build and read. Writes past the end of
// the buffer are dropped.
inline void put16(std::vector<std::uint8_t>& b, std::size_t i, std::int32_t v) {
  if (i + 2 > b.size()) return;
  b[i] = static_cast<std::uint8_t>(v);
  b[i + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::vector<std::uint8_t>& b, std::size_t i, std::int64_t v) {
  if (i + 4 > b.size()) return;
  for (int k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
inline void append(std::vector<std::uint8_t>& b, std::int64_t v, int width) {
  for (int k = 0; k < width; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
inline void putText(std::vector<std::uint8_t>& b, std::size_t i, const std::string& text, std::size_t width) {
  for (std::size_t k = 0; k < width && i + k < b.size(); ++k)
    b[i + k] = k < text.size() ? static_cast<std::uint8_t>(text[k]) : 0;
}
inline std::int32_t get16(std::span<const std::uint8_t> b, std::size_t i) {
  return static_cast<std::int16_t>(b[i] | b[i + 1] << 8);
}
inline std::int32_t get32(std::span<const std::uint8_t> b, std::size_t i) {
  return static_cast<std::int32_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16 |
                                   static_cast<std::uint32_t>(b[i + 3]) << 24);
}

// A stream cut into the pieces a logger sends one after the other.
inline std::vector<std::vector<std::uint8_t>> splitStream(const std::vector<std::uint8_t>& stream,
                                                          std::size_t pieceSize) {
  std::vector<std::vector<std::uint8_t>> pieces;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize)
    pieces.emplace_back(stream.begin() + static_cast<long>(at),
                        stream.begin() + static_cast<long>(std::min(stream.size(), at + pieceSize)));
  return pieces;
}

// The loggers' packed time: second, minute, hour, day, month and year after 2000 in one word.
inline std::uint32_t packTime(const std::tm& t) {
  return static_cast<std::uint32_t>(t.tm_sec | t.tm_min << 6 | t.tm_hour << 12 | t.tm_mday << 17 |
                                    (t.tm_mon + 1) << 22 | (t.tm_year + 1900 - 2000) << 26);
}

// A number of a --set value; out of range or not a number throws with the text to show.
inline int settingNumber(const std::string& key, const std::string& text, long min, long max) {
  long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
    throw std::invalid_argument("--set " + key + " must be a number in " + std::to_string(min) + ".." +
                                std::to_string(max));
  return static_cast<int>(v);
}

}  // namespace ardeno::sim
