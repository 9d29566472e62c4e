/*
 * Models the setup pane of logger types 5 and 6, and provides the button list, button dispatch and
 * shared edits that the type-18 pane also uses. load builds the items when the pane is
 * disconnected or empty, fills them from the configuration and identity when connected, and sets
 * the formats of the two offset items. valueChanged first offers each edit to applySharedEdit and
 * handles only the temperature type and the two offsets itself. validate passes the entered
 * intervals to maple::validateWrite with the variant read from the logger.
 */
#include "families/maple/maple_pane.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "families/common/item_text.h"
#include "families/maple/maple_records.h"

namespace ardeno {

namespace {

using namespace maple_item;

constexpr const char* kSystemCategory = "A.System";
constexpr const char* kSamplingCategory = "B.Sampling";
constexpr const char* kStorageCategory = "C.Storage";
constexpr const char* kOffsetCategory = "D.Offset";

// Display order of the pane.
constexpr PaneItemRow kItems[] = {
    {kSystemCategory, kName, "Name", "", PaneItemKind::Text, false},
    {kSystemCategory, kSerial, "SN ", "", PaneItemKind::Text, true},
    {kSystemCategory, kType, "Type", "", PaneItemKind::Text, true},
    {kSystemCategory, kModel, "Model", "", PaneItemKind::Text, true},
    {kSystemCategory, kTemperatureType, "Temperature Type", "", PaneItemKind::List, false},
    {kSamplingCategory, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kSamplingCategory, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kStorageCategory, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kStorageCategory, kTotal, "Total", "", PaneItemKind::Text, true},
    {kOffsetCategory, kOffset[0], "CH1", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[1], "CH2", "", PaneItemKind::Text, false},
};

}  // namespace

std::vector<PaneButton> mapleButtons() {
  return {{kButtonRead, "Read configuration from logger."},
          {kButtonWrite, "Synchronize new configuration to logger."},
          {kButtonSyncTime, "Synchronize PC time to logger."}};
}

void pressMapleButton(const MaplePaneActions& actions, const LinkState& link, int buttonId) {
  // Unlike the infrared pane, these buttons also need a live connection.
  if (!link.connected || link.realtimeActive) return;
  // An unknown button id gives nullptr, and nothing runs.
  const std::function<void()>* action = buttonId == kButtonRead       ? &actions.readConfiguration
                                        : buttonId == kButtonWrite    ? &actions.writeConfiguration
                                        : buttonId == kButtonSyncTime ? &actions.syncTime
                                                                      : nullptr;
  // An action that was never set is skipped.
  if (action != nullptr && *action) (*action)();
}

bool applySharedEdit(PaneModel& pane, int itemId, const std::string& text, LoggerConfig& config,
                     LoggerIdentity& identity) {
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (pane.refusal(itemId, text)) return true;
  // The text is stored before the switch, so an item this function leaves to its caller already
  // shows the text.
  pane.setValue(itemId, text);
  const std::int64_t number = pane.typedUnits(itemId, text).value_or(PaneModel::wholeNumber(text));
  switch (itemId) {
    case kName:
      identity.loggerName.fill(0);
      std::memcpy(identity.loggerName.data(), text.data(), std::min<std::size_t>(text.size(), 24));
      return true;
    case kSerial:
      // Anything but a whole serial number is left alone.
      if (text.size() == 10) {
        identity.serialNumber.fill(0);
        std::memcpy(identity.serialNumber.data(), text.data(), 10);
      }
      // The item shows the stored serial again, so an entry of the wrong length, such as "ABC",
      // reverts to the old number.
      pane.setValue(kSerial, fieldText(identity.serialNumber, 10));
      return true;
    case kSampling:
      // Only the low 8 bits are kept; validate reads the entered text instead.
      config.samplingInterval = static_cast<std::uint8_t>(number);
      return true;
    case kLogging:
      config.loggingInterval = static_cast<std::uint32_t>(number);
      return true;
    default:
      // False hands the item to the caller's own handling.
      return false;
  }
}

CPropertiesPane_Maple::CPropertiesPane_Maple(LoggerConfig& config, LoggerIdentity& identity,
                                             const AppSettings& settings, const LinkState& link,
                                             MaplePaneActions actions)
    : config_(config), identity_(identity), settings_(settings), link_(link), actions_(std::move(actions)) {}

void CPropertiesPane_Maple::load(bool connected) {
  // A connected reload of an existing pane keeps its items and only refreshes the values.
  if (!connected || categories().empty()) build();
  if (connected) fill();
  // Formats for CH1 and CH2, using the tenths scale that valueChanged divides by.
  for (int i = 0; i < 2; ++i) setNumberField(kOffset[i], offsetField(10, i));
  notifyChanged();
}

void CPropertiesPane_Maple::build() {
  buildFromRows(kItems);
  findItem(kTemperatureType)->allowedValues = {"F", "C"};
}

void CPropertiesPane_Maple::fill() {
  setValue(kName, fieldText(identity_.loggerName, 24));
  setTextField(kName, 24);
  setValue(kSerial, fieldText(identity_.serialNumber, 10));
  setValue(kType, "Data Logger");
  // Eight characters here, while layouts other than C store six and zero the rest.
  setValue(kModel, fieldText(config_.modelText, 8));
  setValue(kTemperatureType, config_.temperatureUnit != 0 ? "C" : "F");
  setValue(kSampling, std::to_string(config_.samplingInterval));
  // Only the writes of variants 10 and 40 carry the sampling interval the user may change.
  const int variant = config_.configVariant;
  // For every other variant the sampling item is hidden, though its value is still filled.
  setHidden(kSampling, variant != maple::kVariantRecord72 && variant != maple::kVariantRecord101);
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  for (int i = 0; i < 2; ++i) setValue(kOffset[i], formatNumber("%2.1f", config_.channelOffset[i]));
  // CH2 is hidden for a single-channel logger.
  setHidden(kOffset[1], identity_.channelCount == 1);
  // The whole offset category is hidden when the showOffset setting is 0.
  setCategoryHidden(kOffsetCategory, settings_.showOffset == 0);
}

void CPropertiesPane_Maple::valueChanged(int itemId, const std::string& text) {
  // A refused edit also returns true here, so it never reaches the cases below.
  if (applySharedEdit(*this, itemId, text, config_, identity_)) return;
  setValue(itemId, text);
  if (itemId == kTemperatureType) {
    // Any text other than "F" stores 1.
    config_.temperatureUnit = text == "F" ? 0 : 1;
    return;
  }
  // Only the first two of the stored offsets are editable; the number is in tenths, so 15 stores
  // 1.5.
  for (int i = 0; i < 2; ++i)
    if (itemId == kOffset[i])
      config_.channelOffset[i] =
          static_cast<float>(static_cast<double>(typedUnits(itemId, text).value_or(wholeNumber(text))) / 10.0);
}

std::vector<std::pair<std::string, long long>> CPropertiesPane_Maple::familySettings() const {
  return {{"temperatureUnit", config_.temperatureUnit},
          {"configVariant", config_.configVariant},
          {"hasSamplingInterval", config_.hasSamplingInterval ? 1 : 0},
          {"startMode", config_.startMode},
          {"startValue", config_.startValue}};
}

// The intervals are read from the item texts as entered, not from the 8-bit stored fields.
std::optional<std::string> CPropertiesPane_Maple::validate() const {
  return maple::validateWrite(config_.configVariant, config_.hasSamplingInterval, numberValue(kSampling),
                              numberValue(kLogging));
}

}  // namespace ardeno
