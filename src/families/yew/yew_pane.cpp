/*
 * Models the setup pane of logger types 7 and 8. load builds the items from kItems: either all
 * rows, or, for the four-offset pane, the rows without CH5..CH8 and item 248. fill copies the
 * shared LoggerConfig and the link's work state into item texts. declareNumbers gives each numeric
 * item the width of the channel block the write will send. Every edit goes through valueChanged,
 * which stores the text and sets the matching config field, so the config holds what the next
 * write request sends. validate judges the typed texts, and pressButton hands the buttons to the
 * actions the family module supplied.
 */
#include "families/yew/yew_pane.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "families/common/item_text.h"
#include "families/yew/yew_name.h"
#include "families/yew/yew_records.h"
#include "link/typed_number.h"

namespace ardeno {

namespace {

using namespace yew_item;

// Category names of the rows below; fill hides kOffsetCategory as a whole when offsets are not to
// be shown.
constexpr const char* kSystem = "A.System";
constexpr const char* kSamplingCategory = "B.Sampling";
constexpr const char* kStorage = "C.Storage";
constexpr const char* kAlarmCategory = "D.Alarm";
constexpr const char* kOffsetCategory = "E.Offset";
// Byte size of the logger name field, and the cut of a name kept as 8-bit text.
constexpr std::size_t kNameBytes = 24;

constexpr PaneItemKind kText = PaneItemKind::Text;
constexpr PaneItemKind kNumber = PaneItemKind::Number;
constexpr PaneItemKind kList = PaneItemKind::List;

// Display order of the pane; item 248 (model 76 only) has no caption of its own.
constexpr PaneItemRow kItems[] = {
    {kSystem, kName, "Name", "", kText, false},
    {kSystem, kType, "Type", "", kText, true},
    {kSystem, kModel, "Model", "", kText, true},
    {kSystem, kSerial, "SN ", "", kText, true},
    {kSystem, kFirmware, "Firmware", "", kText, true},
    {kSamplingCategory, kMode, "Mode", "", kText, true},
    {kSamplingCategory, kBattery, "Battery", "", kText, true},
    {kSamplingCategory, kSampling, "Sampling Interval(Secs)", " 1-240", kNumber, false},
    {kSamplingCategory, kLogging, "Logging Interval(Secs)", " 2-86400.", kNumber, false},
    {kSamplingCategory, kDownMode, "Downmode", "", kList, false},
    {kStorage, kStartMode, "Start Mode", " (1)Button to Start (2)Delay to Start (3)Timing to Start", kList,
     false},
    {kStorage, kStopMode, "Stop Mode", "", kList, false},
    {kStorage, kDelayTime, "Delay Time(Secs)", " 0-43200", kNumber, false},
    {kStorage, kExtraSetting, "", "", kNumber, false},
    {kStorage, kLogs, "Logs", "", kText, true},
    {kStorage, kTotal, "Total", "", kText, true},
    {kAlarmCategory, kAlarm, "Alarm", "", kList, false},
    {kAlarmCategory, kLcd, "LCD", "", kList, false},
    {kAlarmCategory, kPower, "Power", "", kList, false},
    {kAlarmCategory, kHigh[0], "CH1 High", "", kNumber, false},
    {kAlarmCategory, kLow[0], "CH1 Low", "", kNumber, false},
    {kAlarmCategory, kHigh[1], "CH2 High", "", kNumber, false},
    {kAlarmCategory, kLow[1], "CH2 Low", "", kNumber, false},
    {kAlarmCategory, kHigh[2], "CH3 High", "", kNumber, false},
    {kAlarmCategory, kLow[2], "CH3 Low", "", kNumber, false},
    {kAlarmCategory, kHigh[3], "CH4 High", "", kNumber, false},
    {kAlarmCategory, kLow[3], "CH4 Low", "", kNumber, false},
    {kOffsetCategory, kOffset[0], "CH1", "", kText, false},
    {kOffsetCategory, kOffset[1], "CH2", "", kText, false},
    {kOffsetCategory, kOffset[2], "CH3", "", kText, false},
    {kOffsetCategory, kOffset[3], "CH4", "", kText, false},
    {kOffsetCategory, kOffset[4], "CH5", "", kText, false},
    {kOffsetCategory, kOffset[5], "CH6", "", kText, false},
    {kOffsetCategory, kOffset[6], "CH7", "", kText, false},
    {kOffsetCategory, kOffset[7], "CH8", "", kText, false},
};

// The type-21 pane ends its offsets at CH4 and has no item 248.
constexpr std::size_t kRowsWithoutExtraOffsets = std::size(kItems) - 4;

// Caption of the work state held by the link: 1 Log, 2 Standby, 3 Stop; any other value, such as
// 0, reads Unknown.
const char* modeText(std::uint8_t state) {
  switch (state) {
    case 1:
      return "Log";
    case 2:
      return "Standby";
    case 3:
      return "Stop";
    default:
      return "Unknown";
  }
}

// Position of id in one of the yew_item id arrays, or -1; valueChanged uses it to turn an item id
// into a channel index, e.g. 148 in kHigh gives 2.
int indexOf(std::span<const int> ids, int id) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

// The CLI keys of this pane's own settings, and the list texts each accepts.
const std::vector<PaneSettingKey> kFamilyKeys = {
    {"downmode", kDownMode}, {"start-mode", kStartMode}, {"stop-mode", kStopMode},
    {"delay", kDelayTime},   {"alarm", kAlarm},          {"lcd", kLcd},
    {"power", kPower},
};

}  // namespace

// The full pane, with all eight offsets and item 248.
CPropertiesPane_Yew::CPropertiesPane_Yew(LoggerConfig& config, const AppSettings& settings,
                                         const LinkState& link, YewPaneActions actions)
    : CPropertiesPane_Yew(config, settings, link, std::move(actions), true) {}

// The flag chooses between the full row table and the four-offset one, and also decides whether
// item 248 gets a number field, a value and a CLI key.
CPropertiesPane_Yew::CPropertiesPane_Yew(LoggerConfig& config, const AppSettings& settings,
                                         const LinkState& link, YewPaneActions actions, bool eightChannels)
    : config_(config),
      settings_(settings),
      link_(link),
      actions_(std::move(actions)),
      eightChannels_(eightChannels) {}

std::vector<PaneButton> CPropertiesPane_Yew::buttons() const {
  // The texts of the other setup panes whose write sets the logger's clock, as this one does.
  return {{kButtonRead, "Get setup information from logger."},
          {kButtonWrite, "Synchronize setup information and PC time to logger."}};
}

// Builds the items only when disconnected or not yet built; a connected reload keeps the built
// items and refreshes their texts through fill.
void CPropertiesPane_Yew::load(bool connected) {
  if (!connected || categories().empty()) {
    if (eightChannels_) {
      buildFromRows(kItems);
    } else {
      // The four-offset table: the rows up to CH4, without item 248.
      std::vector<PaneItemRow> rows;
      for (std::size_t i = 0; i < kRowsWithoutExtraOffsets; ++i)
        if (kItems[i].id != kExtraSetting) rows.push_back(kItems[i]);
      buildFromRows(rows);
    }
    // These list texts are the ones valueChanged compares against and fill writes, so a change to
    // one has to be made in all three places.
    findItem(kDownMode)->allowedValues = {"Save always", "Delete after downloading"};
    findItem(kStartMode)->allowedValues = {"No delay", "Delay"};
    findItem(kStopMode)->allowedValues = {"FIFO", "Stop when full"};
    findItem(kAlarm)->allowedValues = {"On", "Off"};
    findItem(kLcd)->allowedValues = {"On", "Off"};
    findItem(kPower)->allowedValues = {"Normal", "Save"};
  }
  // declareNumbers runs on every load, connected or not, so the number fields follow the model
  // code and channel count the config holds at that moment.
  if (connected) fill();
  declareNumbers();
  notifyChanged();
}

// The block the write of this model and channel count sends; e.g. model 69 gives A, whose CH1
// limits are 4 bytes and the others 2.
yew::Variant CPropertiesPane_Yew::blockVariant() const {
  return yew::writeVariant(config_.identity.modelCode, config_.identity.channelCount);
}

void CPropertiesPane_Yew::declareNumbers() {
  const yew::Variant variant = blockVariant();
  setNumberField(kDelayTime, signed32Field(1));
  if (eightChannels_) setNumberField(kExtraSetting, signed16Field(1));
  for (std::size_t ch = 0; ch < 4; ++ch) {
    // An entry is declared with the same width its bytes are sent in: a 4-byte limit as a signed
    // 32-bit number, otherwise as a signed 16-bit one.
    const bool wide = yew::limitBytes(variant, ch) == 4;
    setNumberField(kHigh[ch], wide ? signed32Field(1) : signed16Field(1));
    setNumberField(kLow[ch], wide ? signed32Field(1) : signed16Field(1));
  }
  const bool byte = yew::offsetBytes(variant) == 1;
  for (int i = 0; i < 8; ++i) {
    // Offsets are typed as decimals and held in tenths; valueChanged divides the units by 10.
    PaneNumber offset = offsetField(10, i);
    // Block B keeps each offset in one unsigned byte.
    if (byte) {
      // Units 0..255 are 0.0 to 25.5, the range one unsigned byte holds, so no negative offset can
      // be entered for this block.
      offset.minUnits = 0;
      offset.maxUnits = 255;
    }
    setNumberField(kOffset[i], offset);
  }
}

// Copies the configuration into the item texts; load calls it only while connected, after the
// record has filled config_.
void CPropertiesPane_Yew::fill() {
  const LoggerIdentity& id = config_.identity;
  const int model = id.modelCode;
  setValue(kName, fieldText(id.loggerName, kNameBytes));
  findItem(kName)->codePage = loggerNameCodePage(config_);
  // A name kept as UTF-16LE is counted in characters when the write is checked.
  setTextField(kName, config_.wideName ? 0 : kNameBytes);
  setValue(kType, "Data Logger");
  setValue(kModel, fieldText(config_.modelText, 6));
  setValue(kSerial, fieldText(id.serialNumber, 10));
  // The firmware text runs to its first zero, or over the whole array when it has none.
  setValue(kFirmware,
           std::string(id.firmwareText.data(), strnlen(id.firmwareText.data(), id.firmwareText.size())));
  setValue(kMode, modeText(link_.workState));
  setValue(kBattery, config_.batteryLow == 0 ? "Normal" : "Low");
  setValue(kSampling, std::to_string(config_.samplingInterval));
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kDownMode, config_.downMode != 0 ? "Delete after downloading" : "Save always");
  setValue(kStartMode, config_.startDelay != 0 ? "Delay" : "No delay");
  setValue(kStopMode, config_.stopWhenFull != 0 ? "Stop when full" : "FIFO");
  setValue(kDelayTime, std::to_string(config_.delayTime));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  setValue(kAlarm, config_.alarmOn != 0 ? "On" : "Off");
  // The logger keeps an LCD-off flag, so a zero flag shows as On.
  setValue(kLcd, config_.lcdOff == 0 ? "On" : "Off");
  setValue(kPower, config_.powerSave != 0 ? "Save" : "Normal");
  for (int i = 0; i < 4; ++i) {
    setValue(kHigh[i], std::to_string(config_.highLimit[i]));
    setValue(kLow[i], std::to_string(config_.lowLimit[i]));
  }
  // Offsets are shown with one decimal, e.g. 1.5f gives "1.5"; the four-offset pane fills only
  // CH1..CH4.
  for (int i = 0; i < (eightChannels_ ? 8 : 4); ++i)
    setValue(kOffset[i], formatNumber("%2.1f", config_.channelOffset[i]));
  if (eightChannels_) {
    // A record without the extra setting leaves it empty until the user types one.
    setValue(kExtraSetting, config_.hasExtraSetting ? std::to_string(config_.extraSetting) : std::string());
    // Item 248 is shown only for model code 76.
    setHidden(kExtraSetting, model != 76);
  }
  // Visibility is set again on each fill, since the channel count and model change with the
  // logger.
  applyLimitVisibility(id.channelCount, model);
  applyOffsetVisibility(id.channelCount, model);
  // The whole offset category hides when the setting showOffset is 0, whatever the per-channel
  // flags say.
  setCategoryHidden(kOffsetCategory, settings_.showOffset == 0);
}

