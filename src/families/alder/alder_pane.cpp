/*
 * Models the setup pane of logger types 1, 9 and 12. The item table is built once and filled from
 * the shared LoggerConfig whenever a logger is connected. The items are then hidden or locked
 * according to logger type, model, channel count and settings. Every edit goes straight back into
 * the configuration through valueChanged. The Read and Write buttons are handed to actions
 * supplied from outside. load sets the order: build when needed, fill, declare number fields, then
 * notify.
 */
#include "families/alder/alder_pane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "families/alder/alder_records.h"
#include "families/common/item_text.h"
#include "logdata/passwords.h"

namespace ardeno {

namespace {

using namespace alder_item;

constexpr const char* kSystemCategory = "A.System";
constexpr const char* kSamplingCategory = "B.Sampling";
constexpr const char* kStorageCategory = "C.Storage";
constexpr const char* kAlarmCategory = "Alarm Threashold";

// Display order of the pane.
constexpr PaneItemRow kItems[] = {
    {kSystemCategory, kName, "Name", "", PaneItemKind::Text, false},
    {kSystemCategory, kSerial, "SN ", "", PaneItemKind::Text, true},
    {kSystemCategory, kType, "Type", "", PaneItemKind::Text, true},
    {kSystemCategory, kModel, "Model", "", PaneItemKind::Text, true},
    {kSystemCategory, kFirmware, "Firmware", "", PaneItemKind::Text, true},
    {kSamplingCategory, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kSamplingCategory, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kStorageCategory, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kStorageCategory, kManu, "Manu", "", PaneItemKind::Text, true},
    {kStorageCategory, kTotal, "Total", "", PaneItemKind::Text, true},
    {kAlarmCategory, kHigh[0], "CH1 High", "", PaneItemKind::Number, false},
    {kAlarmCategory, kLow[0], "CH1 Low", "", PaneItemKind::Number, false},
    {kAlarmCategory, kHigh[1], "CH2 High", "", PaneItemKind::Number, false},
    {kAlarmCategory, kLow[1], "CH2 Low", "", PaneItemKind::Number, false},
    {kAlarmCategory, kHigh[2], "CH3 High", "", PaneItemKind::Number, false},
    {kAlarmCategory, kLow[2], "CH3 Low", "", PaneItemKind::Number, false},
    {kAlarmCategory, kHigh[3], "CH4 High", "", PaneItemKind::Number, false},
    {kAlarmCategory, kLow[3], "CH4 Low", "", PaneItemKind::Number, false},
    {kOffsetCategory, kOffset[0], "CH1", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[1], "CH2", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[2], "CH3", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[3], "CH4", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[4], "CH5", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[5], "CH6", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[6], "CH7", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[7], "CH8", "", PaneItemKind::Text, false},
};

// Returns the item's position in a four-entry id list, or -1. valueChanged uses it to map a limit
// item to its channel.
int indexOf(const int (&ids)[4], int id) {
  for (int i = 0; i < 4; ++i)
    if (ids[i] == id) return i;
  return -1;
}

}  // namespace

// Checks run in a fixed order: sampling range, logging range, then logging not below sampling. For
// example, sampling 10 with logging 5 passes both ranges and gets the third message, while
// sampling 0 gets the first whatever the logging value.
std::optional<std::string> validateIntervals(long sampling, long logging) {
  // Only the first failure is reported, so its number is always 1.
  char text[160];
  if (sampling < 1 || sampling > 240) {
    std::snprintf(text, sizeof text, "%d. The refresh interval is invalid, and it must be in [1,240].", 1);
  } else if (logging < 1 || logging > 86400) {
    std::snprintf(text, sizeof text, "%d. The Record interval is invalid, and it must be in [1,86400].", 1);
  } else if (logging < sampling) {
    std::snprintf(text, sizeof text,
                  "%d. Invalid configuration. The Log interval must be more than that of Sampling interval.",
                  1);
  } else {
    return std::nullopt;
  }
  return std::string(text);
}

// Only references are kept, so the config, settings and link must outlive the pane.
CPropertiesPane_Alder::CPropertiesPane_Alder(LoggerConfig& config, const AppSettings& settings,
                                             const LinkState& link, AlderPaneActions actions)
    : config_(config), settings_(settings), link_(link), actions_(std::move(actions)) {}

std::vector<PaneButton> CPropertiesPane_Alder::buttons() const {
  return {{kButtonRead, "Get setup information from logger."},
          {kButtonWrite, "Synchronize setup information and PC time to logger."}};
}

void CPropertiesPane_Alder::load(bool connected) {
  // The items are rebuilt when disconnected or when none exist yet. A reload while connected keeps
  // the items and only refills their values.
  if (!connected || categories().empty()) build();
  if (connected) fill();
  declareNumbers();
  notifyChanged();
}

void CPropertiesPane_Alder::declareNumbers() {
  // The write carries the first limit pair in 32 bits, the others in 16.
  for (int i = 0; i < 4; ++i) {
    setNumberField(kHigh[i], i == 0 ? signed32Field(1) : signed16Field(1));
    setNumberField(kLow[i], i == 0 ? signed32Field(1) : signed16Field(1));
  }
  // CH1 to CH4 use the model's units per one. CH5 to CH8 always use 10, one decimal, which matches
  // the %3.1f text fill gives them.
  const int units = alder::offsetUnitsPerOne(link_.modelCode);
  for (int i = 0; i < 8; ++i) setNumberField(kOffset[i], offsetField(i < 4 ? units : 10, i));
}

void CPropertiesPane_Alder::build() {
  buildFromRows(kItems);
}

void CPropertiesPane_Alder::fill() {
  const int model = link_.modelCode;
  // The name field holds 24 characters, the same size valueChanged copies back.
  setValue(kName, fieldText(config_.identity.loggerName, 24));
  setTextField(kName, 24);
  setValue(kType, "data logger");
  setValue(kModel, fieldText(config_.modelText, 6));
  setValue(kSerial, fieldText(config_.identity.serialNumber, 10));
  setValue(kFirmware, fieldText(config_.identity.firmwareText, 5));
  setValue(kSampling, std::to_string(config_.samplingInterval));
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  setValue(kManu, std::to_string(config_.manualLogs));

  for (int i = 0; i < 8; ++i)
    setValue(kOffset[i], formatNumber(i < 4 && model == 54 ? "%3.2f" : "%3.1f", config_.channelOffset[i]));

  const int type = link_.loggerType;
  // Manual logs are shown only for types that keep them; types 9, 10 and 12 hide the item.
  setHidden(kManu, type == 9 || type == 10 || type == 12);

  for (int i = 0; i < 4; ++i) {
    setValue(kHigh[i], std::to_string(config_.highLimit[i]));
    setValue(kLow[i], std::to_string(config_.lowLimit[i]));
  }
  applyLimitVisibility(config_.identity.channelCount, model);
  applyOffsetRules(config_.identity.channelCount, model);
  // This runs after applyOffsetRules, so with showOffset off the whole category is hidden whatever
  // those rules decided.
  setCategoryHidden(kOffsetCategory, settings_.showOffset == 0);
}

void CPropertiesPane_Alder::applyLimitVisibility(unsigned channels, int model) {
  // The pane has limits for four channels; loggers with more channels and model 54 set none here.
  const bool limitsApply = channels >= 1 && channels <= 4 && model != 54;
  for (unsigned i = 0; i < 4; ++i) {
    const bool shown = limitsApply && i < channels;
    setHidden(kHigh[i], !shown);
    setHidden(kLow[i], !shown);
  }
}

void CPropertiesPane_Alder::applyOffsetRules(unsigned channels, int model) {
  // Offsets change the logger's calibration, so without the management password only the loggers
  // whose offsets are meant for users (model 1: CH1, model 4: CH1..CH4) keep them editable.
  const bool unlocked = managementUnlocked(settings_);
  for (int i = 0; i < 8; ++i) {
    // For example, model 4 with 2 channels shows CH1 and CH2 editable and hides CH3 and CH4. CH5
    // to CH8 are never shown. With a channel count outside 1 to 4, CH1 to CH4 all stay shown.
    bool editable = unlocked || (model == 1 && i == 0) || (model == 4 && i < 4);
    bool shown = i < 4;
    if (model == 1 && i > 0) shown = false;
    if (channels >= 1 && channels <= 4 && i >= static_cast<int>(channels)) shown = false;
    setReadOnly(kOffset[i], !editable);
    setHidden(kOffset[i], !shown);
  }
}

void CPropertiesPane_Alder::valueChanged(int itemId, const std::string& text) {
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (refusal(itemId, text)) return;
  setValue(itemId, text);
  // An item with typed units uses them. Otherwise the text is taken as a whole number.
  const std::int64_t number = typedUnits(itemId, text).value_or(wholeNumber(text));
  if (itemId == kName) {
    // Zero-filled first, so a shorter new name leaves no tail of the old one. Text beyond 24 bytes
    // is cut off.
    config_.identity.loggerName.fill(0);
    std::memcpy(config_.identity.loggerName.data(), text.data(), std::min<std::size_t>(text.size(), 24));
  } else if (itemId == kSampling) {
    // Only 8 bits are kept, so 300 is stored as 44. validate therefore checks the entered text
    // instead of this field.
    config_.samplingInterval = static_cast<std::uint8_t>(number);
  } else if (itemId == kLogging) {
    config_.loggingInterval = static_cast<std::uint32_t>(number);
  } else if (const int h = indexOf(kHigh, itemId); h >= 0) {
    config_.highLimit[h] = static_cast<std::int32_t>(number);
  } else if (const int l = indexOf(kLow, itemId); l >= 0) {
    config_.lowLimit[l] = static_cast<std::int32_t>(number);
  } else {
    for (int i = 0; i < 8; ++i)
      if (kOffset[i] == itemId)
        config_.channelOffset[i] = static_cast<float>(static_cast<double>(number) / findItem(itemId)->number->unitsPerOne);
  }
}

void CPropertiesPane_Alder::pressButton(int buttonId) {
  if (!link_.connected || link_.realtimeActive) return;
  if (buttonId == kButtonRead && actions_.readConfiguration) actions_.readConfiguration();
  if (buttonId == kButtonWrite && actions_.writeConfiguration) actions_.writeConfiguration();
}

std::optional<std::string> CPropertiesPane_Alder::validate() const {
  // Reads the numbers as entered in the pane, not the values stored in the configuration.
  return validateIntervals(numberValue(kSampling), numberValue(kLogging));
}

}  // namespace ardeno
