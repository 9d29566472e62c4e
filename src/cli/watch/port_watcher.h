#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "cli/watch/offload_worker.h"
#include "cli/watch/port_source.h"
#include "cli/watch/watch_events.h"

namespace ardeno::cli {

// Starts one offload worker per port that appears and reports the ports that go. A port never has
// two workers: one plugged in again while its last worker still runs waits for that worker to end.
// Used from one thread (the watcher's loop); the workers run on threads of their own.
class PortWatcher {
 public:
  PortWatcher(const AppSettings& settings, const OffloadOptions& options, WatchEvents& events);
  ~PortWatcher();  // waits for the workers
  PortWatcher(const PortWatcher&) = delete;
  PortWatcher& operator=(const PortWatcher&) = delete;

  // The ports present now: `unplugged` for those gone, `plugged` and a worker for those new.
  void look(const PresentPorts& present);
  // Joins the workers that have ended.
  void reap();
  // No worker runs.
  bool idle() const;
  // Running workers end their current exchange and start no further step.
  void stop() { stopping_ = true; }
  bool allSucceeded() const { return failures_ == 0; }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
  };
  struct Port {
    std::string device;  // what the path led to when it was plugged
    bool present = true;
    std::unique_ptr<Worker> worker;
  };

  void start(const std::string& path, Port& port);

  AppSettings settings_;
  OffloadOptions options_;
  WatchEvents& events_;
  SerialClaims claims_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> failures_{0};
  std::map<std::string, Port> ports_;
};

}  // namespace ardeno::cli
