/*
 * Reads or writes the input setup (input type, thermocouple type, measure and display ranges and
 * unit symbol for each of four channels) of a logger that offers it. For a write, every edit is
 * first applied to a scratch InputScaling, so a bad key or value exits with code 2 before any port
 * is opened. The session then connects, checks that the logger has an input setup and reads it; a
 * write applies the edits onto what was read and sends it back. Values are printed under the same
 * keys that a write accepts.
 */
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "families/spruce_va/spruce_va_texts.h"
#include "link/input_scaling.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {
namespace {

// Upper bound on waiting for one read or write to finish.
constexpr auto kReplyWait = std::chrono::seconds(10);
constexpr std::size_t kChannels = 4;
// The write carries the first three bytes of a symbol; a longer one is refused rather than cut.
constexpr std::size_t kSymbolBytes = 3;

// Command-line names of the input types, in the order of the logger's indices.
constexpr std::array<const char*, 6> kInputNames = {"current", "voltage", "thermocouple",
                                                    "rtd",     "count",   "rate"};

using Action = void (*)(LinkController&);

// Keys number channels from 1: channel index 0 with "input" gives "input1".
std::string keyOf(const char* what, std::size_t channel) {
  return what + std::to_string(channel + 1);
}

// A list index as its name; an index the list does not have (the logger's own business) as the byte.
template <std::size_t N>
nlohmann::ordered_json choiceJson(const std::array<const char*, N>& names, std::uint8_t index) {
  // Input type 2 prints as "thermocouple", while an index of 9 is printed as the number 9.
  if (index < N) return names[index];
  return index;
}

nlohmann::ordered_json asJson(const InputScaling& s) {
  nlohmann::ordered_json out;
  for (std::size_t c = 0; c < kChannels; ++c) {
    out[keyOf("input", c)] = choiceJson(kInputNames, s.inputType[c]);
    out[keyOf("thermocouple", c)] = choiceJson(spruce_va_text::kThermocoupleTypes, s.thermocoupleType[c]);
    out[keyOf("measure-low", c)] = s.measureLow[c];
    out[keyOf("measure-high", c)] = s.measureHigh[c];
    out[keyOf("display-low", c)] = s.displayLow[c];
    out[keyOf("display-high", c)] = s.displayHigh[c];
    out[keyOf("unit", c)] = jsonText(s.unitSymbol[c]);
  }
  return out;
}

void printValues(const nlohmann::ordered_json& values) {
  for (const auto& [key, value] : values.items()) {
    // Strings are cleaned for the terminal; numbers and other values are printed as their JSON
    // text.
    const std::string shown = value.is_string() ? terminalText(value.get<std::string>()) : value.dump();
    std::printf("%s: %s\n", key.c_str(), shown.c_str());
  }
}

template <std::size_t N>
bool setChoice(std::uint8_t& field, const std::array<const char*, N>& names, const std::string& key,
               const std::string& value, std::string& error) {
  // Names must match exactly, including case; the field gets the position of the match.
  for (std::size_t i = 0; i < N; ++i) {
    if (value == names[i]) {
      field = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  // The refusal lists every accepted name, e.g. "input1 takes one of: current voltage thermocouple
  // rtd count rate".
  error = key + " takes one of:";
  for (const char* name : names) error += std::string(" ") + name;
  return false;
}

// Measure ranges and the display low travel as 16-bit words, the display high as a 32-bit word.
template <typename Wire>
bool setNumber(std::int32_t& field, const std::string& key, const std::string& value, std::string& error) {
  // Parsed as 64-bit so out-of-range values reach the range check: "40000" is refused for
  // measure-low1 because int16 ends at 32767, but accepted for display-high1.
  std::int64_t number = 0;
  const char* end = value.data() + value.size();
  const auto parsed = std::from_chars(value.data(), end, number);
  // value.empty is tested explicitly; from_chars accepts no leading plus sign, so "+5" is refused.
  if (value.empty() || parsed.ec != std::errc() || parsed.ptr != end ||
      number < std::numeric_limits<Wire>::min() || number > std::numeric_limits<Wire>::max()) {
    error = key + " must be a whole number from " + std::to_string(std::numeric_limits<Wire>::min()) +
            " to " + std::to_string(std::numeric_limits<Wire>::max());
    return false;
  }
  field = static_cast<std::int32_t>(number);
  return true;
}

bool setSymbol(std::string& field, const std::string& key, const std::string& value, std::string& error) {
  std::string refused;
  // Converted to the logger's code page first, so the limit counts bytes of that code page, not
  // UTF-8 bytes.
  auto bytes = utf8ToCodePage(value, value.size(), refused);
  if (!bytes) {
    error = "the logger's code page (" + std::string(textCodePageName(textCodePage())) + ") cannot hold \"" +
            refused + "\" of " + key;
    return false;
  }
  if (bytes->size() > kSymbolBytes) {
    error = key + " takes at most 3 characters";
    return false;
  }
  field = std::move(*bytes);
  return true;
}

// Every channel's keys are tried in turn; the first match decides the field and the checker.
bool applyEdit(InputScaling& s, const std::string& key, const std::string& value, std::string& error) {
  for (std::size_t c = 0; c < kChannels; ++c) {
    if (key == keyOf("input", c)) return setChoice(s.inputType[c], kInputNames, key, value, error);
    if (key == keyOf("thermocouple", c))
      return setChoice(s.thermocoupleType[c], spruce_va_text::kThermocoupleTypes, key, value, error);
    if (key == keyOf("measure-low", c)) return setNumber<std::int16_t>(s.measureLow[c], key, value, error);
    if (key == keyOf("measure-high", c)) return setNumber<std::int16_t>(s.measureHigh[c], key, value, error);
    if (key == keyOf("display-low", c)) return setNumber<std::int16_t>(s.displayLow[c], key, value, error);
    if (key == keyOf("display-high", c)) return setNumber<std::int32_t>(s.displayHigh[c], key, value, error);
    if (key == keyOf("unit", c)) return setSymbol(s.unitSymbol[c], key, value, error);
  }
  error = "the input setup has no setting '" + key + "'";
  return false;
}

// Sends the read or the write and runs the link until the logger answered; false, with the reason
// printed, when it did not. The write has no reply timer, so its wait is bounded here.
bool exchange(LinkSession& session, const std::string& command, Action send) {
  // Reset before sending, so an outcome left from an earlier exchange cannot end this wait at
  // once.
  session.link().outcome = ExchangeOutcome::Pending;
  send(session.controller());
  // Only the read is also ended by an idle session; the write waits for an outcome, a lost link or
  // kReplyWait.
  const bool timed = send == &readInputScaling;
  session.runUntil(
      [&] {
        return session.link().outcome != ExchangeOutcome::Pending || linkLost(session) ||
               (timed && session.idle());
      },
      kReplyWait);
  // A lost link takes precedence over whatever outcome is recorded.
  if (linkLost(session)) {
    failLostLink(command);
    return false;
  }
  if (session.link().outcome != ExchangeOutcome::Succeeded) {
    fail(command + ": the logger did not answer");
    return false;
  }
  return true;
}

}  // namespace

int runInputScaling(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  if (args.empty() || (args[0] != "read" && args[0] != "write"))
    return fail("input-scaling: use 'input-scaling read' or 'input-scaling write'", 2);
  const bool write = args[0] == "write";
  const std::string command = "input-scaling " + args[0];
  args.erase(args.begin());
  std::string error;
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  // --json is only looked for on a read.
  const bool json = !write && takeFlag(args, "--json");
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);

  // Every edit is checked before the logger is asked anything, so a refused one sends nothing.
  const auto edits = takeSettingEdits(args, write, error);
  if (!edits) return fail(command + ": " + error, 2);
  // checked is a scratch copy that only validates the edits; its values are never sent.
  InputScaling checked;
  for (const auto& [key, value] : *edits)
    if (!applyEdit(checked, key, value, error)) return fail(command + ": " + error, 2);

  LinkSession session(*settings, port);
  session.host().setQuiet(json);
  if (!connectAndReadSetup(session)) return 1;
  // The check uses the logger type and model code learned while connecting.
  if (!hasInputScaling(session.link()))
    return fail(command + ": logger type " + std::to_string(session.link().loggerType) + ", model code " +
                std::to_string(session.link().modelCode) +
                " has no input setup (type 12, model codes 51 and 53 have it)");
  // A write starts from what the logger holds, so every setting not named keeps its value.
  if (!exchange(session, command, &readInputScaling)) return 1;
  InputScaling& scaling = session.config().inputScaling;
  if (!write) {
    const auto values = asJson(scaling);
    if (json)
      std::printf("%s\n", values.dump(2).c_str());
    else
      printValues(values);
    session.controller().disconnect();
    return 0;
  }
  // The edits already passed on the scratch copy, so their results are not checked again.
  for (const auto& [key, value] : *edits) applyEdit(scaling, key, value, error);
  if (!exchange(session, command, &writeInputScaling)) return 1;
  // Printed only after the write exchange succeeded.
  std::printf("%s\n", spruce_va_text::kSyncOk);
  session.controller().disconnect();
  return 0;
}

}  // namespace ardeno::cli
