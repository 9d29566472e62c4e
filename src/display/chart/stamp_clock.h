#pragma once

#include <array>
#include <ctime>

#include "logdata/log_data_set.h"

namespace ardeno::chart {

// Calendar seconds of 14-digit stamps, read as the logger's local time. Converting a local time is
// slow, and a log has thousands of samples per hour, so each hour is converted once and the minutes
// and seconds are added to it.
class StampClock {
 public:
  std::time_t seconds(const TimeStamp& stamp);

 private:
  std::array<char, 10> lastHour_{};  // YYYYMMDDhh of the hour converted last
  bool hourKnown_ = false;
  std::time_t hourStart_ = 0;
};

}  // namespace ardeno::chart
