/*
 * Local time from a replaceable source, held in a function-local static, with a fallback to the
 * system clock while no source is set.
 */
#include "families/common/local_clock.h"

namespace ardeno {

namespace {

std::function<std::tm()>& clockSource() {
  static std::function<std::tm()> source;
  return source;
}

}  // namespace

std::tm localNow() {
  if (clockSource()) return clockSource()();
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

void setLocalClock(std::function<std::tm()> source) {
  clockSource() = std::move(source);
}

}  // namespace ardeno
