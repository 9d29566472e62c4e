#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/watch/offload_worker.h"
#include "logdata/app_settings.h"

namespace ardeno::cli {

struct WatchOptions {
  std::vector<std::string> ports;  // paths and patterns; empty: the ports Connect would walk
  OffloadOptions offload;
  bool once = false;
  bool json = false;
};

// Section "Watch" of config.ini (Ports=, Database=, Clear=, SyncClock=, Json=, each switch 0 or 1)
// gives the defaults, so that a service needs no arguments; the command line adds to them.
// Nullopt with `error` set for a malformed option or value.
std::optional<WatchOptions> takeWatchOptions(std::vector<std::string>& args, const AppSettings& settings,
                                             std::string& error);

}  // namespace ardeno::cli