// This method never hides CH1. CH2 shows unless the logger has one channel, CH3 only for 3-channel
// models 66 and 8, and CH4 only for 4-channel model 69; e.g. a 2-channel logger of any model shows
// CH1 and CH2.
void CPropertiesPane_Yew::applyLimitVisibility(unsigned channels, int model) {
  bool second = true;
  bool third = false;
  bool fourth = false;
  if (channels == 1) {
    second = false;
  } else if (channels == 3 && (model == 66 || model == 8)) {
    third = true;
  } else if (channels == 4 && model == 69) {
    third = fourth = true;
  }
  setHidden(kHigh[1], !second);
  setHidden(kLow[1], !second);
  setHidden(kHigh[2], !third);
  setHidden(kLow[2], !third);
  setHidden(kHigh[3], !fourth);
  setHidden(kLow[3], !fourth);
}

void CPropertiesPane_Yew::applyOffsetVisibility(unsigned channels, int model) {
  // Shown flags of CH1..CH8 by channel count and model; an 8-channel logger shows all eight, and a
  // channel count the table does not name keeps CH1 and CH5..CH8 as created (shown).
  std::array<bool, 8> shown{};
  if (channels == 1) {
    shown = {true, false, false, false, false, false, false, false};
  } else if (channels == 2) {
    shown = {true, true, false, false, false, false, false, false};
  } else if (channels == 3 && model == 66) {
    shown = {true, true, true, false, false, false, false, false};
  } else if (channels == 3 && model == 8) {
    // Model 8 with three channels sends block D, which holds no offsets, so all eight stay hidden.
    shown = {};
  } else if (channels == 4 && model == 69) {
    shown = {true, true, true, true, false, false, false, false};
  } else if (channels == 8) {
    shown.fill(true);
  } else {
    // E.g. a 4-channel model 48 logger lands here; its block B writes offsets 0..2 only, so of
    // this table just CH1 and CH2 remain shown.
    shown = {true, true, false, false, true, true, true, true};
  }
  // An offset the configuration write does not carry is no setting of this logger: editing it
  // would change nothing.
  const yew::Variant variant = yew::writeVariant(model, channels);
  // The four-offset pane has no CH5..CH8 items, which is why each item is looked up before it is
  // hidden.
  for (int i = 0; i < 8; ++i)
    if (findItem(kOffset[i]) != nullptr)
      setHidden(kOffset[i], !shown[static_cast<std::size_t>(i)] || !yew::writesOffset(variant, i));
}

