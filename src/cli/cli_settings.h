#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "logdata/app_settings.h"

namespace ardeno::cli {

// The settings a command runs with: ardeno.ini and config.ini from the program folder, then the
// one-run overrides "--show-dew-point 0|1" and "--th-combined 0|1", which are taken out of `args`.
// Returns nullopt and sets `error` when an override is malformed.
std::optional<AppSettings> loadCliSettings(std::vector<std::string>& args, std::string& error);

// Removes a flag without value from `args`; true when it was there.
bool takeFlag(std::vector<std::string>& args, const std::string& flag);

// Removes "option VALUE" from `args` and returns VALUE; `error` is set when the value is missing.
std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& option,
                                      std::string& error);

// The KEY=VALUE arguments of a write (`write` true) in their order; nullopt and `error` set for any
// other argument, for one left over by a read, or for a write that names nothing.
using SettingEdits = std::vector<std::pair<std::string, std::string>>;
std::optional<SettingEdits> takeSettingEdits(const std::vector<std::string>& args, bool write,
                                             std::string& error);

// Prints "ardeno-cli: <message>" to stderr; returns `status` for a one-line error return.
int fail(const std::string& message, int status = 1);

}  // namespace ardeno::cli
