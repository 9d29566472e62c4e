#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "families/alder/alder_family.h"
#include "families/alder/alder_pane.h"
#include "families/alder/alder_texts.h"
#include "link/frame_codec.h"
#include "logdata/log_data_set.h"

namespace ardeno::cli {

namespace {

// The management password unlocks the offsets as the System dialog does. It is read from the
// environment so that it never shows in the process list.
constexpr const char* kPasswordVariable = "ARDENO_MANAGEMENT_PASSWORD";

template <std::size_t N>
std::string fieldText(const std::array<char, N>& field, std::size_t width) {
  return std::string(field.data(), strnlen(field.data(), std::min(width, N)));
}

// "name=…", "sampling=…", "high1=…", "offset8=…" name the pane's items.
std::map<std::string, int> editableItems() {
  std::map<std::string, int> items = {
      {"name", alder_item::kName}, {"sampling", alder_item::kSampling}, {"logging", alder_item::kLogging}};
  for (int i = 0; i < 4; ++i) {
    items["high" + std::to_string(i + 1)] = alder_item::kHigh[i];
    items["low" + std::to_string(i + 1)] = alder_item::kLow[i];
  }
  for (int i = 0; i < 8; ++i) items["offset" + std::to_string(i + 1)] = alder_item::kOffset[i];
  return items;
}

bool itemShown(const CPropertiesPane_Alder& pane, int id) {
  for (const PaneCategory& c : pane.categories())
    for (const PaneItem& i : c.items)
      if (i.id == id) return !c.hidden && !i.hidden;
  return false;
}

void printPane(const CPropertiesPane_Alder& pane) {
  for (const PaneCategory& c : pane.categories()) {
    if (c.hidden) continue;
    std::printf("[%s]\n", c.caption.c_str());
    for (const PaneItem& i : c.items)
      if (!i.hidden) std::printf("  %s: %s\n", i.caption.c_str(), i.value.c_str());
  }
}

void printJson(LinkSession& session) {
  const LoggerConfig& c = session.config();
  const LoggerIdentity& d = session.config().identity;
  nlohmann::ordered_json out;
  out["loggerType"] = session.link().loggerType;
  out["modelCode"] = session.link().modelCode;
  // Texts from the logger are single-byte characters; JSON must be UTF-8, so they go through Latin-1.
  out["name"] = latin1ToUtf8(loggerNameText(d));
  out["serialNumber"] = latin1ToUtf8(serialNumberText(d));
  out["model"] = latin1ToUtf8(fieldText(c.modelText, 8));
  out["firmware"] = latin1ToUtf8(firmwareTextOf(d));
  out["samplingInterval"] = c.samplingInterval;
  out["loggingInterval"] = c.loggingInterval;
  out["storedLogs"] = c.storedLogs;
  out["manualLogs"] = c.manualLogs;
  out["totalCapacity"] = c.totalCapacity;
  out["highLimit"] = c.highLimit;
  out["lowLimit"] = c.lowLimit;
  out["channelOffset"] = c.channelOffset;
  std::printf("%s\n", out.dump(2).c_str());
}

// Connects and reads the configuration; false (reason printed) when it did not arrive intact.
bool readSetup(LinkSession& session) {
  if (!connectAndReadSetup(session)) return false;
  if (!isPacketLogger(session.link().loggerType)) {
    fail("config: logger type " + std::to_string(session.link().loggerType) +
         " is not handled by this command");
    return false;
  }
  if (session.link().expectedReply != 0) {
    fail("config: the logger did not answer the configuration request");
    return false;
  }
  return lastShownText(session) != alder_text::kConfigLengthError;
}

int runRead(std::vector<std::string>& args, const AppSettings& settings,
            const std::optional<std::string>& port) {
  const bool json = takeFlag(args, "--json");
  if (!args.empty()) return fail("config read: unexpected argument '" + args.front() + "'", 2);
  LinkSession session(settings, port);
  session.host().setQuiet(json);
  if (!readSetup(session)) return 1;
  if (json) {
    printJson(session);
  } else {
    CPropertiesPane_Alder pane(session.config(), session.settings(), session.link());
    pane.load(false);
    pane.load(true);
    printPane(pane);
  }
  session.controller().disconnect();
  return 0;
}

int runWrite(std::vector<std::string>& args, AppSettings settings, const std::optional<std::string>& port) {
  const auto items = editableItems();
  std::vector<std::pair<int, std::string>> edits;
  for (const std::string& arg : args) {
    const std::size_t equals = arg.find('=');
    const auto item = equals == std::string::npos ? items.end() : items.find(arg.substr(0, equals));
    if (item == items.end()) return fail("config write: '" + arg + "' is not KEY=VALUE with a known key", 2);
    edits.emplace_back(item->second, arg.substr(equals + 1));
  }
  if (edits.empty()) return fail("config write: nothing to change", 2);
  if (const char* password = std::getenv(kPasswordVariable)) settings.managementPassword = password;

  // The command line is the confirmation of "Synchronize the configuration to the logger?"; the
  // delete offered after a successful write is asked on the terminal.
  ScriptedAnswers answers;
  answers.okCancel = true;
  LinkSession session(settings, port, answers);
  if (!readSetup(session)) return 1;
  CPropertiesPane_Alder pane(session.config(), session.settings(), session.link());
  pane.load(false);
  pane.load(true);
  for (const auto& [id, value] : edits) {
    const PaneItem* item = pane.findItem(id);
    if (!itemShown(pane, id) || item->readOnly)
      return fail(
          "config write: \"" + item->caption + "\" cannot be changed on this logger" +
              (item->readOnly ? " (set " + std::string(kPasswordVariable) + " to unlock offsets)" : ""),
          2);
    pane.valueChanged(id, value);
  }
  const std::size_t shownBefore = session.host().shownTexts().size();
  writeAlderConfiguration(session.controller(), pane);
  if (!session.loop().isRunning(TimerId::Reply)) return 1;  // refused; the reason is printed
  // The answer may be followed by the delete it offers, which runs to its end here too.
  waitForExchange(session, 60);
  const auto& shown = session.host().shownTexts();
  bool written = false;
  for (std::size_t i = shownBefore; i < shown.size(); ++i)
    written = written || shown[i] == alder_text::kWriteSucceeded || shown[i] == alder_text::kWriteSucceeded12;
  if (!written && session.link().expectedReply == replyCodeOf(cmd::kWriteConfig))
    fail("config write: the logger did not answer");
  session.controller().disconnect();
  return written ? 0 : 1;
}

}  // namespace

int runConfig(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  if (args.empty() || (args[0] != "read" && args[0] != "write"))
    return fail("config: use 'config read' or 'config write'", 2);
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