// Stores an edit as the item's text and in the config; the config change is what the next write
// sends.
void CPropertiesPane_Yew::valueChanged(int itemId, const std::string& text) {
  const PaneItem* item = findItem(itemId);
  const auto units = typedUnits(itemId, text);
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (item != nullptr && item->number && !units) return;
  setValue(itemId, text);
  // Number items give their typed units; other items fall back to wholeNumber of the text.
  const std::int64_t number = units.value_or(wholeNumber(text));
  LoggerConfig& c = config_;
  switch (itemId) {
    case kName:
      // Zero-fills first so a shorter name leaves no tail of the old one; text past 24 bytes is
      // cut, while a wide name's length is judged in validate.
      c.identity.loggerName.fill('\0');
      std::memcpy(c.identity.loggerName.data(), text.data(), std::min(text.size(), kNameBytes));
      return;
    case kSampling:
      // The range rules of the intervals and the delay are applied by validate to the typed text,
      // not to this stored value.
      c.samplingInterval = static_cast<std::uint8_t>(number);
      return;
    case kLogging:
      c.loggingInterval = static_cast<std::uint32_t>(number);
      return;
    case kDownMode:
      c.downMode = text == "Delete after downloading" ? 1 : 0;
      return;
    case kStartMode:
      c.startDelay = text == "Delay" ? 1 : 0;
      return;
    case kStopMode:
      c.stopWhenFull = text == "Stop when full" ? 1 : 0;
      return;
    case kDelayTime:
      c.delayTime = static_cast<std::int32_t>(number);
      return;
    case kAlarm:
      // Any text other than "Off" turns the alarm on.
      c.alarmOn = text == "Off" ? 0 : 1;
      return;
    case kLcd:
      // Stored inverted: "On" clears the LCD-off flag and any other text sets it.
      c.lcdOff = text == "On" ? 0 : 1;
      return;
    case kPower:
      c.powerSave = text == "Normal" ? 0 : 1;
      return;
    case kExtraSetting:
      c.extraSetting = static_cast<std::int16_t>(number);
      // Marks the value as known; buildWriteRequest appends the extra word only when this flag is
      // set.
      c.hasExtraSetting = true;
      return;
    default:
      break;
  }
  // A limit or offset id is found by its place in its array; e.g. kLow[2] is 147, so item 147 sets
  // lowLimit[2].
  if (const int h = indexOf(kHigh, itemId); h >= 0)
    c.highLimit[static_cast<std::size_t>(h)] = static_cast<std::int32_t>(number);
  if (const int l = indexOf(kLow, itemId); l >= 0)
    c.lowLimit[static_cast<std::size_t>(l)] = static_cast<std::int32_t>(number);
  // Offset units are tenths: 15 becomes 1.5f.
  if (const int o = indexOf(kOffset, itemId); o >= 0)
    c.channelOffset[static_cast<std::size_t>(o)] = static_cast<float>(static_cast<double>(number) / 10.0);
}

