#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/ports.h"
#include "link/serial_transport.h"
#include "sim/answer_pieces.h"
#include "sim/device_model.h"
#include "sim/virtual_clock.h"

namespace ardeno::test {

// The poll loop's way of waiting, on a virtual clock: waiting out a 2600 ms download timer or a
// 10 s stall takes no real time.
class VirtualLoop : public sim::VirtualClock {
 public:
  // Moves the clock a millisecond at a time until `done` holds or `limit` has passed.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (std::int64_t waited = 0; !done(); ++waited) {
      if (waited >= limit.count()) return false;
      advance(1);
    }
    return true;
  }
  void runFor(std::chrono::milliseconds duration) { advance(duration.count()); }
};

// A line inside the test's process with a simulated logger plugged in: what the program writes
// reaches the device model, and its answer comes back as the blocks the serial transport would
// hand over (bytes closer than the quiet gap make one block, at most a block's size, a lone byte
// dropped), each at the moment it would arrive, on the virtual clock. The logger serves one request
// at a time, as the simulator does on a pseudo-terminal; faults are shown as the simulator shows
// them, except a logger that never stops sending, which only the pseudo-terminal tests cover.
class InProcessLine : public Transport {
 public:
  explicit InProcessLine(sim::VirtualClock& clock) : clock_(clock) {}
  InProcessLine(sim::VirtualClock& clock, std::unique_ptr<sim::DeviceModel> device) : clock_(clock) {
    plug(std::move(device));
  }

  // Unplugs the logger there was (an open port reports the error) and plugs in `device` under a
  // device name of its own.
  void plug(std::unique_ptr<sim::DeviceModel> device) {
    if (open_ && listener_ != nullptr && device_ != nullptr) listener_->onPortError();
    device_ = std::move(device);
    path_ = "/dev/pts/sim" + std::to_string(++plugs_);
    requests_ = 0;
    vanished_ = false;
    injected_ = sim::Fault::None;
    injectedFrom_ = 0;
  }

  // The device name the logger answers on.
  const std::string& path() const { return path_; }

  // From the next request on the logger shows `fault`, whatever its options say.
  void injectFault(sim::Fault fault) {
    injected_ = fault;
    injectedFrom_ = requests_ + 1;
  }
  int requestsUnderstood() const { return requests_; }
  bool vanished() const { return vanished_; }
  // Raw bytes from the logger's side, outside any exchange.
  bool sendRaw(std::span<const std::uint8_t> bytes) {
    if (vanished_) return false;
    sendPieces({{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), 0}}, clock_.now());
    return true;
  }

  void setListener(TransportListener* listener) override { listener_ = listener; }
  bool open(const std::string& devicePath, int baud) override {
    close();
    if (device_ == nullptr || devicePath != path_ || vanished_) return false;
    open_ = true;
    lineBaud_ = baud;
    ++session_;
    return true;
  }
  bool write(std::span<const std::uint8_t> frame) override {
    if (!open_ || frame.size() > SerialTransport::kWriteBufferSize) return false;
    std::vector<std::uint8_t> request(frame.begin(), frame.end());
    // A request that comes while the logger is still answering waits until it listens again.
    const std::int64_t at = std::max(clock_.now(), busyUntil_);
    const int baud = lineBaud_;
    clock_.schedule(at - clock_.now(), [this, request = std::move(request), baud] { handle(request, baud); });
    busyUntil_ = at;
    return true;
  }
  void requestStop() override { ++session_; }
  void close() override {
    requestStop();
    open_ = false;
  }
  bool isOpen() const override { return open_; }

 private:
  sim::Fault faultOf(int request) const {
    if (injectedFrom_ > 0 && request >= injectedFrom_) return injected_;
    const sim::DeviceOptions& options = device_->options();
    return request >= options.faultFrom ? options.fault : sim::Fault::None;
  }

  void handle(const std::vector<std::uint8_t>& request, int baud) {
    using sim::Fault;
    // Bytes sent at another rate arrive as garbage on a real line; the logger ignores them.
    if (vanished_ || baud != device_->options().baud) return;
    const Fault fault = faultOf(++requests_);
    if (fault == Fault::Vanish) return vanish(clock_.now());
    if (fault == Fault::Silent) return;
    if (fault == Fault::Endless) {
      ADD_FAILURE() << "a logger that never stops sending is a pseudo-terminal test";
      return;
    }
    const std::vector<sim::AnswerPiece> pieces = sim::answerPieces(*device_, request, fault);
    if (pieces.empty()) return;
    const sim::DeviceOptions& options = device_->options();
    std::int64_t start = clock_.now() + options.answerDelayMs;
    if (fault == Fault::Late) start += options.lateMs;
    const std::int64_t end = sendPieces(pieces, start);
    busyUntil_ = std::max(busyUntil_, end);
    if (fault == Fault::VanishMidway) vanish(end + sim::kBlockPauseMs);
  }

  // Sends the pieces from `start` on and returns when the last byte left. The program reads a
  // block once the line has been quiet for the gap.
  std::int64_t sendPieces(const std::vector<sim::AnswerPiece>& pieces, std::int64_t start) {
    std::int64_t at = start;
    std::vector<std::uint8_t> burst;
    for (const sim::AnswerPiece& piece : pieces) {
      if (piece.pauseMs >= SerialTransport::kQuietGapMs && !burst.empty()) {
        deliverBurst(std::move(burst), at + SerialTransport::kQuietGapMs);
        burst.clear();
      }
      at += piece.pauseMs;
      burst.insert(burst.end(), piece.bytes.begin(), piece.bytes.end());
    }
    if (!burst.empty()) deliverBurst(std::move(burst), at + SerialTransport::kQuietGapMs);
    return at;
  }

  void deliverBurst(std::vector<std::uint8_t> burst, std::int64_t at) {
    const int session = session_;
    // A longer burst becomes several blocks; a lone byte is no reply unless it ends a full block.
    for (std::size_t from = 0; from < burst.size(); from += SerialTransport::kMaxBlock) {
      const std::size_t length = std::min(SerialTransport::kMaxBlock, burst.size() - from);
      if (length < 2 && from == 0) continue;
      std::vector<std::uint8_t> block(burst.begin() + static_cast<std::ptrdiff_t>(from),
                                      burst.begin() + static_cast<std::ptrdiff_t>(from + length));
      clock_.schedule(at - clock_.now(), [this, session, block = std::move(block)] {
        if (session == session_ && listener_ != nullptr) listener_->onBlock(block);
      });
    }
  }

  // The device disappears: the open port reports an error, and its name no longer opens.
  void vanish(std::int64_t at) {
    const int session = session_;
    const sim::DeviceModel* device = device_.get();
    clock_.schedule(at - clock_.now(), [this, session, device] {
      if (device != device_.get()) return;
      vanished_ = true;
      if (session == session_ && open_ && listener_ != nullptr) listener_->onPortError();
    });
  }

  sim::VirtualClock& clock_;
  std::unique_ptr<sim::DeviceModel> device_;
  std::string path_;
  int plugs_ = 0;
  TransportListener* listener_ = nullptr;
  bool open_ = false;
  int lineBaud_ = 0;
  int session_ = 0;
  std::int64_t busyUntil_ = 0;
  int requests_ = 0;
  bool vanished_ = false;
  sim::Fault injected_ = sim::Fault::None;
  int injectedFrom_ = 0;
};

}  // namespace ardeno::test
