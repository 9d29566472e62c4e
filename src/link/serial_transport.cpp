#include "link/serial_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace ardeno {

namespace {

bool speedOf(int baud, speed_t& speed) {
  switch (baud) {
    case 1200:
      speed = B1200;
      return true;
    case 2400:
      speed = B2400;
      return true;
    case 4800:
      speed = B4800;
      return true;
    case 9600:
      speed = B9600;
      return true;
    case 19200:
      speed = B19200;
      return true;
    case 38400:
      speed = B38400;
      return true;
    case 57600:
      speed = B57600;
      return true;
    case 115200:
      speed = B115200;
      return true;
    case 230400:
      speed = B230400;
      return true;
    default:
      return false;
  }
}

enum class Wait { Readable, Quiet, Stop, Failed };

// Waits for the port to become readable, the stop signal, or `timeoutMs` (-1: no limit).
Wait waitForInput(int fd, int stopFd, int timeoutMs) {
  pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd, POLLIN, 0}};
  int ready;
  while ((ready = ::poll(fds, 2, timeoutMs)) < 0 && errno == EINTR) {
  }
  if (ready < 0) return Wait::Failed;
  if (fds[0].revents & POLLIN) return Wait::Stop;
  if (ready == 0) return Wait::Quiet;
  // A device that is gone reports a hang-up (often together with "readable").
  if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return Wait::Failed;
  if (fds[1].revents & POLLIN) return Wait::Readable;
  return Wait::Failed;
}

}  // namespace

SerialTransport::SerialTransport(EventPoster& poster) : poster_(poster) {}

SerialTransport::~SerialTransport() {
  close();
  delivery_->listener = nullptr;
}

void SerialTransport::setListener(TransportListener* listener) {
  delivery_->listener = listener;
}

bool SerialTransport::open(const std::string& devicePath, int baud) {
  close();
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Only a character device (a serial port or a terminal) is a port: frames written into an
  // ordinary file named by mistake would destroy it.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // Exclusive, like the logger's port on any system: a second program must not talk in between.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ++delivery_->session;
  // A port that opened but cannot take the settings is reported as a port error; the open stands.
  if (!configure(baud)) postPortError(delivery_->session);
  startReader();
  return true;
}

bool SerialTransport::configure(int baud) {
  termios tio{};
  speed_t speed;
  if (!speedOf(baud, speed) || tcgetattr(fd_, &tio) != 0) return false;
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return false;
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) return false;
  int rts = TIOCM_RTS;
  // Lines without modem control (a pseudo-terminal) have no RTS to assert.
  if (::ioctl(fd_, TIOCMBIS, &rts) != 0 && errno != ENOTTY && errno != EINVAL) return false;
  std::lock_guard<std::mutex> lock(portMutex_);
  tcflush(fd_, TCIOFLUSH);
  return true;
}

void SerialTransport::startReader() {
  const int session = delivery_->session;
  reader_ = std::thread([this, session] { readerLoop(session); });
}

void SerialTransport::readerLoop(int session) {
  std::vector<std::uint8_t> block;
  std::uint8_t chunk[kMaxBlock];
  // A block cut at the size limit goes on in the next one, however short that is.
  bool continuesFullBlock = false;
  for (;;) {
    const Wait first = waitForInput(fd_, stopFd_, -1);
    if (first == Wait::Stop) return;
    if (first != Wait::Readable) {
      postPortError(session);
      return;
    }
    block.clear();
    bool failed = false;
    // Collect until the line is quiet for the gap or the block is full.
    while (block.size() < kMaxBlock) {
      ssize_t n;
      {
        std::lock_guard<std::mutex> lock(portMutex_);
        n = ::read(fd_, chunk, kMaxBlock - block.size());
      }
      if (n > 0) {
        block.insert(block.end(), chunk, chunk + n);
        continue;
      }
      // With no minimum count set, a read of an empty line returns 0 rather than EAGAIN.
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        failed = true;
        break;
      }
      const Wait next = waitForInput(fd_, stopFd_, kQuietGapMs);
      if (next == Wait::Stop) return;
      if (next == Wait::Quiet) break;
      if (next == Wait::Failed) {
        failed = true;
        break;
      }
    }
    // A single stray byte is not a reply, unless it is the end of a burst longer than a block.
    if (block.size() >= 2 || (continuesFullBlock && !block.empty())) postBlock(session, block);
    continuesFullBlock = block.size() == kMaxBlock;
    if (failed) {
      postPortError(session);
      return;
    }
  }
}

void SerialTransport::postBlock(int session, std::vector<std::uint8_t> block) {
  poster_.post([delivery = delivery_, session, block = std::move(block)] {
    if (delivery->session == session && delivery->listener != nullptr) delivery->listener->onBlock(block);
  });
}

void SerialTransport::postPortError(int session) {
  poster_.post([delivery = delivery_, session] {
    if (delivery->session == session && delivery->listener != nullptr) delivery->listener->onPortError();
  });
}

bool SerialTransport::write(std::span<const std::uint8_t> frame) {
  if (fd_ < 0 || frame.size() > kWriteBufferSize) return false;
  bool ok = true;
  {
    // Input is not purged before a write: the reader takes bytes from the driver as they come, so
    // a purge could only cut a reply that is arriving at this moment, and a late answer to the
    // previous request is still an answer.
    std::lock_guard<std::mutex> lock(portMutex_);
    // The whole frame must leave within 200 ms per byte plus 200 ms.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(200 * (frame.size() + 1));
    std::size_t done = 0;
    while (done < frame.size()) {
      const ssize_t n = ::write(fd_, frame.data() + done, frame.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        ok = false;
        break;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        ok = false;
        break;
      }
      pollfd fd{fd_, POLLOUT, 0};
      ::poll(&fd, 1, static_cast<int>(left.count()));
    }
  }
  if (!ok) postPortError(delivery_->session);
  return ok;
}

void SerialTransport::requestStop() {
  if (reader_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof one);
    reader_.join();
  }
  // Blocks the stopped reader posted but the controller has not yet seen are dropped.
  ++delivery_->session;
}

void SerialTransport::close() {
  requestStop();
  if (fd_ >= 0) ::close(fd_);
  if (stopFd_ >= 0) ::close(stopFd_);
  fd_ = stopFd_ = -1;
}

}  // namespace ardeno
