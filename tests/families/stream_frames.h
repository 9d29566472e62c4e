#pragma once

#include <cstdint>
#include <vector>

#include "alder_frames.h"

namespace ardeno::test {

inline const Bytes kSegmentStart = {0x24, 0x10, 0xA5, 0xA5};
inline const Bytes kDataEnd = {0x08, 0x12, 0x5A, 0x5A};
inline const Bytes kTrailer = {0x29, 0x7D, 0x7E, 0x04};

inline void append(Bytes& to, const Bytes& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// A record of a package stream: packed stamp, then the value bytes as given.
inline Bytes streamRecord(std::uint32_t stamp, const Bytes& values) {
  Bytes r(4);
  putU32(r, 0, stamp);
  append(r, values);
  return r;
}

inline Bytes le16(std::int16_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8)};
}
inline Bytes le32(std::int32_t v) {
  Bytes b(4);
  putU32(b, 0, static_cast<std::uint32_t>(v));
  return b;
}

// A segment without its closing marker: start marker, 2 unused bytes, start time, interval, samples.
inline Bytes segment(std::uint32_t start, std::int32_t interval, const Bytes& samples) {
  Bytes s = kSegmentStart;
  append(s, {0x00, 0x01});
  Bytes stamp(4);
  putU32(stamp, 0, start);
  append(s, stamp);
  append(s, le32(interval));
  append(s, samples);
  return s;
}

// Samples of one 16-bit value each (raw tenths).
inline Bytes samples16(const std::vector<std::int16_t>& values) {
  Bytes b;
  for (std::int16_t v : values) append(b, le16(v));
  return b;
}

}  // namespace ardeno::test
