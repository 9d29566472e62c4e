#pragma once

#include <ctime>
#include <functional>

namespace ardeno {

// The computer's local time, as the families stamp realtime samples and set logger clocks with
// it. Tests replace the source to cross midnight without waiting for it.
std::tm localNow();
void setLocalClock(std::function<std::tm()> source);  // an empty function restores the real clock

}  // namespace ardeno
