#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "ardeno_version.h"
#include "sim/logger_server.h"
#include "sim/sim_options.h"

// Serves one simulated logger on a pseudo-terminal and prints the device path to open, then
// runs until interrupted or until the simulated device vanishes.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(ardeno::sim::kSimUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("ardeno-sim %s\n", ARDENO_VERSION_LINE);
    return 0;
  }
  const auto parsed = ardeno::sim::parseDeviceOptions(args);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "ardeno-sim: %s\n%s", error->c_str(), ardeno::sim::kSimUsage);
    return 2;
  }
  const auto& options = std::get<ardeno::sim::DeviceOptions>(parsed);

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    ardeno::sim::LoggerServer server(ardeno::sim::makeDeviceModel(options));
    std::printf("%s\n", server.path().c_str());
    std::fflush(stdout);
    server.start();
    const timespec tick{0, 200 * 1000 * 1000};
    while (!server.vanished()) {
      if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) break;
    }
    server.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ardeno-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}
