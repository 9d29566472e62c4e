#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "families/common/pane_model.h"
#include "families/setup_panes.h"
#include "logdata/log_data_set.h"
#include "logdata/passwords.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {

namespace {

// The management password unlocks offsets (and the serial number of types 2 and 3) as the System
// dialog does. It is read from the environment so that it never shows in the process list.
constexpr const char* kPasswordVariable = "ARDENO_MANAGEMENT_PASSWORD";
constexpr int kNameItem = 106;

// Keys every logger type shares; each names the item that every setup pane gives the same id.
// A key works on a logger whose pane shows that item.
std::map<std::string, int> commonKeys() {
  constexpr int kHigh[4] = {126, 129, 148, 149};
  constexpr int kLow[4] = {127, 130, 147, 150};
  constexpr int kOffset[8] = {151, 152, 153, 154, 169, 170, 171, 172};
  std::map<std::string, int> keys = {{"name", kNameItem}, {"sampling", 113}, {"logging", 114}};
  for (int i = 0; i < 4; ++i) {
    keys["high" + std::to_string(i + 1)] = kHigh[i];
    keys["low" + std::to_string(i + 1)] = kLow[i];
  }
  for (int i = 0; i < 8; ++i) keys["offset" + std::to_string(i + 1)] = kOffset[i];
  return keys;
}

std::map<std::string, int> keysOf(const PaneModel& pane) {
  std::map<std::string, int> keys = commonKeys();
  for (const PaneSettingKey& k : pane.familyKeys()) keys[k.key] = k.itemId;
  return keys;
}

bool itemShown(const PaneModel& pane, int id) {
  for (const PaneCategory& c : pane.categories())
    for (const PaneItem& i : c.items)
      if (i.id == id) return !c.hidden && !i.hidden;
  return false;
}

// Whether the management password would make a read-only item editable: the logger's pane is
// filled again as it is once the password was typed. An item read-only by logger type stays so.
bool passwordUnlocks(LinkSession& session, int itemId) {
  AppSettings& settings = session.controller().settings();
  if (managementUnlocked(settings)) return false;
  const std::string typed = settings.managementPassword;
  settings.managementPassword = settings.managementPasswordExpected;
  auto unlocked = makeSetupPane(setupPaneOf(session.link().loggerType), session.controller());
  unlocked->load(false);
  unlocked->load(true);
  settings.managementPassword = typed;
  const PaneItem* item = unlocked->findItem(itemId);
  return item != nullptr && !item->readOnly;
}

// The name item holds the name in the code page the logger's name is kept in.
std::string itemText(const PaneItem& item, const LoggerConfig& config) {
  if (item.id == kNameItem) return terminalText(codePageToUtf8(item.value, loggerNameCodePage(config)));
  return shownText(item.value);
}

void printPane(const PaneModel& pane, const LoggerConfig& config) {
  for (const PaneCategory& c : pane.categories()) {
    if (c.hidden) continue;
    std::printf("[%s]\n", shownText(c.caption).c_str());
    for (const PaneItem& i : c.items)
      if (!i.hidden) std::printf("  %s: %s\n", shownText(i.caption).c_str(), itemText(i, config).c_str());
  }
}

void printJson(LinkSession& session, const PaneModel& pane) {
  const LoggerConfig& c = session.config();
  const LoggerIdentity& d = session.config().identity;
  nlohmann::ordered_json out;
  out["loggerType"] = session.link().loggerType;
  out["modelCode"] = session.link().modelCode;
  out["name"] = codePageToUtf8(loggerNameText(d), loggerNameCodePage(c));
  out["serialNumber"] = jsonText(serialNumberText(d));
  out["model"] = jsonText(fieldText(c.modelText, 8));
  out["firmware"] = jsonText(firmwareTextOf(d));
  out["samplingInterval"] = c.samplingInterval;
  out["loggingInterval"] = c.loggingInterval;
  out["storedLogs"] = c.storedLogs;
  out["manualLogs"] = c.manualLogs;
  out["totalCapacity"] = c.totalCapacity;
  out["highLimit"] = c.highLimit;
  out["lowLimit"] = c.lowLimit;
  out["channelOffset"] = c.channelOffset;
  // The names the user gave the channels; empty texts on loggers that keep none.
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < std::min<std::size_t>(d.channelCount, kMaxChannels); ++i)
    names.push_back(jsonText(d.channelName[i]));
  out["channelNames"] = names;
  for (const auto& [key, value] : pane.familySettings()) out[key] = value;
  std::printf("%s\n", out.dump(2).c_str());
}

