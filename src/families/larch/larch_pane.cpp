/*
 * Models the setup pane of the infrared logger over the shared configuration and identity records.
 * load builds the items from the row table when the pane is disconnected or still empty, fills
 * them from the records when connected, and then sets the number formats of the delay and CH1
 * items. Each edit passes through valueChanged: it is stored as the item's text, turned into a
 * number and written into the matching record field. validate judges the entered texts before a
 * write, and pressButton runs the read or write action that was set through setActions.
 */
#include "families/larch/larch_pane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "families/common/item_text.h"

namespace ardeno {

namespace {

using namespace larch_item;

constexpr const char* kSystem = "A.System";
constexpr const char* kNoDelay = "No delay";
constexpr const char* kDelayed = "Delay";

// Each row gives category, item id, label, range hint, kind and a flag. The flag is set only on
// items that fill() takes from the logger and that valueChanged never writes back.
constexpr PaneItemRow kItems[] = {
    {kSystem, kName, "Name", "", PaneItemKind::Text, false},
    {kSystem, kType, "Type", "", PaneItemKind::Text, true},
    {kSystem, kModel, "Model", "", PaneItemKind::Text, true},
    {kSystem, kSerial, "SN ", "", PaneItemKind::Text, true},
    {kSystem, kFirmware, "Firmware", "", PaneItemKind::Text, true},
    {kSystem, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kSystem, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kSystem, kStartMode, "Start Mode", "", PaneItemKind::List, false},
    {kSystem, kDelay, "Delay Time(Secs)", " 0-43200", PaneItemKind::Number, false},
    {kSystem, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kSystem, kTotal, "Total", "", PaneItemKind::Text, true},
    {kSystem, kTemperatureUnit, "Temperature Type", "", PaneItemKind::List, false},
    {kSystem, kFireRate, "Firerate", "", PaneItemKind::Number, false},
    {kSystem, kOffset, "CH1", "", PaneItemKind::Text, false},
};

// Prints the pattern with the number 1 into a 160-byte buffer; longer text is cut by snprintf.
// validate stops at the first failure, so its line is always numbered 1, e.g. "1. Invalid
// configuration. Firerate must be in [1,100].".
std::string numbered(const char* pattern) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, 1);
  return text;
}

}  // namespace

CPropertiesPane_Larch::CPropertiesPane_Larch(LoggerConfig& config, LoggerIdentity& identity,
                                             const LinkState& link)
    : config_(config), identity_(identity), link_(link) {}

std::vector<PaneButton> CPropertiesPane_Larch::buttons() const {
  return {{kButtonRead, "Get setup information from logger."},
          {kButtonWrite, "Synchronize setup information and PC time to logger."}};
}

void CPropertiesPane_Larch::load(bool connected) {
  // A connected reload of a pane that already has categories keeps its items and their allowed
  // values, and only refreshes the texts.
  if (!connected || categories().empty()) {
    buildFromRows(kItems);
    findItem(kStartMode)->allowedValues = {kNoDelay, kDelayed};
    findItem(kTemperatureUnit)->allowedValues = {"F", "C"};
  }
  // Disconnected, the items keep whatever buildFromRows gave them.
  if (connected) fill();
  // These formats are applied on every load, whether or not the items were rebuilt.
  setNumberField(kDelay, signed32Field(1));
  // The 10 matches the division by 10.0 that valueChanged applies to the offset.
  setNumberField(kOffset, offsetField(10, 0));
  notifyChanged();
}

void CPropertiesPane_Larch::fill() {
  setValue(kName, fieldText(identity_.loggerName, 24));
  setTextField(kName, 24);
  setValue(kType, "IR Logger");
  setValue(kModel, fieldText(config_.modelText, 6));
  setValue(kSerial, fieldText(identity_.serialNumber, 10));
  setValue(kFirmware, fieldText(identity_.firmwareText, 5));
  setValue(kSampling, std::to_string(config_.samplingInterval));
  setValue(kLogging, std::to_string(config_.loggingInterval));
  // This is the inverse of valueChanged, where any text but "F" stores 1.
  setValue(kTemperatureUnit, config_.temperatureUnit != 0 ? "C" : "F");
  // Any nonzero start mode shows as "Delay".
  setValue(kStartMode, config_.startMode == 0 ? kNoDelay : kDelayed);
  setValue(kDelay, std::to_string(config_.startValue));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  // One decimal, e.g. an offset of -1.5 shows "-1.5".
  setValue(kOffset, formatNumber("%2.1f", config_.channelOffset[0]));
  setValue(kFireRate, std::to_string(config_.fireRate));
}

