/*
 * Provides the property-grid model of logger type 16 and connects it to the shared LoggerConfig
 * and LinkState. load() builds the items from kItems when none exist or the link is down, and
 * fill() copies the configuration into them. valueChanged() writes each edit straight back into
 * the configuration; an edit to the serial number also changes the link's device address.
 * validate() checks the shown intervals and the stored channel names before a write. pressButton()
 * runs the injected actions, which do nothing while the logger is disconnected or a realtime
 * reading is running.
 */
#include "families/spruce_t2/spruce_t2_pane.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "families/common/item_text.h"
#include "families/spruce_t2/spruce_t2_records.h"
#include "families/spruce_t2/spruce_t2_texts.h"
#include "logdata/passwords.h"

namespace ardeno {

namespace {

using namespace spruce_t2_item;
namespace text = spruce_t2_text;

constexpr const char* kBasic = "Basic";
constexpr const char* kLogMode = "Log Mode";
constexpr const char* kOffsetCategory = "Offset";
constexpr const char* kNameCategory = "Channel Name";
// A start mode's index in this array is the startMode byte stored in the configuration: 0, 1 or 2.
constexpr const char* kStartModes[] = {"Start Now", "Delay Start", "Timing Start"};

// The range hints " 1-240" and " 2-86400." match the bounds that validate() enforces on the
// sampling and logging intervals.
constexpr PaneItemRow kItems[] = {
    {kBasic, kName, "Name", "", PaneItemKind::Text, false},
    {kBasic, kType, "Type", "", PaneItemKind::Text, true},
    {kBasic, kModel, "Model", "", PaneItemKind::Text, false},
    {kBasic, kSerial, "SN ", "", PaneItemKind::Text, true},
    {kBasic, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kBasic, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kBasic, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kBasic, kTotal, "Total", "", PaneItemKind::Text, true},
    {kBasic, kTemperatureType, "Temperature Type", "", PaneItemKind::List, false},
    {kLogMode, kStartMode, "Start Mode", "", PaneItemKind::List, false},
    {kLogMode, kDelay, "Delay Time(Secs)", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[0], "CH1", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[1], "CH2", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[0], "Name 1", "", PaneItemKind::Text, false},
    {kNameCategory, kChannelName[1], "Name 2", "", PaneItemKind::Text, false},
};

// The whole array is zeroed first, so a short value leaves zero bytes after it. For example, "AB"
// stored in a 24-byte field gives 'A', 'B' and 22 zeros. A value longer than width is cut off. The
// width must not exceed N, or memcpy would write past the array.
template <std::size_t N>
void storeText(std::array<char, N>& field, const std::string& value, std::size_t width) {
  field.fill(0);
  std::memcpy(field.data(), value.data(), std::min(value.size(), width));
}

}  // namespace

CPropertiesPane_SpruceT2::CPropertiesPane_SpruceT2(LoggerConfig& config, const AppSettings& settings,
                                                   LinkState& link, SpruceT2PaneActions actions)
    : config_(config), settings_(settings), link_(link), actions_(std::move(actions)) {}

std::vector<PaneButton> CPropertiesPane_SpruceT2::buttons() const {
  // The buttons are listed in the order Read, Write, Sync Time, and each carries its hover text.
  return {{kButtonRead, "Get setup information from logger."},
          {kButtonWrite, "Synchronize setup information to logger."},
          {kButtonSyncTime, "Synchronize PC time to logger."}};
}

void CPropertiesPane_SpruceT2::load(bool connected) {
  // A connected reload with existing items keeps them and only refills their values. A rebuild
  // also resets the allowed values of the two list items.
  if (!connected || categories().empty()) {
    buildFromRows(kItems);
    findItem(kTemperatureType)->allowedValues = {"F", "C"};
    findItem(kStartMode)->allowedValues = {std::begin(kStartModes), std::end(kStartModes)};
  }
  if (connected) fill();
  // The number-field kinds are applied on every load, whether or not the values were just filled.
  setNumberField(kDelay, signed32Field(1));
  for (int i = 0; i < 2; ++i) setNumberField(kOffset[i], offsetField(10, i));
  notifyChanged();
}

void CPropertiesPane_SpruceT2::fill() {
  // Text fields are cut to their stored widths: 24 bytes for the name, 8 for the model and 10 for
  // the serial number.
  setValue(kName, fieldText(config_.identity.loggerName, 24));
  setValue(kType, "2 channel temp.");
  setValue(kModel, fieldText(config_.modelText, 8));
  setValue(kSerial, fieldText(config_.identity.serialNumber, 10));
  // The serial number becomes editable only once the management password has been unlocked in the
  // settings.
  setReadOnly(kSerial, !managementUnlocked(settings_));
  setValue(kSampling, std::to_string(config_.samplingInterval));
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  // Only a stored unit of 0 shows as "F"; any other value shows as "C".
  setValue(kTemperatureType, config_.temperatureUnit != 0 ? "C" : "F");
  // A start mode the pane has no text for is shown as its number.
  setValue(kStartMode,
           config_.startMode < 3 ? kStartModes[config_.startMode] : std::to_string(config_.startMode));
  setValue(kDelay, std::to_string(config_.startValue));
  for (int i = 0; i < 2; ++i) {
    // Offsets are shown with one decimal, so -1.5 shows as "-1.5".
    setValue(kOffset[i], formatNumber("%3.1f", config_.channelOffset[i]));
    setValue(kChannelName[i], config_.identity.channelName[i]);
  }
}

void CPropertiesPane_SpruceT2::valueChanged(int itemId, const std::string& value) {
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (refusal(itemId, value)) return;
  // The typed unit reading is used when one applies; otherwise the text is read as a whole number.
  const std::int64_t number = typedUnits(itemId, value).value_or(wholeNumber(value));
  // A serial number shorter than 10 characters is refused. The stored serial is shown again and an
  // error appears, so "ABC123" is rejected. A longer one is accepted and then cut to 10 characters
  // when stored.
  if (itemId == kSerial && value.size() < 10) {
    setValue(kSerial, fieldText(config_.identity.serialNumber, 10));
    if (actions_.showError) actions_.showError(text::kSerialTooShort);
    notifyChanged();
    return;
  }
  setValue(itemId, value);
  if (itemId == kName) {
    storeText(config_.identity.loggerName, value, 24);
  } else if (itemId == kModel) {
    storeText(config_.modelText, value, 8);
  } else if (itemId == kSerial) {
    storeText(config_.identity.serialNumber, value, 10);
    // The accepted serial number also becomes the device address that later requests are sent to.
    std::copy_n(value.begin(), kAddressLength, link_.deviceAddress.begin());
  } else if (itemId == kSampling) {
    // The value is narrowed to one byte without a range check here. The range is checked later by
    // validate(), which reads the item and not the configuration.
    config_.samplingInterval = static_cast<std::uint8_t>(number);
  } else if (itemId == kLogging) {
    config_.loggingInterval = static_cast<std::uint32_t>(number);
  } else if (itemId == kTemperatureType) {
    // Only "F" stores 0; any other text stores 1.
    config_.temperatureUnit = value == "F" ? 0 : 1;
  } else if (itemId == kStartMode) {
    const auto found = std::find(std::begin(kStartModes), std::end(kStartModes), value);
    // Text that matches no start mode stores mode 0.
    config_.startMode =
        found == std::end(kStartModes) ? 0 : static_cast<std::uint8_t>(found - std::begin(kStartModes));
  } else if (itemId == kDelay) {
    config_.startValue = static_cast<std::int32_t>(number);
  } else if (itemId == kOffset[0] || itemId == kOffset[1]) {
    // The number is taken as tenths, so 15 stores an offset of 1.5.
    config_.channelOffset[itemId == kOffset[0] ? 0 : 1] =
        static_cast<float>(static_cast<double>(number) / 10.0);
  } else if (itemId == kChannelName[0] || itemId == kChannelName[1]) {
    config_.identity.channelName[itemId == kChannelName[0] ? 0 : 1] = value;
  }
}

void CPropertiesPane_SpruceT2::pressButton(int buttonId) {
  // Each action runs only if it was supplied, and none runs while the logger is disconnected or a
  // realtime reading is running.
  if (!link_.connected || link_.realtimeActive) return;
  if (buttonId == kButtonRead && actions_.readConfiguration) actions_.readConfiguration();
  if (buttonId == kButtonWrite && actions_.writeConfiguration) actions_.writeConfiguration();
  if (buttonId == kButtonSyncTime && actions_.syncTime) actions_.syncTime();
}

std::vector<PaneSettingKey> CPropertiesPane_SpruceT2::familyKeys() const {
  // This list maps each setting key to the pane item it edits.
  return {{"temperature-unit", kTemperatureType},
          {"start-mode", kStartMode},
          {"delay", kDelay},
          {"serial", kSerial},
          {"model-text", kModel},
          {"channel-name1", kChannelName[0]},
          {"channel-name2", kChannelName[1]}};
}

std::vector<std::pair<std::string, long long>> CPropertiesPane_SpruceT2::familySettings() const {
  // These are the raw configuration values, not the text shown in the items.
  return {{"temperatureUnit", config_.temperatureUnit},
          {"startMode", config_.startMode},
          {"startValue", config_.startValue}};
}

std::optional<std::string> CPropertiesPane_SpruceT2::validate() const {
  // Both intervals come from the shown items, not from the configuration.
  const long sampling = numberValue(kSampling);
  const long logging = numberValue(kLogging);
  if (sampling < 1 || sampling > 240) return invalidEntry(text::kSamplingRange, 1);
  if (logging < 2 || logging > 86400) return invalidEntry(text::kLoggingRange, 1);
  // The sampling interval may not be longer than the logging interval. For example, sampling 60
  // with logging 30 is refused.
  if (sampling > logging) return invalidEntry(text::kLogNotAboveSampling, 1);
  for (int i = 0; i < 2; ++i) {
    const std::size_t length = config_.identity.channelName[i].size();
    // Each channel name must be 1 to 16 bytes long. An empty name is refused, and the entry number
    // reported is the channel number.
    if (length < 1 || length > spruce_t2::kChannelNameBytes) return invalidEntry(text::kChannelName, i + 1);
  }
  return std::nullopt;
}

}  // namespace ardeno
