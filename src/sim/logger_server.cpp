#include "sim/logger_server.h"

#include <chrono>

namespace ardeno::sim {

namespace {

constexpr int kPollMs = 50;
// Noise on the line: no frame header in it, but the bytes a trailer is made of.
const std::vector<std::uint8_t> kNoise = {0x55, 0xAA, 0x00, 0x29, 0x7D, 0x7E, 0x04, 0xFF, 0x13};
// Longer than the program's quiet gap, so that bytes sent before it form a block of their own.
constexpr int kBlockPauseMs = 200;
// An endless sender gives up a write the program has not taken for this long (it stopped reading).
constexpr int kStuckWriteMs = 500;

struct Piece {
  std::vector<std::uint8_t> bytes;
  int pauseMs = 0;  // silence before it
};

// The first half of the answer's bytes, cut inside the piece that crosses the middle.
void keepFirstHalf(std::vector<Piece>& pieces) {
  std::size_t total = 0;
  for (const Piece& piece : pieces) total += piece.bytes.size();
  std::size_t left = total / 2;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].bytes.size() >= left) {
      pieces[i].bytes.resize(left);
      pieces.resize(left == 0 ? i : i + 1);
      return;
    }
    left -= pieces[i].bytes.size();
  }
}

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
  std::vector<std::uint8_t> reply = device_->answer(request);
  if (reply.empty()) return;
  reply = applyReplyFault(fault, std::move(reply));

  std::vector<Piece> pieces = {{std::move(reply), 0}};
  auto followUps = device_->takeFollowUps();
  for (std::size_t i = 0; i < followUps.size(); ++i)
    pieces.push_back({std::move(followUps[i]), device_->pauseBeforeFollowUp(i)});
  const bool lone = pieces.size() == 1;
  switch (fault) {
    case Fault::Cut:
    case Fault::VanishMidway:
      keepFirstHalf(pieces);
      break;
    case Fault::Duplicate:
      pieces.insert(pieces.begin() + (lone ? 0 : 1), pieces[lone ? 0 : 1]);
      break;
    case Fault::Drop:
      pieces.erase(pieces.begin() + (lone ? 0 : 1));
      break;
    case Fault::Garbage:
      for (Piece& piece : pieces) piece.bytes.insert(piece.bytes.end(), kNoise.begin(), kNoise.end());
      pieces.insert(pieces.begin(), {kNoise, 0});
      pieces[1].pauseMs = kBlockPauseMs;
      break;
    default:
      break;
  }

  const DeviceOptions& options = device_->options();
  // A logger that pauses part way through a download, longer than the program's download timer.
  if (options.stallMs > 0 && pieces.size() >= 3) pieces[pieces.size() / 2].pauseMs += options.stallMs;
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
    for (const Piece& piece : pieces)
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
