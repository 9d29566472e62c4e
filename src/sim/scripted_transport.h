#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "link/ports.h"

namespace ardeno::sim {

// A Transport for controller tests: records every open and every written frame; a test decides
// which devices open and delivers blocks and port errors itself.
class ScriptedTransport : public Transport {
 public:
  struct OpenCall {
    std::string path;
    int baud;
    bool operator==(const OpenCall&) const = default;
  };

  std::set<std::string> openable;  // devices that open; every other path fails
  std::vector<OpenCall> opens;     // every open attempt, successful or not
  std::vector<std::vector<std::uint8_t>> written;
  int stopRequests = 0;
  int closes = 0;

  void setListener(TransportListener* listener) override { listener_ = listener; }
  bool open(const std::string& devicePath, int baud) override {
    opens.push_back({devicePath, baud});
    open_ = openable.count(devicePath) != 0;
    reading_ = open_;
    return open_;
  }
  bool write(std::span<const std::uint8_t> frame) override {
    written.emplace_back(frame.begin(), frame.end());
    return open_;
  }
  void requestStop() override {
    ++stopRequests;
    reading_ = false;
  }
  void close() override {
    ++closes;
    open_ = reading_ = false;
  }
  bool isOpen() const override { return open_; }
  bool isReading() const { return reading_; }

  // What the port would hand over, on the controller's thread.
  void deliver(std::span<const std::uint8_t> block) { listener_->onBlock(block); }
  void failPort() { listener_->onPortError(); }

 private:
  TransportListener* listener_ = nullptr;
  bool open_ = false;
  bool reading_ = false;
};

}  // namespace ardeno::sim