// Button ids map to action slots, and an unknown id or an unset action does nothing. This pane's
// buttons() offers only Read and Write; the sync slot serves the type-21 pane.
void CPropertiesPane_Yew::pressButton(int buttonId) {
  if (!link_.connected || link_.realtimeActive) return;
  const std::function<void()>* action = buttonId == kButtonRead       ? &actions_.readConfiguration
                                        : buttonId == kButtonWrite    ? &actions_.writeConfiguration
                                        : buttonId == kButtonSyncTime ? &actions_.syncTime
                                                                      : nullptr;
  if (action != nullptr && *action) (*action)();
}

// Reads the item texts, not the config, so it judges what was typed even where valueChanged
// narrowed the stored number.
std::optional<std::string> CPropertiesPane_Yew::validate() const {
  // A text that is no whole number breaks its rule as a number out of range does.
  const auto typed = [this](int id) { return parseTypedInteger(value(id)).value_or(-1); };
  // The fourth entry, wideNameUnits, stays 0 unless the name is kept as UTF-16LE; e.g. a sampling
  // text "abc" becomes -1 and breaks the 1-240 rule.
  yew::WriteEntries entries{typed(kSampling), typed(kLogging), typed(kDelayTime), 0};
  // The count is in UTF-16 units of the GBK text; more than 12 breaks the rule.
  if (config_.wideName) entries.wideNameUnits = yew::wideNameUnits(value(kName));
  return yew::validateWrite(entries);
}

// A copy of the shared key list; the eight-offset pane adds "extra" for item 248.
std::vector<PaneSettingKey> CPropertiesPane_Yew::familyKeys() const {
  std::vector<PaneSettingKey> keys = kFamilyKeys;
  if (eightChannels_) keys.push_back({"extra", kExtraSetting});
  return keys;
}

// Raw flag and number values for the CLI; extraSetting is listed only under the same condition on
// which item 248 shows, the eight-offset pane with model code 76.
std::vector<std::pair<std::string, long long>> CPropertiesPane_Yew::familySettings() const {
  const LoggerConfig& c = config_;
  std::vector<std::pair<std::string, long long>> out = {
      {"workState", link_.workState},   {"batteryLow", c.batteryLow},
      {"downMode", c.downMode},         {"startDelay", c.startDelay},
      {"stopWhenFull", c.stopWhenFull}, {"delayTime", c.delayTime},
      {"alarmOn", c.alarmOn},           {"lcdOff", c.lcdOff},
      {"powerSave", c.powerSave},
  };
  if (eightChannels_ && c.identity.modelCode == 76) out.emplace_back("extraSetting", c.extraSetting);
  return out;
}

}  // namespace ardeno
