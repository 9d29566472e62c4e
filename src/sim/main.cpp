#include <csignal>
#include <cstdio>
#include <ctime>
#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "ardeno_version.h"
#include "sim/logger_server.h"
#include "sim/sim_appearance.h"
#include "sim/sim_options.h"

namespace {

using ardeno::sim::Appearance;
using ardeno::sim::LoggerServer;
using Clock = std::chrono::steady_clock;

// Waits for a stop signal until `deadline` (none: without end); true when one came.
bool stopSignalled(const sigset_t& stopSignals, std::optional<Clock::time_point> deadline) {
  const timespec tick{0, 100 * 1000 * 1000};
  while (!deadline || Clock::now() < *deadline) {
    if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) return true;
  }
  return false;
}

Clock::time_point after(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The link that names the logger's port while it is plugged in; an earlier link of ours is replaced,
// anything else at that path is left alone.
void placeLink(const std::string& link, const std::string& target) {
  if (link.empty()) return;
  std::error_code error;
  if (std::filesystem::is_symlink(link, error)) std::filesystem::remove(link, error);
  std::filesystem::create_symlink(target, link, error);
  if (error) throw std::runtime_error("cannot make the link " + link + ": " + error.message());
}

void removeLink(const std::string& link) {
  std::error_code error;
  if (!link.empty() && std::filesystem::is_symlink(link, error)) std::filesystem::remove(link, error);
}

// Serves the logger from the moment it is plugged in until it is pulled out (its vanish time, a
// vanish fault) or a stop signal; true on the signal.
bool serveWhilePlugged(LoggerServer& server, const Appearance& appearance, const sigset_t& stopSignals) {
  placeLink(appearance.linkPath, server.path());
  std::printf("%s\n", server.path().c_str());
  std::fflush(stdout);
  server.start();
  const auto pullAt = appearance.vanishAfterS ? std::optional(after(*appearance.vanishAfterS)) : std::nullopt;
  const timespec tick{0, 50 * 1000 * 1000};
  bool signalled = false;
  while (!server.vanished() && !signalled) {
    signalled = sigtimedwait(&stopSignals, nullptr, &tick) > 0;
    if (pullAt && Clock::now() >= *pullAt) server.pullOut();
  }
  removeLink(appearance.linkPath);
  return signalled;
}

}  // namespace

// Serves one simulated logger on a pseudo-terminal and prints the device path to open each time
// it is plugged in, then runs until interrupted or until the simulated device is gone for good.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(ardeno::sim::kSimUsage, stdout);
    std::fputs(ardeno::sim::kAppearanceUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("ardeno-sim %s\n", ARDENO_VERSION_LINE);
    return 0;
  }
  const auto appearanceParsed = ardeno::sim::takeAppearance(args);
  const auto parsed = ardeno::sim::parseDeviceOptions(args);
  for (const std::string* error :
       {std::get_if<std::string>(&appearanceParsed), std::get_if<std::string>(&parsed)}) {
    if (error == nullptr) continue;
    std::fprintf(stderr, "ardeno-sim: %s\n%s%s", error->c_str(), ardeno::sim::kSimUsage,
                 ardeno::sim::kAppearanceUsage);
    return 2;
  }
  const auto& options = std::get<ardeno::sim::DeviceOptions>(parsed);
  const auto& appearance = std::get<Appearance>(appearanceParsed);

  // The path is printed at every appearance; a reader that has gone must not end the logger.
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    auto device = ardeno::sim::makeDeviceModel(options);
    if (stopSignalled(stopSignals, after(appearance.appearAfterS))) return 0;
    for (bool again = false;; again = true) {
      LoggerServer server(std::move(device));
      // Plugged in again, the logger works: the fault that pulled it out was the cable's.
      if (again) server.injectFault(ardeno::sim::Fault::None);
      const bool signalled = serveWhilePlugged(server, appearance, stopSignals);
      device = server.takeDevice();
      if (signalled || !appearance.againAfterS) break;
      if (stopSignalled(stopSignals, after(*appearance.againAfterS))) break;
    }
  } catch (const std::exception& e) {
    removeLink(appearance.linkPath);
    std::fprintf(stderr, "ardeno-sim: %s\n", e.what());
    return 1;
  }
  return 0;
}
