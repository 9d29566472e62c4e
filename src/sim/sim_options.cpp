/*
 * Turns the device arguments of a simulator command line into DeviceOptions. Arguments are read in
 * pairs of option name and value: numbers are checked against fixed ranges, fault names are looked
 * up in a table, and --set pairs are collected unchecked into familyOptions for the logger family
 * to apply. The first bad option returns its error text at once.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <map>
#include <optional>

#include "link/model_catalogue.h"

namespace ardeno::sim {

namespace {

// The whole text must be a decimal number; std::from_chars takes no leading '+' or whitespace, so
// "+5" and " 5" are refused.
std::optional<long> parseInteger(const std::string& text, long min, long max) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Maps each --fault word to its Fault; "none" selects Fault::None.
const std::map<std::string, Fault> kFaults = {
    {"none", Fault::None},
    {"silent", Fault::Silent},
    {"bad-check", Fault::BadCheckByte},
    {"wrong-length", Fault::WrongLength},
    {"vanish", Fault::Vanish},
    {"short", Fault::ShortReply},
    {"cut", Fault::Cut},
    {"vanish-midway", Fault::VanishMidway},
    {"duplicate", Fault::Duplicate},
    {"drop", Fault::Drop},
    {"garbage", Fault::Garbage},
    {"endless", Fault::Endless},
    {"late", Fault::Late},
};

}  // namespace

std::variant<DeviceOptions, std::string> parseDeviceOptions(const std::vector<std::string>& args) {
  DeviceOptions options;
  bool haveType = false;
  bool haveModel = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Every option takes a value, so a name left without one at the end is an error.
    if (i + 1 >= args.size()) return "missing value after " + name;
    const std::string& value = args[++i];
    auto number = [&](long min, long max) -> std::optional<long> { return parseInteger(value, min, max); };
    if (name == "--type") {
      const auto v = number(1, 21);
      if (!v) return "--type must be a logger type 1..21";
      options.loggerType = static_cast<int>(*v);
      haveType = true;
    } else if (name == "--model") {
      const auto v = number(0, 255);
      if (!v) return "--model must be a model code 0..255";
      options.modelCode = static_cast<int>(*v);
      haveModel = true;
    } else if (name == "--baud") {
      const auto v = number(1, 4000000);
      if (!v) return "--baud must be a positive rate";
      options.baud = static_cast<int>(*v);
    } else if (name == "--length") {
      const auto v = number(20, 512);
      // The value must lie in 20..512 and must also be a length that loggerTypeByLength maps to a
      // logger type, not 0.
      if (!v || loggerTypeByLength(static_cast<std::size_t>(*v)) == 0)
        return "--length must be 22, 23, 47 or 51";
      options.identifyLength = static_cast<std::size_t>(*v);
    } else if (name == "--status") {
      const auto v = number(0, 255);
      if (!v) return "--status must be 0..255";
      options.status = static_cast<std::uint8_t>(*v);
    } else if (name == "--serial") {
      if (value.empty() || value.size() > 10) return "--serial must be 1 to 10 characters";
      options.serial = value;
    } else if (name == "--fault") {
      const auto it = kFaults.find(value);
      if (it == kFaults.end())
        return "--fault must be silent, bad-check, wrong-length, vanish, short, cut, vanish-midway, "
               "duplicate, "
               "drop, garbage, endless or late";
      options.fault = it->second;
    } else if (name == "--fault-from") {
      const auto v = number(1, 1000000);
      if (!v) return "--fault-from must be a request number from 1";
      options.faultFrom = static_cast<int>(*v);
    } else if (name == "--answer-delay") {
      const auto v = number(0, 60000);
      if (!v) return "--answer-delay must be 0..60000 milliseconds";
      options.answerDelayMs = static_cast<int>(*v);
    } else if (name == "--stall") {
      const auto v = number(0, 60000);
      if (!v) return "--stall must be 0..60000 milliseconds";
      options.stallMs = static_cast<int>(*v);
    } else if (name == "--late-by") {
      const auto v = number(0, 60000);
      if (!v) return "--late-by must be 0..60000 milliseconds";
      options.lateMs = static_cast<int>(*v);
    } else if (name == "--set") {
      // Only the first '=' splits: "a=b=c" stores "b=c" under key "a", "=5" is refused, "rate="
      // stores an empty value, and a repeated key keeps the last value.
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) return "--set needs KEY=VALUE";
      options.familyOptions[value.substr(0, equals)] = value.substr(equals + 1);
    } else {
      return "unknown option " + name;
    }
  }
  // Checked after the loop, so --type and --model may come in any order and position.
  if (!haveType || !haveModel) return "--type and --model are required";
  return options;
}

}  // namespace ardeno::sim
