/*
 * Keeps simulated time in milliseconds with two kinds of work: periodic timers keyed by TimerId,
 * which all call one shared handler, and one-shot callbacks queued by post or schedule. advance
 * runs everything due up to the target time in time order. Callbacks and handlers may start, stop
 * or schedule more work while it runs, and at the end the clock stands at the target.
 */
#include "sim/virtual_clock.h"

#include <algorithm>
#include <limits>

namespace ardeno::sim {

// Starting a timer that is already running restarts it, so its next expiry moves to periodMs from
// now.
void VirtualClock::start(TimerId id, int periodMs) {
  timers_[id] = Timer{periodMs, now_ + periodMs};
}

void VirtualClock::stop(TimerId id) {
  timers_.erase(id);
}

bool VirtualClock::isRunning(TimerId id) const {
  return timers_.count(id) != 0;
}

void VirtualClock::setHandler(std::function<void(TimerId)> handler) {
  handler_ = std::move(handler);
}

void VirtualClock::post(std::function<void()> fn) {
  schedule(0, std::move(fn));
}

// nextOrder_ breaks ties, so callbacks due at the same time run in the order they were scheduled.
void VirtualClock::schedule(std::int64_t delayMs, std::function<void()> fn) {
  events_.push_back(Event{now_ + delayMs, nextOrder_++, std::move(fn)});
}

int VirtualClock::periodOf(TimerId id) const {
  const auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.period;
}

void VirtualClock::advance(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  for (;;) {
    // The earliest of the scheduled events and timer expiries; events first at equal times.
    std::int64_t nextDue = std::numeric_limits<std::int64_t>::max();
    auto event = std::min_element(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (event != events_.end()) nextDue = event->due;
    TimerId timerId = TimerId::Download;
    bool timerFirst = false;
    for (const auto& [id, timer] : timers_) {
      // A timer wins only if it is due strictly before the earliest event; among timers due
      // together, the first in timers_ order wins.
      if (timer.due < nextDue) {
        nextDue = timer.due;
        timerId = id;
        timerFirst = true;
      }
    }
    // Work due exactly at `end` still runs, and anything later waits for the next advance.
    if (nextDue > end) break;
    now_ = std::max(now_, nextDue);
    if (timerFirst) {
      Timer& timer = timers_[timerId];
      // The next expiry is set before the handler runs, so a handler that stops or restarts the
      // timer has the last word. A period of 0 still steps 1 ms, which lets the loop end.
      timer.due += std::max(timer.period, 1);
      if (handler_) handler_(timerId);
    } else {
      // The callback is moved out and its event erased before it runs, because it may schedule
      // more events and invalidate the iterator.
      std::function<void()> fn = std::move(event->fn);
      events_.erase(event);
      fn();
    }
  }
  now_ = end;
}

}  // namespace ardeno::sim
