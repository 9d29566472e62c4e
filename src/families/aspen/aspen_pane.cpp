/*
 * Shows a type-18 logger's configuration as a property pane built from a fixed item table in four
 * categories. load rebuilds the items when disconnected or when none exist yet, fills them only
 * when connected, and always declares the CH1 offset as a number field in tenths. Edits go first
 * through the shared maple handler, then the pane's refusal check. Only then is the text stored
 * and the offset converted into the configuration.
 */
#include "families/aspen/aspen_pane.h"

#include <cstdlib>

#include "families/common/item_text.h"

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
    {kSystemCategory, kSerial, "SN ", "", PaneItemKind::Text, false},
    {kSystemCategory, kType, "Type", "", PaneItemKind::Text, true},
    {kSystemCategory, kModel, "Model", "", PaneItemKind::Text, true},
    {kSamplingCategory, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kSamplingCategory, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kStorageCategory, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kStorageCategory, kTotal, "Total", "", PaneItemKind::Text, true},
    {kOffsetCategory, kOffset[0], "CH1", "", PaneItemKind::Number, false},
};

}  // namespace

CPropertiesPane_Aspen::CPropertiesPane_Aspen(LoggerConfig& config, LoggerIdentity& identity,
                                             const AppSettings& settings, const LinkState& link,
                                             MaplePaneActions actions)
    : config_(config), identity_(identity), settings_(settings), link_(link), actions_(std::move(actions)) {}

void CPropertiesPane_Aspen::load(bool connected) {
  // A connected reload reuses the existing items and only refills their values.
  if (!connected || categories().empty()) buildFromRows(kItems);
  if (connected) fill();
  setNumberField(kOffset[0], offsetField(10, 0));
  notifyChanged();
}

void CPropertiesPane_Aspen::fill() {
  // The pane also shows a type-6 logger whose record carries this logger's model code.
  const bool type6 = link_.loggerType == 6;
  setValue(kName, fieldText(identity_.loggerName, 24));
  setTextField(kName, 24);
  setValue(kSerial, fieldText(identity_.serialNumber, 10));
  setValue(kType, "Data Logger");
  // Type 18 reads 6 bytes of model text, the amount aspen::parseConfiguration copies; type 6 reads
  // 8.
  setValue(kModel, fieldText(config_.modelText, type6 ? 8 : 6));
  // The type-18 parser reads no sampling interval, so the field is empty and read-only unless the
  // logger is type 6.
  setValue(kSampling, type6 ? std::to_string(config_.samplingInterval) : std::string());
  setReadOnly(kSampling, !type6);
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  // No decimals are shown: an offset of 1.4 appears as "  1".
  setValue(kOffset[0], formatNumber("%3.0f", config_.channelOffset[0]));
  setCategoryHidden(kOffsetCategory, settings_.showOffset == 0);
}

void CPropertiesPane_Aspen::valueChanged(int itemId, const std::string& text) {
  if (applySharedEdit(*this, itemId, text, config_, identity_)) return;
  if (refusal(itemId, text)) return;
  setValue(itemId, text);
  if (itemId == kOffset[0])
    config_.channelOffset[0] = static_cast<float>(static_cast<double>(typedUnits(itemId, text).value_or(wholeNumber(text))) / 10.0);
}

}  // namespace ardeno