// Connects, reads the configuration and fills the logger's setup pane with it; nullptr (reason
// printed) when the configuration did not arrive intact.
std::unique_ptr<PaneModel> readSetup(LinkSession& session) {
  if (!connectAndReadSetup(session)) return nullptr;
  const int type = session.link().loggerType;
  auto pane = makeSetupPane(setupPaneOf(type), session.controller());
  if (pane == nullptr) {
    fail("config: logger type " + std::to_string(type) + " is not handled by this command");
    return nullptr;
  }
  if (session.link().outcome != ExchangeOutcome::Succeeded) {
    if (session.link().outcome == ExchangeOutcome::Pending)
      fail("config: the logger did not answer the configuration request");
    return nullptr;
  }
  pane->load(false);
  pane->load(true);
  return pane;
}

int runRead(std::vector<std::string>& args, const AppSettings& settings,
            const std::optional<std::string>& port) {
  const bool json = takeFlag(args, "--json");
  if (!args.empty()) return fail("config read: unexpected argument '" + args.front() + "'", 2);
  LinkSession session(settings, port);
  session.host().setQuiet(json);
  const auto pane = readSetup(session);
  if (pane == nullptr) return 1;
  if (json) {
    printJson(session, *pane);
  } else {
    printPane(*pane, session.config());
  }
  session.controller().disconnect();
  return 0;
}

int runWrite(std::vector<std::string>& args, AppSettings settings, const std::optional<std::string>& port) {
  std::vector<std::pair<std::string, std::string>> edits;
  for (const std::string& arg : args) {
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos || equals == 0)
      return fail("config write: '" + arg + "' is not KEY=VALUE", 2);
    edits.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
  }
  if (edits.empty()) return fail("config write: nothing to change", 2);
  if (const char* password = std::getenv(kPasswordVariable)) settings.managementPassword = password;

  // The command line is the confirmation of the write question; a delete that a logger offers after
  // the write asks its own Yes/No on the terminal.
  ScriptedAnswers answers;
  answers.okCancel = true;
  LinkSession session(settings, port, answers);
  const auto pane = readSetup(session);
  if (pane == nullptr) return 1;
  const auto keys = keysOf(*pane);
  for (auto& [key, value] : edits) {
    // The command line is UTF-8; the logger keeps its texts (name, channel names, ...) as bytes of
    // the site's code page, its name in GBK when it stores the name as UTF-16LE. Every text meets
    // the pane's checks whole: one longer than its field is refused, never cut.
    const bool name = key == "name";
    const TextCodePage page = name ? loggerNameCodePage(session.config()) : textCodePage();
    std::string refused;
    auto converted = utf8ToCodePage(value, value.size(), refused, page);
    if (!converted)
      return fail("config write: the logger's code page (" + std::string(textCodePageName(page)) +
                      ") cannot hold \"" + refused + "\" of " + key,
                  2);
    value = std::move(*converted);
  }
  for (const auto& [key, value] : edits) {
    const auto found = keys.find(key);
    const PaneItem* item = found == keys.end() ? nullptr : pane->findItem(found->second);
    if (item == nullptr) return fail("config write: this logger has no setting '" + key + "'", 2);
    if (!itemShown(*pane, item->id) || item->readOnly)
      return fail("config write: \"" + item->caption + "\" cannot be changed on this logger" +
                      (item->readOnly && passwordUnlocks(session, item->id)
                           ? " (set " + std::string(kPasswordVariable) + " to unlock it)"
                           : ""),
                  2);
    if (!item->allowedValues.empty() && std::find(item->allowedValues.begin(), item->allowedValues.end(),
                                                  value) == item->allowedValues.end()) {
      std::string allowed;
      for (const std::string& a : item->allowedValues) allowed += (allowed.empty() ? "" : ", ") + a;
      return fail("config write: " + key + " takes one of: " + allowed, 2);
    }
    // A number that its field cannot hold is refused before anything is sent.
    if (const auto refused = pane->refusal(item->id, value)) return fail("config write: " + *refused, 2);
    pane->valueChanged(item->id, value);
  }
  session.link().outcome = ExchangeOutcome::Pending;
  pane->pressButton(kButtonWrite);
  if (!session.loop().isRunning(TimerId::Reply)) return 1;  // refused; the reason is printed
  // The answer may be followed by further steps (interval, clock, an offered delete); they run to
  // their end here too.
  waitForExchange(session, 60);
  const ExchangeOutcome outcome = session.link().outcome;
  if (outcome == ExchangeOutcome::Pending) fail("config write: the logger did not answer");
  session.controller().disconnect();
  return outcome == ExchangeOutcome::Succeeded ? 0 : 1;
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
