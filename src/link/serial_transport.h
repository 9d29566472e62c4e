#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/ports.h"

namespace ardeno {

// The serial port on Linux (termios): 8N1 at the given rate, RTS asserted, no flow control.
// A reader thread collects each block until the line has been quiet for 130 ms (at most 1536
// bytes; a longer burst becomes several blocks), drops single stray bytes, and posts blocks and
// port errors to the controller's thread. Bytes once read are always handed over.
class SerialTransport : public Transport {
 public:
  static constexpr int kQuietGapMs = 130;
  static constexpr std::size_t kMaxBlock = 1536;
  static constexpr std::size_t kWriteBufferSize = 512;

  explicit SerialTransport(EventPoster& poster);
  ~SerialTransport() override;
  SerialTransport(const SerialTransport&) = delete;
  SerialTransport& operator=(const SerialTransport&) = delete;

  void setListener(TransportListener* listener) override;
  bool open(const std::string& devicePath, int baud) override;
  bool write(std::span<const std::uint8_t> frame) override;
  void requestStop() override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }

 private:
  // What posted notifications need after the transport may be gone: the listener, and the
  // session that tells a block of the current reader from one of a reader since stopped.
  struct Delivery {
    TransportListener* listener = nullptr;
    int session = 0;
  };

  bool configure(int baud);
  void startReader();
  void readerLoop(int session);
  void postBlock(int session, std::vector<std::uint8_t> block);
  void postPortError(int session);

  EventPoster& poster_;
  std::shared_ptr<Delivery> delivery_ = std::make_shared<Delivery>();
  int fd_ = -1;
  int stopFd_ = -1;
  std::thread reader_;
  std::mutex portMutex_;  // serialises reads and writes on the port
};

}  // namespace ardeno
