/*
 * Implements the channels command, which reads or changes the channel setup of a logger of type
 * 21. runChannels takes the action word, the port option and the settings overrides out of the
 * arguments in that order, then hands the rest to runRead or runWrite. Both connect through
 * readChannelSetup and build a ChannelSetupForm from the session's configuration. The kKeys table
 * ties each command-line key to one field of that form, so printing and editing walk the same
 * list. A write applies every KEY=VALUE to the form before anything is sent.
 */
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_family.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {

namespace {

// Only a logger reporting this type is served; readChannelSetup refuses any other with a message
// naming the type.
constexpr int kChannelSetupType = 21;
// A unit symbol longer than this is no symbol the logger can show or keep.
constexpr std::size_t kUnitInputBytes = 64;

using rowan::ChannelSetupForm;

// The keys of the channel setup, in the order they are printed; each names one box of the form.
struct FormKey {
  const char* key;
  // A captureless lambda converts to this function pointer; it returns the field inside the given
  // form that is to be read or overwritten.
  std::string* (*box)(ChannelSetupForm& form);
};

// Index 0 of the per-channel arrays is channel 1 and index 1 is channel 2; the third unit symbol
// has no current or display range beside it.
const FormKey kKeys[] = {
    {"current-low1", [](ChannelSetupForm& f) { return &f.currentLow[0]; }},
    {"current-high1", [](ChannelSetupForm& f) { return &f.currentHigh[0]; }},
    {"display-low1", [](ChannelSetupForm& f) { return &f.displayLow[0]; }},
    {"display-high1", [](ChannelSetupForm& f) { return &f.displayHigh[0]; }},
    {"unit1", [](ChannelSetupForm& f) { return &f.unitSymbol[0]; }},
    {"current-low2", [](ChannelSetupForm& f) { return &f.currentLow[1]; }},
    {"current-high2", [](ChannelSetupForm& f) { return &f.currentHigh[1]; }},
    {"display-low2", [](ChannelSetupForm& f) { return &f.displayLow[1]; }},
    {"display-high2", [](ChannelSetupForm& f) { return &f.displayHigh[1]; }},
    {"unit2", [](ChannelSetupForm& f) { return &f.unitSymbol[1]; }},
    {"unit3", [](ChannelSetupForm& f) { return &f.unitSymbol[2]; }},
    {"multiplier", [](ChannelSetupForm& f) { return &f.multiplier; }},
};
constexpr const char* kModeKey = "mode";

bool isUnitKey(const std::string& key) {
  // rfind from position 0 matches only at the start, so "unit1" to "unit3" count as units and
  // "multiplier" does not.
  return key.rfind("unit", 0) == 0;
}

std::string modeText(int mode) {
  // An index outside kWorkModes, such as -1, prints as an empty text instead of reading past the
  // array.
  return mode >= 0 && mode < static_cast<int>(std::size(rowan::kWorkModes)) ? rowan::kWorkModes[mode] : "";
}

// The form is taken by value because box() needs a non-const form; ordered_json keeps the keys in
// table order, with mode last.
void printForm(ChannelSetupForm form, bool json) {
  nlohmann::ordered_json out;
  for (const FormKey& k : kKeys) {
    // Unit symbols are the logger's code-page bytes; the numbers are plain digits.
    const std::string& box = *k.box(form);
    if (json) {
      out[k.key] = jsonText(box);
    } else {
      std::printf("%s: %s\n", k.key, shownText(box).c_str());
    }
  }
  if (json) {
    out[kModeKey] = modeText(form.workMode);
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    std::printf("%s: %s\n", kModeKey, modeText(form.workMode).c_str());
  }
}

// Connects; the configuration read of type 21 brings the channel setup with it.
bool readChannelSetup(LinkSession& session, const char* command) {
  if (!connectAndReadSetup(session)) return false;
  const int type = session.link().loggerType;
  // The type is checked before the outcome, so a logger without a channel setup gets its own
  // message.
  if (type != kChannelSetupType) {
    fail(std::string(command) + ": logger type " + std::to_string(type) + " has no channel setup");
    return false;
  }
  if (session.link().outcome != ExchangeOutcome::Succeeded) {
    // Only a read that is still Pending gets a message here; any other failed outcome returns
    // false without one.
    if (session.link().outcome == ExchangeOutcome::Pending)
      fail(std::string(command) + ": the logger did not answer the channel-setup request");
    return false;
  }
  return true;
}

ChannelSetupForm currentForm(LinkSession& session) {
  return rowan::formOf(session.config().channelSetup, session.settings().customUnitText);
}

int runRead(std::vector<std::string>& args, const AppSettings& settings,
            const std::optional<std::string>& port) {
  const bool json = takeFlag(args, "--json");
  if (!args.empty()) return fail("channels read: unexpected argument '" + args.front() + "'", 2);
  LinkSession session(settings, port);
  session.host().setQuiet(json);
  if (!readChannelSetup(session, "channels read")) return 1;
  printForm(currentForm(session), json);
  session.controller().disconnect();
  return 0;
}

// Puts one KEY=VALUE into the form; the reason when the key or value is not one it takes.
std::optional<std::string> edit(ChannelSetupForm& form, const std::string& key, const std::string& value) {
  if (key == kModeKey) {
    for (std::size_t i = 0; i < std::size(rowan::kWorkModes); ++i)
      if (value == rowan::kWorkModes[i]) {
        form.workMode = static_cast<int>(i);
        return std::nullopt;
      }
    return "mode takes one of: COUNT, RATE";
  }
  for (const FormKey& k : kKeys) {
    if (key != k.key) continue;
    if (!isUnitKey(key)) {
      *k.box(form) = value;
      return std::nullopt;
    }
    std::string refused;
    auto symbol = utf8ToCodePage(value, kUnitInputBytes, refused);
    if (!symbol)
      return "the code page (" + std::string(textCodePageName(textCodePage())) + ") cannot hold \"" +
             refused + "\" of " + key;
    *k.box(form) = std::move(*symbol);
    return std::nullopt;
  }
  return "there is no channel setting '" + key + "'";
}

int runWrite(std::vector<std::string>& args, const AppSettings& settings,
             const std::optional<std::string>& port) {
  // Every argument is split before connecting, so a malformed one fails with status 2 without
  // touching the logger; "=5" is refused for its empty key, while "unit1=" gives an empty value.
  std::vector<std::pair<std::string, std::string>> edits;
  for (const std::string& arg : args) {
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos || equals == 0)
      return fail("channels write: '" + arg + "' is not KEY=VALUE", 2);
    edits.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
  }
  if (edits.empty()) return fail("channels write: nothing to change", 2);

  LinkSession session(settings, port);
  if (!readChannelSetup(session, "channels write")) return 1;
  ChannelSetupForm form = currentForm(session);
  // Edits apply in argument order, so a key given twice keeps its last value; the first refusal
  // stops the command before anything is written.
  for (const auto& [key, value] : edits)
    if (const auto refusal = edit(form, key, value)) return fail("channels write: " + *refusal, 2);
  // Reset from the read's Succeeded, so the checks below judge the write's answer and not the
  // earlier read.
  session.link().outcome = ExchangeOutcome::Pending;
  if (!writeRowanChannelSetup(session.controller(), form)) return 1;  // refused; the reason is printed
  const bool ended = waitForExchange(session, 30);
  // The link state is taken before disconnecting, so a lost link is told apart from the close
  // below.
  const bool lost = linkLost(session);
  session.controller().disconnect();
  if (lost) return failLostLink("channels write");
  if (!ended || session.link().outcome == ExchangeOutcome::Pending)
    return fail("channels write: the logger did not answer");
  return session.link().outcome == ExchangeOutcome::Succeeded ? 0 : 1;
}

}  // namespace

int runChannels(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  if (args.empty() || (args[0] != "read" && args[0] != "write"))
    return fail("channels: use 'channels read' or 'channels write'", 2);
  const std::string action = args[0];
  args.erase(args.begin());
  std::string error;
  const auto port = takePortOption(args, error);
  if (!error.empty()) return fail(error, 2);
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  return action == "read" ? runRead(args, *settings, port) : runWrite(args, *settings, port);
}

}  // namespace ardeno::cli
