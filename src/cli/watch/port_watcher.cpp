/*
 * Tracks ports by path, each with the device it led to when plugged, a present flag and at most
 * one worker thread. look reports ports that are gone or changed and releases their claims, reaps
 * ended workers, then starts a worker for each present path not in the map. A path whose old entry
 * still has a worker waits for a later look.
 */
#include "cli/watch/port_watcher.h"

namespace ardeno::cli {

PortWatcher::PortWatcher(const AppSettings& settings, const OffloadOptions& options, WatchEvents& events)
    : settings_(settings), options_(options), events_(events) {}

PortWatcher::~PortWatcher() {
  // Set before the joins so that running workers stop after their current exchange.
  stopping_ = true;
  for (auto& [path, port] : ports_)
    if (port.worker) port.worker->thread.join();
}

void PortWatcher::look(const PresentPorts& present) {
  for (auto& [path, port] : ports_) {
    const auto now = present.find(path);
    const bool same = now != present.end() && now->second == port.device;
    if (port.present && !same) {
      port.present = false;
      claims_.release(path);
      events_.emit({"unplugged", path, {}, {}, {}, {}});
    }
  }
  reap();
  for (const auto& [path, device] : present) {
    // A port known still is either the same device or one whose last worker has not ended yet;
    // that one is taken up once it has.
    auto [it, fresh] = ports_.try_emplace(path);
    if (!fresh) continue;
    it->second.device = device;
    start(path, it->second);
  }
}

void PortWatcher::start(const std::string& path, Port& port) {
  if (stopping_) return;
  events_.emit({"plugged", path, {}, {}, {}, {}});
  port.worker = std::make_unique<Worker>();
  port.worker->thread = std::thread([this, path, ended = port.worker->ended] {
    if (!offloadLogger(path, settings_, options_, events_, claims_, stopping_)) ++failures_;
    *ended = true;
  });
}

void PortWatcher::reap() {
  for (auto it = ports_.begin(); it != ports_.end();) {
    Port& port = it->second;
    if (port.worker && *port.worker->ended) {
      port.worker->thread.join();
      port.worker.reset();
    }
    // An entry is erased only when unplugged and without a worker, which makes its path fresh
    // again for the next look.
    it = !port.present && !port.worker ? ports_.erase(it) : std::next(it);
  }
}

bool PortWatcher::idle() const {
  for (const auto& [path, port] : ports_)
    if (port.worker) return false;
  return true;
}

}  // namespace ardeno::cli
