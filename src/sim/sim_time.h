#pragma once

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

namespace ardeno::sim {

// The simulated loggers' clocks run in the computer's local time, as a logger set by the program
// does.

// "YYYYMMDDhhmmss" as a local time; anything else throws with the text to show for --set `key`.
inline std::time_t localTimeOf(const std::string& text, const std::string& key) {
  std::tm t{};
  if (text.size() != 14 || std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday,
                                       &t.tm_hour, &t.tm_min, &t.tm_sec) != 6)
    throw std::invalid_argument("--set " + key + " must be YYYYMMDDhhmmss");
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// A calendar date and time of day, the daylight-saving flag left to mktime.
inline std::tm calendarTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return t;
}

inline std::tm localAt(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  return t;
}

// The 14 digits the program stores for a time.
inline std::string stampOf(const std::tm& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace ardeno::sim
