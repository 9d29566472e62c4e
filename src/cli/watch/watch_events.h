#pragma once

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace ardeno::cli {

// What an offload station reports, one line per event, from every worker at once.
struct WatchEvent {
  const char* name;  // plugged, identified, saved, stored, cleared, clock-set, failed, unplugged
  std::string port;
  std::string serial;  // the logger's bytes as it sent them; empty until identified
  std::string file;
  std::optional<std::size_t> samples;
  std::string reason;
};

// Writes events to stdout, whole lines under one lock: as JSON objects with the keys event, port,
// serial, file, samples and reason (null where the event has none), or as text for a person.
class WatchEvents {
 public:
  explicit WatchEvents(bool json, std::FILE* out = stdout) : json_(json), out_(out) {}
  void emit(const WatchEvent& event);

 private:
  bool json_;
  std::FILE* out_;
  std::mutex mutex_;
};

}  // namespace ardeno::cli
