#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ardeno {

namespace sim {
class LoggerServer;
}

// A simulated logger served on a pseudo-terminal inside the program, so that a new user can try
// Connect, Property, Write and Download without hardware.
class DemoLogger {
 public:
  // simArgs are the simulator's own options ("--type 1 --model 4 ..."); empty means a type-1 logger.
  static std::unique_ptr<DemoLogger> start(const std::vector<std::string>& simArgs, std::string& error);
  ~DemoLogger();

  const std::string& devicePath() const;

 private:
  explicit DemoLogger(std::unique_ptr<sim::LoggerServer> server);
  std::unique_ptr<sim::LoggerServer> server_;
};

}  // namespace ardeno
