#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "link/ports.h"

namespace ardeno {

// A toolkit-free event loop for the command-line program and the tests: runs the functions that
// other threads post and the three link timers, all on the thread that calls run*().
class EventLoop : public EventPoster, public Timers {
 public:
  EventLoop();
  ~EventLoop() override;
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  void post(std::function<void()> fn) override;

  void start(TimerId id, int periodMs) override;
  void stop(TimerId id) override;
  bool isRunning(TimerId id) const override;
  void setHandler(std::function<void(TimerId)> handler) override;

  // Runs events until `done` returns true (checked after every event) or `limit` has passed.
  // Returns whether `done` became true.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  void runFor(std::chrono::milliseconds duration);

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    std::chrono::milliseconds period;
    Clock::time_point due;
  };

  bool runOnce(Clock::time_point deadline);
  void drainWakeFd();

  int wakeFd_ = -1;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::map<TimerId, Timer> timers_;
  std::function<void(TimerId)> handler_;
};

}  // namespace ardeno
