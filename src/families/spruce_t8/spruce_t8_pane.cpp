/*
 * Builds and drives the setup pane of the 8-channel thermocouple logger. A fixed row table becomes
 * the pane's items, fill copies the shared LoggerConfig into them, valueChanged writes each
 * accepted edit back into that configuration, and validate checks it before a write. The pane
 * holds only references to the configuration, the settings and the link state, which must outlive
 * it, so it sees what the reply parser stored and what the write builder will send. The link's
 * model code decides what shows and what is checked: 80 and 81 add channel names, and 81 alone the
 * temperature unit.
 */
#include "families/spruce_t8/spruce_t8_pane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "families/common/item_text.h"
#include "families/spruce_t8/spruce_t8_records.h"
#include "families/spruce_t8/spruce_t8_texts.h"
#include "logdata/passwords.h"

namespace ardeno {

namespace {

using namespace spruce_t8_item;
namespace text = spruce_t8_text;

// The rows are grouped by these strings, and fill hides the offset and channel-name groups by the
// same ones.
constexpr const char* kSystemCategory = "A.System";
constexpr const char* kSamplingCategory = "B.Sampling";
constexpr const char* kStorageCategory = "C.Storage";
constexpr const char* kOffsetCategory = "D.Offset";
constexpr const char* kNameCategory = "E.Channel Name";

// Each row gives category, item id, label, hint, kind and a flag that is true only for the serial,
// type, model, firmware, logs and total rows, which fill sets from the logger and valueChanged
// never stores. The hints repeat validate's limits of 1-240 and 2-86400.
constexpr PaneItemRow kItems[] = {
    {kSystemCategory, kName, "Name", "", PaneItemKind::Text, false},
    {kSystemCategory, kSerial, "SN ", "", PaneItemKind::Text, true},
    {kSystemCategory, kType, "Type", "", PaneItemKind::Text, true},
    {kSystemCategory, kModel, "Model", "", PaneItemKind::Text, true},
    {kSystemCategory, kFirmware, "Firmware", "", PaneItemKind::Text, true},
    {kSystemCategory, kTemperatureType, "Temperature Type", "", PaneItemKind::List, false},
    {kSamplingCategory, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kSamplingCategory, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kStorageCategory, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kStorageCategory, kTotal, "Total", "", PaneItemKind::Text, true},
    {kOffsetCategory, kOffset[0], "CH1", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[1], "CH2", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[2], "CH3", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[3], "CH4", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[4], "CH5", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[5], "CH6", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[6], "CH7", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[7], "CH8", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[0], "Name 1", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[1], "Name 2", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[2], "Name 3", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[3], "Name 4", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[4], "Name 5", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[5], "Name 6", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[6], "Name 7", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[7], "Name 8", "", PaneItemKind::Text, false},
};

// Linear search; -1 for an absent id lets valueChanged tell offset rows from name rows: 169 is
// index 4 in kOffset and absent from kChannelName.
int indexOf(const int (&ids)[8], int id) {
  for (int i = 0; i < 8; ++i)
    if (ids[i] == id) return i;
  return -1;
}

bool namedModel(int model) {
  return model == 80 || model == 81;
}

}  // namespace

CPropertiesPane_SpruceT8::CPropertiesPane_SpruceT8(LoggerConfig& config, const AppSettings& settings,
                                                   const LinkState& link, SpruceT8PaneActions actions)
    : config_(config), settings_(settings), link_(link), actions_(std::move(actions)) {}

std::vector<PaneButton> CPropertiesPane_SpruceT8::buttons() const {
  return {{kButtonRead, "Get setup information from logger."},
          {kButtonWrite, "Synchronize setup information and PC time to logger."}};
}

// Rebuilds the items only when disconnected or when none exist yet, so a connected reload keeps
// them and just refreshes their values; the unit list is set right after each rebuild.
void CPropertiesPane_SpruceT8::load(bool connected) {
  if (!connected || categories().empty()) {
    buildFromRows(kItems);
    findItem(kTemperatureType)->allowedValues = {"F", "C"};
  }
  if (connected) fill();
  for (int i = 0; i < 8; ++i) setNumberField(kOffset[i], offsetField(10, i));
  notifyChanged();
}

void CPropertiesPane_SpruceT8::fill() {
  const int model = link_.modelCode;
  setValue(kName, fieldText(config_.identity.loggerName, 24));
  setValue(kSerial, fieldText(config_.identity.serialNumber, 10));
  setValue(kType, "data logger");
  setValue(kModel, fieldText(config_.modelText, 8));
  setValue(kFirmware, fieldText(config_.identity.firmwareText, 5));
  // 0 means F and any other value C, matching valueChanged, which stores 0 for "F" and 1
  // otherwise.
  setValue(kTemperatureType, config_.temperatureUnit != 0 ? "C" : "F");
  // Only the 218-byte record of model code 81 carries the unit.
  setHidden(kTemperatureType, model != 81);
  setValue(kSampling, std::to_string(config_.samplingInterval));
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  // Offsets change the logger's calibration: only the management password makes them editable.
  const bool unlocked = managementUnlocked(settings_);
  for (int i = 0; i < 8; ++i) {
    setValue(kOffset[i], formatNumber("%3.1f", config_.channelOffset[i]));
    setHidden(kOffset[i], false);
    setReadOnly(kOffset[i], !unlocked);
    setValue(kChannelName[i], config_.identity.channelName[i]);
  }
  setCategoryHidden(kNameCategory, !namedModel(model));
  // The offset group follows the showOffset setting alone, independent of the password.
  setCategoryHidden(kOffsetCategory, settings_.showOffset == 0);
}

void CPropertiesPane_SpruceT8::valueChanged(int itemId, const std::string& value) {
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (refusal(itemId, value)) return;
  // For an offset row the number is in tenths and is divided by 10 below: 25 stores 2.5.
  const std::int64_t number = typedUnits(itemId, value).value_or(wholeNumber(value));
  setValue(itemId, value);
  if (itemId == kName) {
    // Zeroed first so a shorter name leaves no bytes of the old one; a name over 24 bytes is cut
    // to 24.
    config_.identity.loggerName.fill(0);
    std::memcpy(config_.identity.loggerName.data(), value.data(), std::min<std::size_t>(value.size(), 24));
  } else if (itemId == kSampling) {
    // Cut to 8 bits: 300 stores 44, while the pane keeps showing 300, which validate then refuses.
    config_.samplingInterval = static_cast<std::uint8_t>(number);
  } else if (itemId == kLogging) {
    config_.loggingInterval = static_cast<std::uint32_t>(number);
  } else if (itemId == kTemperatureType) {
    config_.temperatureUnit = value == "F" ? 0 : 1;
  } else if (const int o = indexOf(kOffset, itemId); o >= 0) {
    config_.channelOffset[o] = static_cast<float>(static_cast<double>(number) / 10.0);
  } else if (const int n = indexOf(kChannelName, itemId); n >= 0) {
    config_.identity.channelName[n] = value;
  }
}

// Ignored while disconnected or during realtime reading; an action left empty is skipped.
void CPropertiesPane_SpruceT8::pressButton(int buttonId) {
  if (!link_.connected || link_.realtimeActive) return;
  if (buttonId == kButtonRead && actions_.readConfiguration) actions_.readConfiguration();
  if (buttonId == kButtonWrite && actions_.writeConfiguration) actions_.writeConfiguration();
}

std::vector<PaneSettingKey> CPropertiesPane_SpruceT8::familyKeys() const {
  std::vector<PaneSettingKey> keys = {{"temperature-unit", kTemperatureType}};
  for (int i = 0; i < 8; ++i) keys.push_back({"channel-name" + std::to_string(i + 1), kChannelName[i]});
  return keys;
}

std::vector<std::pair<std::string, long long>> CPropertiesPane_SpruceT8::familySettings() const {
  return {{"temperatureUnit", config_.temperatureUnit}};
}

std::optional<std::string> CPropertiesPane_SpruceT8::validate() const {
  // The pane's numbers, before the sampling interval is cut to the 8 bits the logger keeps.
  const long sampling = numberValue(kSampling);
  const long logging = numberValue(kLogging);
  if (sampling < 1 || sampling > 240) return invalidEntry(text::kSamplingRange, 1);
  const int model = link_.modelCode;
  if (!namedModel(model)) {
    // Without names an out-of-range logging interval gets the ordering message too: sampling 5
    // with logging 90000 reports kLogNotAboveSampling. Names and offsets are not checked for these
    // model codes.
    if (sampling > logging || logging < 2 || logging > 86400)
      return invalidEntry(text::kLogNotAboveSampling, 1);
    return std::nullopt;
  }
  if (logging < 2 || logging > 86400) return invalidEntry(text::kLoggingRange, 1);
  if (sampling > logging) return invalidEntry(text::kLogNotAboveSampling, 1);
  for (int i = 0; i < 8; ++i) {
    const std::size_t length = config_.identity.channelName[i].size();
    // Each name needs 1 to 16 bytes, so an empty one is refused; the message counts channels from
    // 1.
    if (length < 1 || length > spruce_t8::kChannelNameBytes) return invalidEntry(text::kChannelName, i + 1);
  }
  // Offsets are limited to -100..100 only for model code 81.
  if (model == 81) {
    for (int i = 0; i < 8; ++i)
      if (config_.channelOffset[i] < -100.0f || config_.channelOffset[i] > 100.0f)
        return invalidEntry(text::kChannelOffset, i + 1);
  }
  return std::nullopt;
}

}  // namespace ardeno
