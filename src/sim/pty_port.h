#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ardeno::sim {

// The logger's end of a pseudo-terminal. The program opens path() as its serial device.
class PtyPort {
 public:
  PtyPort();  // throws std::runtime_error when no pseudo-terminal can be made
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  const std::string& path() const { return path_; }
  bool isOpen() const { return master_ >= 0; }

  // The rate the program set on its end of the line (0 when unknown).
  int lineBaud() const;

  // Waits up to timeoutMs for bytes, then collects them until the line is quiet for gapMs.
  // Nothing when no byte came or the port is closed.
  std::optional<std::vector<std::uint8_t>> readBurst(int timeoutMs, int gapMs = 30);

  // False when the port is closed, or (stuckLimitMs >= 0) when the program has taken none of the
  // bytes for that long.
  bool write(std::span<const std::uint8_t> bytes, int stuckLimitMs = -1);

  // The device vanishes: both ends close and the program's next read fails.
  void hangUp();

 private:
  int master_ = -1;
  int keepSlave_ = -1;  // keeps the line alive while the program closes and reopens it
  std::string path_;
};

}  // namespace ardeno::sim
