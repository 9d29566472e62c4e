#pragma once

#include <cstdint>
#include <span>

#include "logdata/log_data_set.h"

namespace ardeno {

// The loggers pack a record's time into one little-endian 32-bit word: 6 bits each for second and
// minute, 5 for hour and day, 4 for month and 6 for the year after 2000.
struct PackedStamp {
  int year = 0;  // years after 2000
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  static PackedStamp unpack(std::uint32_t word);
  static PackedStamp read(std::span<const std::uint8_t, 4> bytes);

  // Manual records may carry an unset clock; these replace impossible fields with the first valid
  // value so the sample still sorts into a real day.
  PackedStamp corrected() const;

  // Whether a clock could show this time: month 1..12, a day the month has, hour 0..23, minute and
  // second 0..59. A zero or erased word (FF FF FF FF) is not, nor are the bytes of noise read as
  // a record. The year is not judged: every 6-bit year is a year the clock can count.
  bool possible() const;

  // "20YYMMDDhhmmss": every field fits two digits because of the bit widths.
  TimeStamp format() const;
};

// "YYYYMMDDhhmmss" of a date and time whose fields fit their digits (year 0..9999, others 0..99).
// Written digit by digit: downloads stamp up to 140000 samples at a time.
TimeStamp makeTimeStamp(int year, int month, int day, int hour, int minute, int second);

}  // namespace ardeno
