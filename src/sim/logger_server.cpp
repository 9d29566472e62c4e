#include "sim/logger_server.h"

#include <chrono>

#include "sim/answer_pieces.h"

namespace ardeno::sim {

namespace {

constexpr int kPollMs = 50;
// An endless sender gives up a write the program has not taken for this long (it stopped reading).
constexpr int kStuckWriteMs = 500;

}  // namespace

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
    if (pullRequested_) {
      vanish();
      return;
    }
    const auto request = port_.readBurst(kPollMs);
    if (request) handle(*request);
  }
}

void LoggerServer::stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<DeviceModel> LoggerServer::takeDevice() {
  stop();
  return std::move(device_);
}

void LoggerServer::injectFault(Fault fault) {
  injected_ = fault;
  injectedFrom_ = requests_ + 1;
}

Fault LoggerServer::faultOf(int request) const {
  const int injectedFrom = injectedFrom_;
  if (injectedFrom > 0 && request >= injectedFrom) return injected_;
  const DeviceOptions& options = device_->options();
  return request >= options.faultFrom ? options.fault : Fault::None;
}

void LoggerServer::handle(const std::vector<std::uint8_t>& request) {
  // Bytes sent at another rate arrive as garbage on a real line; the logger ignores them.
  if (port_.lineBaud() != device_->options().baud) return;
  const Fault fault = faultOf(++requests_);
  if (fault == Fault::Vanish) {
    vanish();
    return;
  }
  if (fault == Fault::Silent) return;
  std::vector<AnswerPiece> pieces = answerPieces(*device_, request, fault);
  if (pieces.empty()) return;

  const DeviceOptions& options = device_->options();
  if (options.answerDelayMs > 0) pause(options.answerDelayMs);
  if (fault == Fault::Late) pause(options.lateMs);
  for (std::size_t i = 0; i < pieces.size() && running_ && !pullRequested_; ++i) {
    if (pieces[i].pauseMs > 0) pause(pieces[i].pauseMs);
    port_.write(pieces[i].bytes);
  }
  if (fault == Fault::VanishMidway) {
    pause(kBlockPauseMs);  // what was sent reaches the program before the line dies
    vanish();
  }
  if (fault != Fault::Endless) return;
  // The logger never stops: the answer again and again, at full speed, until the server stops.
  for (bool sending = true; sending && running_ && !pullRequested_;) {
    for (const AnswerPiece& piece : pieces)
      sending = sending && running_ && port_.write(piece.bytes, kStuckWriteMs);
  }
}

void LoggerServer::pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void LoggerServer::vanish() {
  vanished_ = true;
  port_.hangUp();
}

}  // namespace ardeno::sim
