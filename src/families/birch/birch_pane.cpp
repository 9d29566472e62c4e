/*
 * Models the setup pane of logger type 19: name, identity fields, intervals, capacity, and four
 * channels' alarm limits and offsets. load builds the items from kItems, fills them from
 * LoggerConfig when connected, then declares per-channel number fields. Their units and width come
 * from the model code through birch::limitUnits, limitWordBytes and offsetUnits. An edited limit
 * is kept twice: the typed units in alarmWords and the whole value in highLimit or lowLimit. An
 * offset is kept as a float together with its units, in the slot that offsetSlot gives.
 * declareNumbers and valueChanged both go through offsetSlot, so they agree on the slot. validate
 * checks the interval fields before a write.
 */
#include "families/birch/birch_pane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "families/birch/birch_texts.h"
#include "families/birch/birch_records.h"
#include "families/common/item_text.h"
#include "link/typed_number.h"

namespace ardeno {

namespace {

using namespace birch_item;
namespace text = birch_text;

constexpr const char* kSystemCategory = "A.System";
constexpr const char* kSamplingCategory = "B.Sampling";
constexpr const char* kStorageCategory = "C.Storage";
constexpr const char* kAlarmCategory = "D.Alarm";
constexpr const char* kOffsetCategory = "E.Offset";

// Alarm and offset rows are declared as Text; declareNumbers then gives them their number fields.
constexpr PaneItemRow kItems[] = {
    {kSystemCategory, kName, "Name", "", PaneItemKind::Text, false},
    {kSystemCategory, kType, "Type", "", PaneItemKind::Text, true},
    {kSystemCategory, kModel, "Model", "", PaneItemKind::Text, true},
    {kSystemCategory, kSerial, "SN ", "", PaneItemKind::Text, true},
    {kSystemCategory, kFirmware, "Firmware", "", PaneItemKind::Text, true},
    {kSamplingCategory, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kSamplingCategory, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kStorageCategory, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kStorageCategory, kTotal, "Total", "", PaneItemKind::Text, true},
    {kAlarmCategory, kHigh[0], "CH1 High", "", PaneItemKind::Text, false},
    {kAlarmCategory, kLow[0], "CH1 Low", "", PaneItemKind::Text, false},
    {kAlarmCategory, kHigh[1], "CH2 High", "", PaneItemKind::Text, false},
    {kAlarmCategory, kLow[1], "CH2 Low", "", PaneItemKind::Text, false},
    {kAlarmCategory, kHigh[2], "CH3 High", "", PaneItemKind::Text, false},
    {kAlarmCategory, kLow[2], "CH3 Low", "", PaneItemKind::Text, false},
    {kAlarmCategory, kHigh[3], "CH4 High", "", PaneItemKind::Text, false},
    {kAlarmCategory, kLow[3], "CH4 Low", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[0], "CH1", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[1], "CH2", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[2], "CH3", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[3], "CH4", "", PaneItemKind::Text, false},
};

// The offset formats of CH1 and of CH2..CH4 by model code; nullptr: the offsets are not shown.
struct OffsetFormats {
  const char* first;
  // Format of CH3 and CH4.
  const char* others;
  const char* second;  // CH2, where it differs from the others
};

// Model 129 shows CH1 and CH2 with "%3.0f" and CH3/CH4 with "%3.1f". An unlisted model leaves
// every offset blank.
OffsetFormats offsetFormats(int model) {
  switch (model) {
    case 57:
    case 98:
      return {"%3.1f", "%3.1f", "%3.1f"};
    case 64:
      return {"%3.0f", "%3.1f", "%3.1f"};
    case 65:
      return {"%3.2f", "%3.1f", "%3.1f"};
    case 66:
      return {"%3.3f", "%3.1f", "%3.1f"};
    case 128:
      return {"%3.2f", "%3.2f", "%3.2f"};
    case 129:
      return {"%3.0f", "%3.1f", "%3.0f"};
    default:
      return {nullptr, nullptr, nullptr};
  }
}

// Returns -1 when the id is not among the four, which lets valueChanged go on to the next group of
// ids.
int indexOf(const int (&ids)[4], int id) {
  for (int i = 0; i < 4; ++i)
    if (ids[i] == id) return i;
  return -1;
}

}  // namespace

CPropertiesPane_Birch::CPropertiesPane_Birch(LoggerConfig& config, const AppSettings& settings,
                                             const LinkState& link, BirchPaneActions actions)
    : config_(config), settings_(settings), link_(link), actions_(std::move(actions)) {}

std::vector<PaneButton> CPropertiesPane_Birch::buttons() const {
  return {{kButtonRead, "Get setup information from logger."},
          {kButtonWrite, "Synchronize setup information and PC time to logger."}};
}

void CPropertiesPane_Birch::load(bool connected) {
  if (!connected || categories().empty()) buildFromRows(kItems);
  if (connected) fill();
  // Runs on every load, connected or not, with the link's current model code.
  declareNumbers();
  notifyChanged();
}

std::size_t CPropertiesPane_Birch::offsetSlot(int item) const {
  // Model code 72 keeps its third shown offset in the fourth slot.
  if (item == 2 && link_.modelCode == 72) return 3;
  // Every other shown item keeps its own index, so on model 72 slot 2 receives no edits.
  return static_cast<std::size_t>(item);
}

void CPropertiesPane_Birch::declareNumbers() {
  const int model = link_.modelCode;
  for (std::size_t ch = 0; ch < 4; ++ch) {
    const int units = birch::limitUnits(model, ch);
    const std::string channel = "CH" + std::to_string(ch + 1);
    // The field width follows the record's word size: 4-byte limits get signed 32-bit fields, all
    // others 16-bit ones.
    const bool wide = birch::limitWordBytes(model, ch) == 4;
    setNumberField(kHigh[ch], wide ? signed32Field(units, channel + " High") : signed16Field(units, channel + " High"));
    setNumberField(kLow[ch], wide ? signed32Field(units, channel + " Low") : signed16Field(units, channel + " Low"));
    const int offsetUnits = birch::offsetUnits(config_, model, offsetSlot(static_cast<int>(ch)));
    // Offset units of 0 mean the channel's offset gets no number field.
    if (offsetUnits != 0) setNumberField(kOffset[ch], offsetField(offsetUnits, static_cast<int>(ch)));
  }
}

void CPropertiesPane_Birch::fill() {
  setValue(kName, fieldText(config_.identity.loggerName, 24));
  setTextField(kName, 24);
  setValue(kType, "Data Logger");
  setValue(kModel, fieldText(config_.modelText, 6));
  setValue(kSerial, fieldText(config_.identity.serialNumber, 10));
  setValue(kFirmware, fieldText(config_.identity.firmwareText, 5));
  setValue(kSampling, std::to_string(config_.samplingInterval));
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  const OffsetFormats formats = offsetFormats(link_.modelCode);
  for (int i = 0; i < 4; ++i) {
    // CH2 uses the second format, and CH3 and CH4 use the others format.
    const char* format = i == 0 ? formats.first : i == 1 ? formats.second : formats.others;
    setValue(kOffset[i], format == nullptr ? std::string() : formatNumber(format, config_.channelOffset[i]));
  }
  const unsigned channels = config_.identity.channelCount;
  // Channel counts 1, 3 and 4 show that many channels; any other count, 0 or 5 included, shows 2.
  const int shown = channels == 1 ? 1 : channels == 3 ? 3 : channels == 4 ? 4 : 2;
  for (int i = 0; i < 4; ++i) setHidden(kOffset[i], i >= shown);
  // The limits as the record keeps them (tenths or thousandths), so that none is shown cut.
  for (std::size_t ch = 0; ch < 4; ++ch) {
    const int units = birch::limitUnits(link_.modelCode, ch);
    // High and low words alternate per channel: CH3 uses alarmWords[4] and [5].
    setValue(kHigh[ch], formatUnits(config_.alarmWords[2 * ch], units));
    setValue(kLow[ch], formatUnits(config_.alarmWords[2 * ch + 1], units));
    setHidden(kHigh[ch], static_cast<int>(ch) >= shown);
    setHidden(kLow[ch], static_cast<int>(ch) >= shown);
  }
  setCategoryHidden(kOffsetCategory, settings_.showOffset == 0);
}

void CPropertiesPane_Birch::valueChanged(int itemId, const std::string& value) {
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (refusal(itemId, value)) return;
  setValue(itemId, value);
  const auto units = typedUnits(itemId, value);
  const int model = link_.modelCode;
  if (itemId == kName) {
    config_.identity.loggerName.fill(0);
    std::memcpy(config_.identity.loggerName.data(), value.data(), std::min<std::size_t>(value.size(), 24));
  } else if (itemId == kSampling) {
    // Stored in 8 bits, so an entry of 300 is kept as 44.
    config_.samplingInterval = static_cast<std::uint8_t>(wholeNumber(value));
  } else if (itemId == kLogging) {
    config_.loggingInterval = static_cast<std::uint32_t>(wholeNumber(value));
  } else if (!units) {
    return;
  } else if (const int h = indexOf(kHigh, itemId); h >= 0) {
    const auto ch = static_cast<std::size_t>(h);
    config_.alarmWords[2 * ch] = static_cast<std::int32_t>(*units);
    // Integer division truncates toward zero: 255 in tenths gives 25 and -255 gives -25.
    config_.highLimit[ch] = static_cast<std::int32_t>(*units / birch::limitUnits(model, ch));
  } else if (const int l = indexOf(kLow, itemId); l >= 0) {
    const auto ch = static_cast<std::size_t>(l);
    config_.alarmWords[2 * ch + 1] = static_cast<std::int32_t>(*units);
    config_.lowLimit[ch] = static_cast<std::int32_t>(*units / birch::limitUnits(model, ch));
  } else if (const int o = indexOf(kOffset, itemId); o >= 0) {
    const std::size_t slot = offsetSlot(o);
    const int offsetUnits = birch::offsetUnits(config_, model, slot);
    config_.offsetUnitsPerOne[slot] = offsetUnits;
    // With units of 10, a typed 15 stores 1.5. The units are recorded in the same slot.
    config_.channelOffset[slot] = static_cast<float>(static_cast<double>(*units) / offsetUnits);
  }
}

void CPropertiesPane_Birch::pressButton(int buttonId) {
  // Presses are ignored while disconnected or during realtime reading, and so are presses of an
  // unset action or an unknown button.
  if (!link_.connected || link_.realtimeActive) return;
  if (buttonId == kButtonRead && actions_.readConfiguration) actions_.readConfiguration();
  if (buttonId == kButtonWrite && actions_.writeConfiguration) actions_.writeConfiguration();
}

std::optional<std::string> CPropertiesPane_Birch::validate() const {
  // The logger keeps the sampling interval in 8 bits; a larger entry is checked as it is stored.
  const long sampling = static_cast<std::uint8_t>(numberValue(kSampling));
  const long logging = numberValue(kLogging);
  std::string message = text::kInvalid;
  int failures = 0;
  // Each failure line is a format that receives its running number from 1. It is printed into a
  // 160-character buffer, so longer text is cut, then appended to the heading.
  auto fail = [&](const char* line) {
    char out[160];
    std::snprintf(out, sizeof out, line, ++failures);
    message += out;
  };
  // All three checks run, so the message lists every failure. Sampling 0 with logging 1 fails the
  // first and the third, numbered 1 and 2.
  if (sampling < 1 || sampling > 240) fail(text::kSamplingRange);
  if (sampling >= logging) fail(text::kLogNotAboveSampling);
  if (logging < 2 || logging > 86400) fail(text::kLoggingRange);
  // No failures means the entries are accepted.
  if (failures == 0) return std::nullopt;
  return message;
}

}  // namespace ardeno
