/*
 * Runs posted functions and the three link timers on the thread that calls runUntil or runFor.
 * post may be called from any thread: it queues the function under postedMutex_ and wakes the
 * waiting poll through an eventfd. Timers, the handler and the loop itself are used only on the
 * running thread. Each runOnce runs at most one posted function or one due timer, and posted
 * functions come first.
 */
#include "link/event_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace ardeno {

// A non-blocking counter: post adds to it and drainWakeFd reads it back to zero.
EventLoop::EventLoop() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (wakeFd_ < 0) throw std::runtime_error("eventfd failed");
}

EventLoop::~EventLoop() {
  ::close(wakeFd_);
}

void EventLoop::post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
  }
  const std::uint64_t one = 1;
  // The result is not used; a counter that is already above zero still wakes the poll.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void EventLoop::start(TimerId id, int periodMs) {
  // Periods below 1 ms are raised to 1 ms. Starting a running timer again restarts its period from
  // now.
  const std::chrono::milliseconds period(std::max(periodMs, 1));
  timers_[id] = Timer{period, Clock::now() + period};
}

void EventLoop::stop(TimerId id) {
  timers_.erase(id);
}

bool EventLoop::isRunning(TimerId id) const {
  return timers_.count(id) != 0;
}

void EventLoop::setHandler(std::function<void(TimerId)> handler) {
  handler_ = std::move(handler);
}

void EventLoop::drainWakeFd() {
  std::uint64_t value = 0;
  while (::read(wakeFd_, &value, sizeof value) > 0) {
  }
}

// Waits for the first of: a posted function, a due timer, the deadline.
// Runs one ready event; returns false when none was ready by the deadline.
bool EventLoop::runOnce(Clock::time_point deadline) {
  Clock::time_point wakeAt = deadline;
  for (const auto& [id, timer] : timers_) wakeAt = std::min(wakeAt, timer.due);
  bool havePosted;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    havePosted = !posted_.empty();
  }
  if (!havePosted) {
    // Rounding up keeps poll from returning just before the due time; a time already past gives a
    // timeout of 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - Clock::now());
    pollfd fd{wakeFd_, POLLIN, 0};
    const int timeoutMs = static_cast<int>(std::max<std::int64_t>(wait.count(), 0));
    while (::poll(&fd, 1, timeoutMs) < 0 && errno == EINTR) {
    }
  }
  drainWakeFd();
  // One event per call, so that the caller's condition is checked after each.
  std::function<void()> next;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (!posted_.empty()) {
      next = std::move(posted_.front());
      posted_.pop_front();
    }
  }
  if (next) {
    next();
    return true;
  }
  const Clock::time_point now = Clock::now();
  // A fixed order, so Download wins when several timers are due at the same moment.
  for (TimerId id : {TimerId::Download, TimerId::Reply, TimerId::Realtime}) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.due > now) continue;
    it->second.due += it->second.period;
    // A timer more than one period late skips its missed ticks. For example, with period 100, due
    // 1000 and now 1350, due becomes 1100, which is still past, so it is set to 1450.
    if (it->second.due <= now) it->second.due = now + it->second.period;
    if (handler_) handler_(id);
    return true;
  }
  return false;
}

bool EventLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (!done()) {
    // The deadline is checked before each event, so a run that ends at the limit returns false
    // even if done would become true later.
    if (Clock::now() >= deadline) return false;
    runOnce(deadline);
  }
  return true;
}

void EventLoop::runFor(std::chrono::milliseconds duration) {
  const Clock::time_point deadline = Clock::now() + duration;
  while (Clock::now() < deadline) runOnce(deadline);
}

}  // namespace ardeno