void CPropertiesPane_Larch::valueChanged(int itemId, const std::string& text) {
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (refusal(itemId, text)) return;
  setValue(itemId, text);
  // The number is used by the numeric cases below. For the offset it is taken in tenths, so 15
  // stores 1.5.
  const std::int64_t number = typedUnits(itemId, text).value_or(wholeNumber(text));
  switch (itemId) {
    case kName:
      // Zeroing first leaves no bytes of a longer old name behind a shorter new one; names over 24
      // characters are cut.
      identity_.loggerName.fill(0);
      std::memcpy(identity_.loggerName.data(), text.data(), std::min<std::size_t>(text.size(), 24));
      break;
    case kSampling:
      // Only the low 8 bits are kept (300 becomes 44), which is why validate reads the item texts
      // rather than this field.
      config_.samplingInterval = static_cast<std::uint8_t>(number);
      break;
    case kLogging:
      config_.loggingInterval = static_cast<std::uint32_t>(number);
      break;
    case kStartMode:
      // Only the exact text "Delay" selects mode 1.
      config_.startMode = text == kDelayed ? 1 : 0;
      break;
    case kDelay:
      config_.startValue = static_cast<std::int32_t>(number);
      break;
    case kOffset:
      config_.channelOffset[0] = static_cast<float>(static_cast<double>(number) / 10.0);
      break;
    case kTemperatureUnit:
      // Any text other than "F" stores 1.
      config_.temperatureUnit = text == "F" ? 0 : 1;
      break;
    case kFireRate:
      config_.fireRate = static_cast<std::uint8_t>(number);
      break;
    default:
      break;
  }
}

void CPropertiesPane_Larch::pressButton(int buttonId) {
  // While realtime mode is active, both buttons do nothing; an action that was never set is
  // skipped.
  if (link_.realtimeActive) return;
  if (buttonId == kButtonRead && actions_.readConfiguration) actions_.readConfiguration();
  if (buttonId == kButtonWrite && actions_.writeConfiguration) actions_.writeConfiguration();
}

std::vector<PaneSettingKey> CPropertiesPane_Larch::familyKeys() const {
  return {{"unit", kTemperatureUnit}, {"startmode", kStartMode}, {"delay", kDelay}, {"firerate", kFireRate}};
}

std::vector<std::pair<std::string, long long>> CPropertiesPane_Larch::familySettings() const {
  return {{"temperatureUnit", config_.temperatureUnit},
          {"startMode", config_.startMode},
          {"startValue", config_.startValue},
          {"fireRate", config_.fireRate}};
}

// Range failures carry the "Configuration is invalid." prefix, while the relation and fire-rate
// messages do not. For example, sampling 10 with logging 5 passes both range checks and returns
// the relation line.
std::optional<std::string> CPropertiesPane_Larch::validate() const {
  const long sampling = numberValue(kSampling);
  const long logging = numberValue(kLogging);
  const long fireRate = numberValue(kFireRate);
  const std::string invalid = "Configuration is invalid.";
  if (sampling < 1 || sampling > 240)
    return invalid + numbered("%d. The refresh interval is invalid, and it must be in [1,240].");
  if (logging < 2 || logging > 86400)
    return invalid + numbered("%d. The Record interval is invalid, and it must be in [2,86400].");
  if (logging < sampling)
    return numbered(
        "%d. Invalid configuration. The Log interval must be more than that of Sampling interval.");
  if (fireRate < 1 || fireRate > 100)
    return numbered("%d. Invalid configuration. Firerate must be in [1,100].");
  return std::nullopt;
}

}  // namespace ardeno
