/*
 * Builds WatchOptions from two sources in a fixed order: first the [Watch] section of the profile
 * file in the data folder, then flags removed from the argument list. Each profile switch is ORed
 * with its command-line flag, so a flag can turn a switch on but never off; --once exists only on
 * the command line. A --ports list replaces the profile's list rather than extending it. Any
 * failure returns nullopt, with error naming the refused value.
 */
#include "cli/watch/watch_options.h"

#include "cli/cli_settings.h"
#include "cli/watch/port_source.h"
#include "logdata/settings_file.h"

namespace ardeno::cli {

namespace {

// A switch of section "Watch": 0 or 1; anything else is refused by name.
bool readSwitch(const std::string& profile, const char* key, bool& field, std::string& error) {
  const auto value = readProfileValue(profile, kWatchSection, key);
  // A missing key leaves the field at its default.
  if (!value) return true;
  if (*value != "0" && *value != "1") {
    error = std::string("config.ini [Watch] ") + key + " takes 0 or 1, not '" + *value + "'";
    return false;
  }
  field = *value == "1";
  return true;
}

bool takePorts(const std::string& list, std::vector<std::string>& ports, std::string& error) {
  for (const std::string& choice : splitPortList(list)) {
    // Every entry that splitPortList yields must start with '/'. The first entry that does not
    // rejects the whole list.
    if (choice.front() != '/') {
      error = "--ports takes port numbers 1..64, device paths and patterns starting with '/', not '" + choice + "'";
      return false;
    }
    ports.push_back(choice);
  }
  return true;
}

}  // namespace

std::optional<WatchOptions> takeWatchOptions(std::vector<std::string>& args, const AppSettings& settings,
                                             std::string& error) {
  WatchOptions options;
  const std::string profile = settings.dataFolder + kProfileFileName;
  if (!readSwitch(profile, "Database", options.offload.database, error) ||
      !readSwitch(profile, "Clear", options.offload.clear, error) ||
      !readSwitch(profile, "SyncClock", options.offload.syncClock, error) ||
      !readSwitch(profile, "Json", options.json, error))
    return std::nullopt;
  if (const auto ports = readProfileValue(profile, kWatchSection, "Ports"); ports && !takePorts(*ports, options.ports, error)) {
    // takePorts writes the same message for both sources, so this prefix tells the user that the
    // bad value came from the file.
    error = "config.ini [Watch] Ports: " + error;
    return std::nullopt;
  }
  options.offload.database |= takeFlag(args, "--database");
  options.offload.clear |= takeFlag(args, "--clear");
  options.offload.syncClock |= takeFlag(args, "--sync-clock");
  options.once = takeFlag(args, "--once");
  options.json |= takeFlag(args, "--json");
  const auto ports = takeOption(args, "--ports", error);
  // An error from takeOption ends parsing before the ports are looked at.
  if (!error.empty()) return std::nullopt;
  if (ports) {
    // The command line names the ports of this run instead of the profile's.
    options.ports.clear();
    if (!takePorts(*ports, options.ports, error)) return std::nullopt;
  }
  return options;
}

}  // namespace ardeno::cli
