#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "link/ports.h"

namespace ardeno::sim {

// Timers on a clock that only moves when a test says so: a 2600 ms watchdog with two re-sends
// takes no real time. Posted functions and scheduled events run on the test's thread, in time
// order, while advance() moves the clock.
class VirtualClock : public Timers, public EventPoster {
 public:
  void start(TimerId id, int periodMs) override;
  void stop(TimerId id) override;
  bool isRunning(TimerId id) const override;
  void setHandler(std::function<void(TimerId)> handler) override;
  void post(std::function<void()> fn) override;  // runs at the current time on the next advance

  // Runs `fn` once, `delayMs` from now.
  void schedule(std::int64_t delayMs, std::function<void()> fn);

  // Moves the clock forward, firing every timer expiry and scheduled event on the way.
  void advance(std::int64_t ms);
  std::int64_t now() const { return now_; }
  int periodOf(TimerId id) const;  // 0 when not running

 private:
  struct Timer {
    int period;
    std::int64_t due;
  };
  struct Event {
    std::int64_t due;
    std::uint64_t order;
    std::function<void()> fn;
  };

  std::int64_t now_ = 0;
  std::uint64_t nextOrder_ = 0;
  std::map<TimerId, Timer> timers_;
  std::vector<Event> events_;
  std::function<void(TimerId)> handler_;
};

}  // namespace ardeno::sim
