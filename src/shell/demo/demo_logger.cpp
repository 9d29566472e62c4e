/*
 * Starts the in-process simulated logger: its options are parsed, a LoggerServer is built from the
 * device model and started, and the DemoLogger owns it until its destructor stops it.
 */
#include "shell/demo/demo_logger.h"

#include <stdexcept>
#include <variant>

#include "sim/logger_server.h"
#include "sim/sim_options.h"

namespace ardeno {

std::unique_ptr<DemoLogger> DemoLogger::start(const std::vector<std::string>& simArgs, std::string& error) {
  const std::vector<std::string> args =
      simArgs.empty() ? std::vector<std::string>{"--type", "1", "--model", "4"} : simArgs;
  auto parsed = sim::parseDeviceOptions(args);
  // The parser yields either an error text or the device options.
  if (auto* message = std::get_if<std::string>(&parsed)) {
    error = *message;
    return nullptr;
  }
  try {
    auto server =
        std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(std::get<sim::DeviceOptions>(parsed)));
    server->start();
    return std::unique_ptr<DemoLogger>(new DemoLogger(std::move(server)));
  } catch (const std::runtime_error& failure) {
    error = failure.what();
    return nullptr;
  }
}

DemoLogger::DemoLogger(std::unique_ptr<sim::LoggerServer> server) : server_(std::move(server)) {}

DemoLogger::~DemoLogger() {
  server_->stop();
}

const std::string& DemoLogger::devicePath() const {
  return server_->path();
}

}  // namespace ardeno
