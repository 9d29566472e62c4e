/*
 * Parses the input text into a head line and a list of edits, builds a Bench around a simulated
 * logger, connects and then runs one of three write paths. Every path turns down the whole edit
 * list at the first edit it cannot take, before anything is sent. Each exchange is driven to its
 * end by settle(), which answers each written request in order and moves the virtual clock until
 * no timer is left. The writers depend on connect() having run first, because they check
 * link.outcome. The log storage and the scratch folder are kept across runs; the folder is emptied
 * at the end of each run.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "families/common/pane_model.h"
#include "families/family_registry.h"
#include "fuzz_support.h"
#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_family.h"
#include "families/setup_panes.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "families/spruce_va/spruce_va_texts.h"
#include "link/input_scaling.h"
#include "link/link_controller.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/text_codepage.h"
#include "sim/device_model.h"
#include "sim/recording_host.h"
#include "sim/scripted_transport.h"
#include "sim/virtual_clock.h"

// A logger of a chosen type and model code (the simulator's model of it, answering in-process)
// is connected and its configuration read; then KEY=VALUE edits go in the way ardeno-cli's
// `config write`, `channels write` and `input-scaling write` put them, and the Write runs to its
// end. The input is text:
//   TYPE MODEL config|channels|scaling [MANAGEMENT-PASSWORD]
//   KEY=VALUE
//   ...
// Every request the program sends is kept; a Write that the pane refuses must not have sent one.
namespace {

using namespace ardeno;

// The only port the lister reports and the transport accepts, so connect() always finds exactly
// this one.
constexpr const char* kPort = "/dev/ttyACM0";
// Bounds settle() so that a logger model that keeps a timer alive cannot hang the run.
constexpr int kMaxSteps = 4000;

// Made on the first call and reused by every later run in the process.
const std::string& scratchFolder() {
  static const std::string folder = fuzz::makeScratchFolder("ardeno-edit-fuzz");
  return folder;
}

// Splits on '\n' only; a final newline adds no empty line, but "a\n\nb" yields an empty middle
// line, which the entry point then turns down. The min() keeps remove_prefix in range when the
// last line has no newline, since end is then text.size().
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// Splits on spaces, and runs of spaces count as one; tabs stay inside a word, so "  21  57 config"
// gives {"21","57","config"}.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

// Reads leading decimal digits, so "21x" gives 21; a word with no leading digit, a '-' or a value
// that overflows leaves value at 0.
unsigned long numberOf(std::string_view word) {
  unsigned long value = 0;
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}

// The program's side (controller, scripted port, virtual clock) and the simulated logger; every
// request written to the port is answered by the logger model at once.
struct Bench {
  // The controller holds references to the members declared before it. Declaring it last means it
  // is destroyed first, while those members still exist.
  Bench(int type, int model, LogDataSet& data, const std::string& password) {
    settings.dataFolder = scratchFolder();
    settings.programFolder = scratchFolder();
    settings.managementPassword = password;
    sim::DeviceOptions options;
    options.loggerType = type;
    options.modelCode = model;
    device = sim::makeDeviceModel(options);
    controller = std::make_unique<LinkController>(link, config, data, settings, transport, clock, host);
    // Families are registered before any connect, so the identify reply can be matched to a
    // family.
    registerFamilies(*controller);
    transport.openable.insert(kPort);
    controller->setPortLister([] { return std::vector<PortEntry>{{1, kPort}}; });
    host.yesNoAnswer = false;  // a delete offered after the write is declined
  }

  // A running reply or download timer means an exchange is still in flight.
  bool busy() const { return clock.isRunning(TimerId::Reply) || clock.isRunning(TimerId::Download); }

  // Answers every request and runs the clock until no exchange is pending.
  void settle() {
    // Each pass either answers the oldest unanswered request or moves time forward. After an
    // answer, the loop goes straight on, so a request the reply causes is answered on the next
    // pass.
    for (int step = 0; step < kMaxSteps; ++step) {
      if (answered < transport.written.size()) {
        // Copied rather than referenced, so the request stays valid if transport.written grows
        // while the replies are delivered.
        const std::vector<std::uint8_t> request = transport.written[answered++];
        const auto reply = device->answer(request);
        clock.advance(1);
        if (!reply.empty() && transport.isReading()) transport.deliver(reply);
        for (const auto& piece : device->takeFollowUps()) {
          // The max() gives each follow-up at least 1 ms, even when the model reports a zero or
          // negative pause.
          clock.advance(std::max(1, device->followUpPauseMs()));
          if (transport.isReading()) transport.deliver(piece);
        }
        continue;
      }
      // Steps of 100 ms while busy let reply timeouts fire and resends go out. The idle check
      // comes after the advance, because a timer that fires may write a new request.
      clock.advance(busy() ? 100 : 1);
      if (!busy() && answered == transport.written.size()) return;
    }
  }

  AppSettings settings;
  LinkState link;
  LoggerConfig config;
  sim::ScriptedTransport transport;
  sim::VirtualClock clock;
  sim::RecordingHost host;
  std::unique_ptr<sim::DeviceModel> device;
  std::unique_ptr<LinkController> controller;
  // Index into transport.written of the next request to give the device; settle() keeps it at or
  // below the size.
  std::size_t answered = 0;
};

using Edits = std::vector<std::pair<std::string, std::string>>;

// --- config write: the keys every pane shares and the family's own, as ardeno-cli names them.
constexpr int kNameItem = 106;
// Upper limit on the code-page bytes of the name edit; other keys are limited only by the length
// of their own typed text.
constexpr std::size_t kLoggerNameBytes = 24;

// Maps each key name to its pane item, e.g. "high3" to 148, "low3" to 147, "offset5" to 169.
// Family keys are added last and replace a shared key of the same name.
std::map<std::string, int> configKeys(const PaneModel& pane) {
  constexpr int kHigh[4] = {126, 129, 148, 149};
  constexpr int kLow[4] = {127, 130, 147, 150};
  constexpr int kOffset[8] = {151, 152, 153, 154, 169, 170, 171, 172};
  std::map<std::string, int> keys = {{"name", kNameItem}, {"sampling", 113}, {"logging", 114}};
  for (int i = 0; i < 4; ++i) {
    keys["high" + std::to_string(i + 1)] = kHigh[i];
    keys["low" + std::to_string(i + 1)] = kLow[i];
  }
  for (int i = 0; i < 8; ++i) keys["offset" + std::to_string(i + 1)] = kOffset[i];
  for (const PaneSettingKey& k : pane.familyKeys()) keys[k.key] = k.itemId;
  return keys;
}

// The first listed item with the same id decides. An item in no category, in a hidden category,
// hidden itself or read-only is not editable.
bool editable(const PaneModel& pane, const PaneItem& item) {
  for (const PaneCategory& c : pane.categories())
    for (const PaneItem& i : c.items)
      if (i.id == item.id) return !c.hidden && !i.hidden && !item.readOnly;
  return false;
}

void writeConfig(Bench& bench, const Edits& edits) {
  auto pane = makeSetupPane(setupPaneOf(bench.link.loggerType), *bench.controller);
  // Nothing happens without a pane for this type or without a successful configuration read at
  // connect.
  if (pane == nullptr || bench.link.outcome != ExchangeOutcome::Succeeded) return;
  pane->load(false);
  pane->load(true);
  const auto keys = configKeys(*pane);
  // Edits apply in input order, so a later edit of the same key wins. Any refusal (bad conversion,
  // unknown key, uneditable item, value outside allowedValues) returns before Write is pressed.
  for (const auto& [key, typed] : edits) {
    const bool name = key == "name";
    const TextCodePage page = name ? loggerNameCodePage(bench.config) : textCodePage();
    std::string refused;
    const auto value = utf8ToCodePage(typed, name ? kLoggerNameBytes : typed.size(), refused, page);
    if (!value) return;
    const auto found = keys.find(key);
    const PaneItem* item = found == keys.end() ? nullptr : pane->findItem(found->second);
    if (item == nullptr || !editable(*pane, *item)) return;
    if (!item->allowedValues.empty() &&
        std::find(item->allowedValues.begin(), item->allowedValues.end(), *value) == item->allowedValues.end())
      return;
    pane->valueChanged(item->id, *value);
  }
  // Reset so the outcome seen afterwards belongs to this Write and not to the earlier read.
  bench.link.outcome = ExchangeOutcome::Pending;
  // Request count before the press, so the check below can tell whether the Write sent anything.
  const std::size_t sentBefore = bench.transport.written.size();
  pane->pressButton(kButtonWrite);
  // A Write the pane refuses (a value that does not fit its field) is told and sends nothing.
  if (!bench.clock.isRunning(TimerId::Reply) && bench.transport.written.size() != sentBefore) std::abort();
  bench.settle();
}

// --- channels write (type 21): the boxes of the channel setup form.
void writeChannels(Bench& bench, const Edits& edits) {
  // The form starts from the logger's current channel setup, so boxes that no edit names keep
  // their read values.
  if (bench.link.loggerType != 21 || bench.link.outcome != ExchangeOutcome::Succeeded) return;
  rowan::ChannelSetupForm form = rowan::formOf(bench.config.channelSetup, bench.settings.customUnitText);
  using Box = std::string* (*)(rowan::ChannelSetupForm&);
  // Key name paired with the form box it fills; boxes take the typed text unchecked, and
  // writeRowanChannelSetup decides whether it is valid.
  const std::pair<const char*, Box> boxes[] = {
      {"current-low1", [](rowan::ChannelSetupForm& f) { return &f.currentLow[0]; }},
      {"current-high1", [](rowan::ChannelSetupForm& f) { return &f.currentHigh[0]; }},
      {"display-low1", [](rowan::ChannelSetupForm& f) { return &f.displayLow[0]; }},
      {"display-high1", [](rowan::ChannelSetupForm& f) { return &f.displayHigh[0]; }},
      {"unit1", [](rowan::ChannelSetupForm& f) { return &f.unitSymbol[0]; }},
      {"current-low2", [](rowan::ChannelSetupForm& f) { return &f.currentLow[1]; }},
      {"current-high2", [](rowan::ChannelSetupForm& f) { return &f.currentHigh[1]; }},
      {"display-low2", [](rowan::ChannelSetupForm& f) { return &f.displayLow[1]; }},
      {"display-high2", [](rowan::ChannelSetupForm& f) { return &f.displayHigh[1]; }},
      {"unit2", [](rowan::ChannelSetupForm& f) { return &f.unitSymbol[1]; }},
      {"unit3", [](rowan::ChannelSetupForm& f) { return &f.unitSymbol[2]; }},
      {"multiplier", [](rowan::ChannelSetupForm& f) { return &f.multiplier; }},
  };
  // An unknown key or mode text ends the run before any write; a mode is stored as its index in
  // kWorkModes.
  for (const auto& edit : edits) {
    const std::string& key = edit.first;
    const std::string& value = edit.second;
    if (key == "mode") {
      const auto* mode = std::find(std::begin(rowan::kWorkModes), std::end(rowan::kWorkModes), value);
      if (mode == std::end(rowan::kWorkModes)) return;
      form.workMode = static_cast<int>(mode - std::begin(rowan::kWorkModes));
      continue;
    }
    const auto* box = std::find_if(std::begin(boxes), std::end(boxes), [&](const auto& b) { return key == b.first; });
    if (box == std::end(boxes)) return;
    *box->second(form) = value;
  }
  bench.link.outcome = ExchangeOutcome::Pending;
  const std::size_t sentBefore = bench.transport.written.size();
  // A form the writer turns down must leave the port untouched.
  if (!writeRowanChannelSetup(*bench.controller, form)) {
    if (bench.transport.written.size() != sentBefore) std::abort();
    return;
  }
  bench.settle();
}

// --- input-scaling write (type 12, model codes 51 and 53): the checks ardeno-cli makes, then the
// write of what the logger holds with the edits put in.
template <std::size_t N>
bool setChoice(std::uint8_t& field, const std::array<const char*, N>& names, const std::string& value) {
  // Stores the index of the exact name, e.g. "rtd" in kInputNames gives 3; with no match the field
  // is left unchanged.
  for (std::size_t i = 0; i < N; ++i)
    if (value == names[i]) {
      field = static_cast<std::uint8_t>(i);
      return true;
    }
  return false;
}

// The whole text must be a decimal number within Wire's range: for int16_t "-32768" passes, while
// "40000", "12a", "+5" and "" are turned down.
template <typename Wire>
bool setNumber(std::int32_t& field, const std::string& value) {
  std::int64_t number = 0;
  const char* end = value.data() + value.size();
  const auto parsed = std::from_chars(value.data(), end, number);
  if (value.empty() || parsed.ec != std::errc() || parsed.ptr != end || number < std::numeric_limits<Wire>::min() ||
      number > std::numeric_limits<Wire>::max())
    return false;
  field = static_cast<std::int32_t>(number);
  return true;
}

// Keys take a channel suffix from 1 to 4. display-high allows 32-bit values while the other limits
// are 16-bit, and a unit may be at most 3 bytes after code-page conversion.
bool applyScaling(InputScaling& s, const std::string& key, const std::string& value) {
  constexpr std::array<const char*, 6> kInputNames = {"current", "voltage", "thermocouple", "rtd", "count", "rate"};
  for (std::size_t c = 0; c < 4; ++c) {
    const std::string n = std::to_string(c + 1);
    if (key == "input" + n) return setChoice(s.inputType[c], kInputNames, value);
    if (key == "thermocouple" + n) return setChoice(s.thermocoupleType[c], spruce_va_text::kThermocoupleTypes, value);
    if (key == "measure-low" + n) return setNumber<std::int16_t>(s.measureLow[c], value);
    if (key == "measure-high" + n) return setNumber<std::int16_t>(s.measureHigh[c], value);
    if (key == "display-low" + n) return setNumber<std::int16_t>(s.displayLow[c], value);
    if (key == "display-high" + n) return setNumber<std::int32_t>(s.displayHigh[c], value);
    if (key == "unit" + n) {
      std::string refused;
      auto bytes = utf8ToCodePage(value, value.size(), refused);
      if (!bytes || bytes->size() > 3) return false;
      s.unitSymbol[c] = std::move(*bytes);
      return true;
    }
  }
  return false;
}

void writeScaling(Bench& bench, const Edits& edits) {
  // A trial pass on a throwaway InputScaling, so that one bad edit ends the run before any
  // exchange.
  InputScaling checked;
  for (const auto& [key, value] : edits)
    if (!applyScaling(checked, key, value)) return;
  if (!hasInputScaling(bench.link)) return;
  bench.link.outcome = ExchangeOutcome::Pending;
  // The logger's current scaling is read first, so that fields no edit names are written back as
  // the logger holds them.
  readInputScaling(*bench.controller);
  bench.settle();
  if (bench.link.outcome != ExchangeOutcome::Succeeded) return;
  // Return values are ignored because the trial pass above has already accepted every edit.
  for (const auto& [key, value] : edits) applyScaling(bench.config.inputScaling, key, value);
  bench.link.outcome = ExchangeOutcome::Pending;
  writeInputScaling(*bench.controller);
  bench.settle();
}

}  // namespace

// Returning -1 for a malformed input tells libFuzzer not to add it to the corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const auto lines = linesOf({reinterpret_cast<const char*>(bytes), size});
  if (lines.empty()) return -1;
  const auto head = wordsOf(lines[0]);
  if (head.size() < 3) return -1;
  Edits edits;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t equals = lines[i].find('=');
    // Every line after the head needs a key before its '='; an empty line has no '=' and turns the
    // input down.
    if (equals == std::string_view::npos || equals == 0) return -1;
    edits.emplace_back(lines[i].substr(0, equals), lines[i].substr(equals + 1));
  }
  if (edits.empty()) return -1;

  // Kept storage for the log, copied over from a pristine one: allocating its sample arrays anew
  // would take most of the run.
  static const auto pristine = std::make_unique<const LogDataSet>();
  static const auto data = std::make_unique<LogDataSet>();
  *data = *pristine;
  // Type is reduced to a valid logger type, and the model keeps its low 16 bits, e.g. 65593
  // becomes 57.
  const int type = static_cast<int>(numberOf(head[0]) % (kMaxLoggerType + 1));
  const int model = static_cast<int>(numberOf(head[1]) & 0xFFFF);
  // An optional fourth word is the management password; without one it is empty.
  Bench bench(type, model, *data, head.size() > 3 ? std::string(head[3]) : std::string());
  bench.controller->connect();
  bench.settle();
  // With no logger connected there is nothing to edit.
  if (!bench.link.connected) return 0;

  // An unknown command word runs no write, but the link is still closed below.
  if (head[2] == "config")
    writeConfig(bench, edits);
  else if (head[2] == "channels")
    writeChannels(bench, edits);
  else if (head[2] == "scaling")
    writeScaling(bench, edits);
  // Settling after disconnect lets the closing exchange finish before the Bench goes away.
  bench.controller->disconnect();
  bench.settle();

  // Leaves no file from this run for the next one to find.
  fuzz::emptyFolder(scratchFolder());
  return 0;
}
