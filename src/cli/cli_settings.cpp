/*
 * Helpers that remove options and flags from a command's argument list in place, turn the
 * remaining KEY=VALUE arguments into edits, load the settings with two switch overrides, and print
 * errors. Options and flags must be taken before takeSettingEdits runs, because it turns down
 * every leftover argument without an '='.
 */
#include "cli/cli_settings.h"

#include <algorithm>
#include <cstdio>

#include "logdata/settings_file.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {

namespace {

// Applies "--NAME 0|1" to `field`; false when the option is there with another value.
bool applySwitch(std::vector<std::string>& args, const std::string& option, int& field, std::string& error) {
  // An option given as the last argument, with no value, has already set error.
  const auto value = takeOption(args, option, error);
  if (!error.empty()) return false;
  if (!value) return true;
  if (*value != "0" && *value != "1") {
    error = option + " takes 0 or 1, not '" + *value + "'";
    return false;
  }
  field = *value == "1" ? 1 : 0;
  return true;
}

}  // namespace

// Removes only the first match; a repeated flag stays behind and is later turned down as an
// unexpected argument.
bool takeFlag(std::vector<std::string>& args, const std::string& flag) {
  const auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

// The next argument is taken as the value whatever it is, so "--a --b" gives "--b". A missing
// value still erases the option, so callers must check error and not only the result.
std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& option,
                                      std::string& error) {
  const auto it = std::find(args.begin(), args.end(), option);
  if (it == args.end()) return std::nullopt;
  if (it + 1 == args.end()) {
    error = option + " needs a value";
    args.erase(it);
    return std::nullopt;
  }
  std::string value = *(it + 1);
  args.erase(it, it + 2);
  return value;
}

// "a=" yields an empty value, and repeated keys are kept in order.
std::optional<SettingEdits> takeSettingEdits(const std::vector<std::string>& args, bool write,
                                             std::string& error) {
  SettingEdits edits;
  for (const std::string& arg : args) {
    const std::size_t equals = arg.find('=');
    if (!write || equals == std::string::npos || equals == 0) {
      error = "unexpected argument '" + arg + "'";
      return std::nullopt;
    }
    edits.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
  }
  if (write && edits.empty()) {
    error = "nothing to change";
    return std::nullopt;
  }
  return edits;
}

std::optional<AppSettings> loadCliSettings(std::vector<std::string>& args, std::string& error) {
  AppSettings settings = loadSettings(defaultProgramFolder());
  if (!applySwitch(args, "--show-dew-point", settings.showDewPoint, error)) return std::nullopt;
  if (!applySwitch(args, "--th-combined", settings.showTHCombined, error)) return std::nullopt;
  return settings;
}

int fail(const std::string& message, int status) {
  // Core messages are dialog texts that start on a fresh line ("\r\nFile format error.").
  const auto start = message.find_first_not_of("\r\n ");
  // A message made only of CR, LF and spaces is printed unchanged.
  const std::string text = start == std::string::npos ? message : message.substr(start);
  std::fprintf(stderr, "ardeno-cli: %s\n", terminalText(text, true).c_str());
  return status;
}

}  // namespace ardeno::cli
