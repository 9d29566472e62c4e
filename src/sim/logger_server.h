#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "sim/device_model.h"
#include "sim/pty_port.h"

namespace ardeno::sim {

// Serves one simulated logger on a pseudo-terminal: every request arriving at the logger's rate
// gets the device model's answer; a request at another rate is not understood and gets none.
class LoggerServer {
 public:
  explicit LoggerServer(std::unique_ptr<DeviceModel> device);
  ~LoggerServer();
  LoggerServer(const LoggerServer&) = delete;
  LoggerServer& operator=(const LoggerServer&) = delete;

  const std::string& path() const { return port_.path(); }

  // Serving on a thread of its own (tests) or on the caller's thread until stop() (the program).
  void start();
  void serve();
  void stop();

  // Raw bytes from the logger's side, outside any exchange.
  bool sendRaw(std::span<const std::uint8_t> bytes) { return port_.write(bytes); }

  // From the next request on the logger shows `fault`, whatever its options say.
  void injectFault(Fault fault);

  int requestsUnderstood() const { return requests_; }  // those that arrived at the logger's rate
  bool vanished() const { return vanished_; }

  // Pulls the logger out: the answer on its way stops after the piece being sent.
  void pullOut() { pullRequested_ = true; }

  // The logger once the server has stopped, to be plugged in again with its memory.
  std::unique_ptr<DeviceModel> takeDevice();

 private:
  void handle(const std::vector<std::uint8_t>& request);
  Fault faultOf(int request) const;
  static void pause(int ms);
  void vanish();

  std::unique_ptr<DeviceModel> device_;
  PtyPort port_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> requests_{0};
  std::atomic<bool> vanished_{false};
  std::atomic<bool> pullRequested_{false};
  std::atomic<Fault> injected_{Fault::None};
  std::atomic<int> injectedFrom_{0};  // 0: nothing injected
};

}  // namespace ardeno::sim
