/*
 * Gives the simulated logger its end of a pseudo-terminal: the master descriptor carries the
 * logger's bytes, while a slave descriptor is opened once, set raw and kept, so the line survives
 * the program closing and reopening it. The master is switched to non-blocking, so reads gather
 * bursts with poll and writes loop over partial writes, waiting on POLLOUT when the line is full.
 * hangUp closes both ends and is also what the destructor runs.
 */
#include "sim/pty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ardeno::sim {

namespace {

// Any speed not listed here, B0 included, gives 0, which lineBaud passes on as an unknown rate.
int speedToBaud(speed_t speed) {
  switch (speed) {
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    case B230400:
      return 230400;
    default:
      return 0;
  }
}

}  // namespace

PtyPort::PtyPort() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // If the master opened but a later step failed, it is closed before the throw.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    if (master_ >= 0) ::close(master_);
    throw std::runtime_error("cannot create a pseudo-terminal");
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    throw std::runtime_error("cannot name the pseudo-terminal");
  }
  path_ = name;
  // A failed open of the slave is not an error: keepSlave_ stays negative and the raw setup is
  // skipped.
  keepSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keepSlave_ >= 0) {
    // Raw from the start: a line in cooked mode would echo the logger's bytes back to it.
    termios tio{};
    tcgetattr(keepSlave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(keepSlave_, TCSANOW, &tio);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPort::~PtyPort() {
  hangUp();
}

int PtyPort::lineBaud() const {
  if (master_ < 0) return 0;
  termios tio{};
  // Terminal attributes asked on the master are those of the program's end.
  if (tcgetattr(master_, &tio) != 0) return 0;
  return speedToBaud(cfgetospeed(&tio));
}

std::optional<std::vector<std::uint8_t>> PtyPort::readBurst(int timeoutMs, int gapMs) {
  if (master_ < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  // The first wait is the whole timeout and every later one only the gap. With timeoutMs 1000 and
  // gapMs 30, bytes arriving at 400 ms are followed by 30 ms waits until one passes quietly.
  int wait = timeoutMs;
  for (;;) {
    pollfd fd{master_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, wait);
    // A signal restarts the current wait at its full length.
    if (ready < 0 && errno == EINTR) continue;
    // A timeout, a poll error or an event without POLLIN, such as a hang-up, ends the burst.
    if (ready <= 0 || !(fd.revents & POLLIN)) break;
    std::uint8_t chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    wait = gapMs;
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

bool PtyPort::write(std::span<const std::uint8_t> bytes, int stuckLimitMs) {
  constexpr int kWaitMs = 100;
  std::size_t done = 0;
  int stuckMs = 0;
  while (master_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      stuckMs = 0;
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // stuckMs counts 100 ms per wait since the last progress, not time measured. With
      // stuckLimitMs 250 the write waits three times, reaches 300 and returns false on the next
      // EAGAIN. A negative limit waits for as long as the port is open.
      if (stuckLimitMs >= 0 && stuckMs >= stuckLimitMs) return false;
      pollfd fd{master_, POLLOUT, 0};
      ::poll(&fd, 1, kWaitMs);
      stuckMs += kWaitMs;
    } else {
      return false;
    }
  }
  // An empty span gives true even on a closed port.
  return done == bytes.size();
}

void PtyPort::hangUp() {
  if (keepSlave_ >= 0) ::close(keepSlave_);
  if (master_ >= 0) ::close(master_);
  // Both are set to -1, so the destructor's call after an explicit hangUp closes nothing twice.
  keepSlave_ = master_ = -1;
}

}  // namespace ardeno::sim
