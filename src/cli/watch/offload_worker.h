#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "cli/watch/watch_events.h"
#include "logdata/app_settings.h"

namespace ardeno::cli {

struct OffloadOptions {
  bool database = false;   // the log counts as stored only once every row is in the database
  bool clear = false;      // delete the logger's logs once they are safely stored
  bool syncClock = false;  // set the logger's clock to the computer's at the end
};

// Serial numbers of the loggers plugged in now, so that two loggers with the same number (two
// logs that would share names and database rows) are never offloaded side by side.
class SerialClaims {
 public:
  // False, with the port that holds it, when another port's logger has this number.
  bool claim(const std::string& serial, const std::string& port, std::string& holder);
  void release(const std::string& port);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> portOf_;  // serial -> port
};

// The whole offload of the logger on one port, on the calling thread with a link of its own:
// identify, read the configuration, download, save, read the file back, write the database, clear,
// set the clock, as the options ask. Every step is reported; the first that fails ends the offload
// with a `failed` event and leaves the logger's memory as it was. `stopping` set by a signal lets
// the running exchange end and starts no further step. True when everything asked was done.
bool offloadLogger(const std::string& port, const AppSettings& settings, const OffloadOptions& options,
                   WatchEvents& events, SerialClaims& claims, const std::atomic<bool>& stopping);

}  // namespace ardeno::cli
