#include "sim/logger_server.h"

#include <chrono>

namespace ardeno::sim {

namespace {
constexpr int kPollMs = 50;
}

LoggerServer::LoggerServer(std::unique_ptr<DeviceModel> device) : device_(std::move(device)) {}

LoggerServer::~LoggerServer() {
  stop();
}

void LoggerServer::start() {
  running_ = true;
  thread_ = std::thread([this] { serve(); });
}

void LoggerServer::serve() {
  running_ = true;
  while (running_ && port_.isOpen()) {
    const auto request = port_.readBurst(kPollMs);
    if (request) handle(*request);
  }
}

void LoggerServer::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

void LoggerServer::handle(const std::vector<std::uint8_t>& request) {
  // Bytes sent at another rate arrive as garbage on a real line; the logger ignores them.
  if (port_.lineBaud() != device_->options().baud) return;
  const int number = ++requests_;
  const DeviceOptions& options = device_->options();
  const Fault fault = number >= options.faultFrom ? options.fault : Fault::None;
  if (fault == Fault::Vanish) {
    vanished_ = true;
    port_.hangUp();
    return;
  }
  if (fault == Fault::Silent) return;
  std::vector<std::uint8_t> reply = device_->answer(request);
  if (reply.empty()) return;
  reply = applyReplyFault(fault, std::move(reply));
  if (options.answerDelayMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(options.answerDelayMs));
  port_.write(reply);
  const auto followUps = device_->takeFollowUps();
  for (std::size_t i = 0; i < followUps.size() && running_; ++i) {
    const int pause = device_->pauseBeforeFollowUp(i);
    if (pause > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    port_.write(followUps[i]);
  }
}

}  // namespace ardeno::sim
