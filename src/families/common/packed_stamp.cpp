/*
 * Turns the loggers' packed 32-bit time word into date fields, repairs or judges them, and writes
 * them as a digit timestamp. read builds the word from four little-endian bytes and unpack splits
 * it; corrected and possible work on the fields; format passes them to makeTimeStamp with 2000
 * added to the year.
 */
#include "families/common/packed_stamp.h"

namespace ardeno {

PackedStamp PackedStamp::unpack(std::uint32_t w) {
  PackedStamp s;
  // Fields run from the low bits up: second in bits 0..5, minute 6..11, hour 12..16, day 17..21,
  // month 22..25, year 26..31.
  s.second = static_cast<int>(w & 0x3F);
  s.minute = static_cast<int>((w >> 6) & 0x3F);
  s.hour = static_cast<int>((w >> 12) & 0x1F);
  s.day = static_cast<int>((w >> 17) & 0x1F);
  s.month = static_cast<int>((w >> 22) & 0x0F);
  s.year = static_cast<int>((w >> 26) & 0x3F);
  return s;
}

PackedStamp PackedStamp::read(std::span<const std::uint8_t, 4> b) {
  return unpack(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

PackedStamp PackedStamp::corrected() const {
  PackedStamp s = *this;
  if (s.year > 99) s.year = 20;
  if (s.month == 0 || s.month > 12) s.month = 1;
  if (s.day == 0 || s.day > 31) s.day = 1;
  if (s.hour > 24) s.hour = 0;
  if (s.minute > 59) s.minute = 0;
  if (s.second > 59) s.second = 0;
  return s;
}

namespace {

int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Callers must pass month 1..12; possible tests the month first, and && skips this call when it
  // is out of range. Year 2000 is a leap year by the 400 rule.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool PackedStamp::possible() const {
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(2000 + year, month) && hour <= 23 &&
         minute <= 59 && second <= 59;
}

TimeStamp PackedStamp::format() const {
  return makeTimeStamp(2000 + year, month, day, hour, minute, second);
}

TimeStamp makeTimeStamp(int year, int month, int day, int hour, int minute, int second) {
  TimeStamp s;
  s[0] = static_cast<char>('0' + year / 1000 % 10);
  s[1] = static_cast<char>('0' + year / 100 % 10);
  s[2] = static_cast<char>('0' + year / 10 % 10);
  s[3] = static_cast<char>('0' + year % 10);
  const int pairs[] = {month, day, hour, minute, second};
  for (int i = 0; i < 5; ++i) {
    // Each pair becomes two digits: month 6 is written as 06.
    s[4 + 2 * i] = static_cast<char>('0' + pairs[i] / 10 % 10);
    s[5 + 2 * i] = static_cast<char>('0' + pairs[i] % 10);
  }
  return s;
}

}  // namespace ardeno
