#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "link/frame_codec.h"
#include "logdata/log_data_set.h"

namespace ardeno::test {

using Bytes = std::vector<std::uint8_t>;

// A reply frame of the loggers: header, address, reply code, payload (status byte first), check
// byte and trailer.
inline Bytes replyFrame(const std::string& address, std::uint8_t code, const Bytes& payload) {
  Bytes f(kFrameHeader.begin(), kFrameHeader.end());
  for (std::size_t i = 0; i < 10; ++i) f.push_back(i < address.size() ? address[i] : 0);
  f.push_back(code);
  f.insert(f.end(), payload.begin(), payload.end());
  f.push_back(0);
  f.insert(f.end(), kFrameTrailer.begin(), kFrameTrailer.end());
  f[f.size() - 5] = frameCheckByte(f);
  return f;
}

inline void putU16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t packStamp(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::uint32_t>(second | minute << 6 | hour << 12 | day << 17 | month << 22 |
                                    (year - 2000) << 26);
}

// One download package of `records` (each the full record bytes) with its number and the total.
inline Bytes package(const std::string& address, std::uint8_t code, int total, int number,
                     const std::vector<Bytes>& records) {
  Bytes payload = {1, 0, 0, 0, 0, static_cast<std::uint8_t>(records.size())};
  putU16(payload, 1, static_cast<std::uint16_t>(total));
  putU16(payload, 3, static_cast<std::uint16_t>(number));
  for (const Bytes& r : records) payload.insert(payload.end(), r.begin(), r.end());
  return replyFrame(address, code, payload);
}

// A 14-byte record: stamp, 32-bit value at 4, 16-bit values at 8, 10 and 12 (all raw tenths).
inline Bytes record14(std::uint32_t stamp, std::int32_t v1, std::int16_t v2, std::int16_t v3,
                      std::int16_t v4) {
  Bytes r(14);
  putU32(r, 0, stamp);
  putU32(r, 4, static_cast<std::uint32_t>(v1));
  putU16(r, 8, static_cast<std::uint16_t>(v2));
  putU16(r, 10, static_cast<std::uint16_t>(v3));
  putU16(r, 12, static_cast<std::uint16_t>(v4));
  return r;
}

inline std::string stampText(const TimeStamp& s) {
  return std::string(s.begin(), s.end());
}

}  // namespace ardeno::test
