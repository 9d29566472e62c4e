/*
 * Converts YYYYMMDDhhmmss stamps to calendar seconds, keeping the local-time conversion of the
 * last hour so that stamps of the same hour only add minutes and seconds.
 */
#include "display/chart/stamp_clock.h"

#include <algorithm>

namespace ardeno::chart {

namespace {

int field(const TimeStamp& stamp, int from, int count) {
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const char ch = stamp[static_cast<std::size_t>(i)];
    // A non-digit counts as 0.
    value = value * 10 + ((ch >= '0' && ch <= '9') ? ch - '0' : 0);
  }
  return value;
}

}  // namespace

std::time_t StampClock::seconds(const TimeStamp& stamp) {
  if (!hourKnown_ || !std::equal(lastHour_.begin(), lastHour_.end(), stamp.begin())) {
    std::tm tm{};
    tm.tm_year = field(stamp, 0, 4) - 1900;
    tm.tm_mon = field(stamp, 4, 2) - 1;
    tm.tm_mday = field(stamp, 6, 2);
    tm.tm_hour = field(stamp, 8, 2);
    // -1 lets mktime decide whether daylight saving applies.
    tm.tm_isdst = -1;
    hourStart_ = std::mktime(&tm);
    std::copy(stamp.begin(), stamp.begin() + lastHour_.size(), lastHour_.begin());
    hourKnown_ = true;
  }
  return hourStart_ + 60 * field(stamp, 10, 2) + field(stamp, 12, 2);
}

}  // namespace ardeno::chart
