/*
 * Models the setup pane of logger types 2 and 3 over the configuration, identity and settings it
 * holds by reference. build lays out the rows of kItems, and fill copies the configuration into
 * them when connected. valueChanged writes each accepted edit back at once, so the configuration
 * always carries the last edit. Delay and start time share one startValue, so the pane remembers
 * both and puts back the one that matches a newly chosen start mode. validate checks that
 * configuration before a write and gathers every failure into one numbered text.
 */
#include "families/hazel/hazel_pane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "families/common/item_text.h"
#include "families/hazel/hazel_texts.h"
#include "logdata/passwords.h"

namespace ardeno {

namespace {

using namespace hazel_item;

constexpr const char* kBasic = "Basic";
constexpr const char* kLogMode = "Log Mode";
constexpr const char* kAlarm = "Alarm Threashold";
constexpr const char* kOffsetCategory = "Offset";

// Each row gives category, item id, label, hint text, editor kind and a flag; build turns them
// into items in this order.
constexpr PaneItemRow kItems[] = {
    {kBasic, kName, "Name", "", PaneItemKind::Text, false},
    {kBasic, kType, "Type", "", PaneItemKind::Text, true},
    {kBasic, kModel, "Model", "", PaneItemKind::Text, true},
    {kBasic, kSerial, "SN ", "", PaneItemKind::Text, true},
    {kBasic, kSampling, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, false},
    {kBasic, kLogging, "Logging Interval(Secs)", " 2-86400.", PaneItemKind::Number, false},
    {kBasic, kLogs, "Logs", "", PaneItemKind::Text, true},
    {kBasic, kTotal, "Total", "", PaneItemKind::Text, true},
    {kBasic, kTemperatureUnit, "Temperature Type", "", PaneItemKind::List, false},
    {kLogMode, kStartMode, "Start Mode", " (1)Button to Start (2)Delay to Start (3)Timing to Start",
     PaneItemKind::List, false},
    {kLogMode, kDelay, "Delay Time(Secs)", " 0-43200", PaneItemKind::Text, false},
    {kLogMode, kStartTime, "Set Start Time", " HHMMSS e.g 170000 means 17:00:00", PaneItemKind::Text, false},
    {kAlarm, kHigh[0], "CH1 High", "", PaneItemKind::Text, false},
    {kAlarm, kLow[0], "CH1 Low", "", PaneItemKind::Text, false},
    {kAlarm, kHigh[1], "CH2 High", "", PaneItemKind::Text, false},
    {kAlarm, kLow[1], "CH2 Low", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[0], "CH1", "", PaneItemKind::Text, false},
    {kOffsetCategory, kOffset[1], "CH2", "", PaneItemKind::Text, false},
};

}  // namespace

CPropertiesPane_Hazel::CPropertiesPane_Hazel(LoggerConfig& config, LoggerIdentity& identity,
                                             const AppSettings& settings, const LinkState& link)
    : config_(config), identity_(identity), settings_(settings), link_(link) {}

std::vector<PaneButton> CPropertiesPane_Hazel::buttons() const {
  return {{kButtonRead, "Get setup information from logger."},
          {kButtonWrite, "Synchronize setup information and PC time to logger."}};
}

// A disconnected load rebuilds empty rows, while a connected one keeps rows already built and
// fills them. Number fields are declared on every load.
void CPropertiesPane_Hazel::load(bool connected) {
  if (!connected || categories().empty()) build();
  if (connected) fill();
  declareNumbers();
  notifyChanged();
}

void CPropertiesPane_Hazel::declareNumbers() {
  setNumberField(kDelay, signed32Field(1));
  setNumberField(kStartTime, signed32Field(1));
  // Each limit travels as one byte, the logger's own ranges are checked at the write.
  for (int i = 0; i < 2; ++i) {
    // The range accepts both a signed limit such as -40 and its unsigned byte reading, 216.
    setNumberField(kHigh[i], wholeNumberField(-128, 255));
    setNumberField(kLow[i], wholeNumberField(-128, 255));
    // Offsets arrive in tenths: valueChanged divides the number by 10, so 25 becomes 2.5.
    setNumberField(kOffset[i], offsetField(10, i));
  }
}

void CPropertiesPane_Hazel::build() {
  buildFromRows(kItems);
  // "F" stands for a unit of 0 and "C" for any other value, as in fill and valueChanged.
  findItem(kTemperatureUnit)->allowedValues = {"F", "C"};
  findItem(kStartMode)->allowedValues = {kButtonToStart, kDelayToStart, kTimingToStart};
}

void CPropertiesPane_Hazel::fill() {
  // Fixed-width fields are shown up to their byte counts: 24 for the name, 6 for the model and 10
  // for the serial number.
  setValue(kName, fieldText(identity_.loggerName, 24));
  setTextField(kName, 24);
  setValue(kType, "Data Logger");
  setValue(kModel, fieldText(config_.modelText, 6));
  setValue(kSerial, fieldText(identity_.serialNumber, 10));
  setValue(kSampling, std::to_string(config_.samplingInterval));
  setValue(kLogging, std::to_string(config_.loggingInterval));
  setValue(kLogs, std::to_string(config_.storedLogs));
  setValue(kTotal, std::to_string(config_.totalCapacity));
  setValue(kTemperatureUnit, config_.temperatureUnit != 0 ? "C" : "F");
  for (int i = 0; i < 2; ++i) {
    setValue(kOffset[i], formatNumber("%3.1f", config_.channelOffset[i]));
    setValue(kHigh[i], std::to_string(config_.highLimit[i]));
    setValue(kLow[i], std::to_string(config_.lowLimit[i]));
  }
  // The value is kept for the mode it belongs to; the other mode keeps the value it last had, so
  // switching to it shows that value.
  if (config_.startMode == 1) rememberedDelay_ = config_.startValue;
  if (config_.startMode == 2) rememberedStartTime_ = config_.startValue;
  showStartMode(config_.startMode);
  setValue(kDelay, std::to_string(rememberedDelay_));
  setValue(kStartTime, std::to_string(rememberedStartTime_));

  const unsigned channels = identity_.channelCount;
  // One channel hides channel 2's limits and offset, and two or three show all six rows; any other
  // count leaves the rows as they were.
  if (channels == 1) {
    for (int id : {kHigh[1], kLow[1], kOffset[1]}) setHidden(id, true);
  } else if (channels == 2 || channels == 3) {
    for (int id : {kHigh[0], kLow[0], kHigh[1], kLow[1], kOffset[0], kOffset[1]}) setHidden(id, false);
  }
  setCategoryHidden(kOffsetCategory, settings_.showOffset == 0);
  // The serial number names the logger's files; only the management password lets it be changed.
  setReadOnly(kSerial, !managementUnlocked(settings_));
}

void CPropertiesPane_Hazel::showStartMode(std::uint8_t mode) {
  // Mode 1 means delay and mode 2 timing; any other value falls back to button start. Only the
  // value row of the chosen mode is shown.
  const char* text = mode == 1 ? kDelayToStart : mode == 2 ? kTimingToStart : kButtonToStart;
  setValue(kStartMode, text);
  setHidden(kDelay, mode != 1);
  setHidden(kStartTime, mode != 2);
}

void CPropertiesPane_Hazel::valueChanged(int itemId, const std::string& text) {
  // A number its field cannot hold is refused before it gets here; one that still comes changes nothing.
  if (refusal(itemId, text)) return;
  setValue(itemId, text);
  // A typed reading wins when the item has one; otherwise the text is read as a whole number.
  const std::int64_t number = typedUnits(itemId, text).value_or(wholeNumber(text));
  if (itemId == kName) {
    // Clearing first means a shorter name leaves no bytes of the old one; text past 24 bytes is
    // dropped.
    identity_.loggerName.fill(0);
    std::memcpy(identity_.loggerName.data(), text.data(), std::min<std::size_t>(text.size(), 24));
  } else if (itemId == kSerial) {
    // A serial number shorter than 10 characters leaves the field zero-filled and, when a message
    // action is wired, reports it; longer text keeps only its first 10.
    identity_.serialNumber.fill(0);
    if (text.size() >= 10) {
      std::memcpy(identity_.serialNumber.data(), text.data(), 10);
    } else if (actions_.showMessage) {
      actions_.showMessage(hazel_text::kSerialTooShort);
    }
  } else if (itemId == kSampling) {
    // Only the low byte is kept, so 300 is stored as 44.
    config_.samplingInterval = static_cast<std::uint8_t>(number);
  } else if (itemId == kLogging) {
    config_.loggingInterval = static_cast<std::uint32_t>(number);
  } else if (itemId == kStartMode) {
    // Choosing button start keeps the old startValue; only modes 1 and 2 put back their remembered
    // value.
    if (text == kDelayToStart) {
      config_.startMode = 1;
      config_.startValue = rememberedDelay_;
    } else if (text == kTimingToStart) {
      config_.startMode = 2;
      config_.startValue = rememberedStartTime_;
    } else {
      config_.startMode = 0;
    }
    showStartMode(config_.startMode);
  } else if (itemId == kDelay) {
    // Both the remembered value and startValue change, so a later switch back to this mode returns
    // this value.
    config_.startValue = rememberedDelay_ = static_cast<std::int32_t>(number);
  } else if (itemId == kStartTime) {
    config_.startValue = rememberedStartTime_ = static_cast<std::int32_t>(number);
  } else if (itemId == kHigh[0] || itemId == kHigh[1]) {
    config_.highLimit[itemId == kHigh[0] ? 0 : 1] = static_cast<std::int32_t>(number);
  } else if (itemId == kLow[0] || itemId == kLow[1]) {
    config_.lowLimit[itemId == kLow[0] ? 0 : 1] = static_cast<std::int32_t>(number);
  } else if (itemId == kOffset[0] || itemId == kOffset[1]) {
    // For example, a number of -15 stores an offset of -1.5.
    config_.channelOffset[itemId == kOffset[0] ? 0 : 1] = static_cast<float>(static_cast<double>(number) / 10.0);
  } else if (itemId == kTemperatureUnit) {
    config_.temperatureUnit = text == "F" ? 0 : 1;
  }
}

void CPropertiesPane_Hazel::pressButton(int buttonId) {
  // Buttons do nothing while a realtime reading runs on the link.
  if (link_.realtimeActive) return;
  if (buttonId == kButtonRead && actions_.readConfiguration) actions_.readConfiguration();
  if (buttonId == kButtonWrite && actions_.writeConfiguration) actions_.writeConfiguration();
}

std::vector<PaneSettingKey> CPropertiesPane_Hazel::familyKeys() const {
  return {{"unit", kTemperatureUnit},
          {"startmode", kStartMode},
          {"delay", kDelay},
          {"starttime", kStartTime},
          {"serial", kSerial}};
}

std::vector<std::pair<std::string, long long>> CPropertiesPane_Hazel::familySettings() const {
  return {{"temperatureUnit", config_.temperatureUnit},
          {"startMode", config_.startMode},
          {"startValue", config_.startValue}};
}

std::optional<std::string> CPropertiesPane_Hazel::validate(const std::tm& now) const {
  const LoggerConfig& c = config_;
  // The intervals are judged as entered: a sampling interval of 300 must not pass as the 44 that
  // its low byte would be.
  const long sampling = numberValue(kSampling);
  const long logging = numberValue(kLogging);
  std::string text = "Configuration is invalid.";
  int failures = 0;
  // Each failure appends its line with the next number, so two failures give "Configuration is
  // invalid." followed by lines numbered 1 and 2.
  auto check = [&](bool passes, const char* line) {
    if (passes) return;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, line, ++failures);
    text += buffer;
  };
  check(c.highLimit[0] >= -50 && c.highLimit[0] <= 199, "\r\n%d. Temperature High Limit from -50 to 200.");
  check(c.lowLimit[0] >= -50 && c.lowLimit[0] <= 199, "\r\n%d. Temperature Low Limit from -50 to 200.");
  check(c.channelOffset[0] >= -100 && c.channelOffset[0] <= 100, "\r\n%d. CH1  offset from -100 to 100.");
  check(c.channelOffset[1] >= -100 && c.channelOffset[1] <= 100, "\r\n%d. CH2 offset from -100 to 100.");
  check(c.highLimit[1] >= 0 && c.highLimit[1] <= 99, "\r\n%d. Humidity High Limit from 0 to 100.");
  check(c.lowLimit[1] >= 0 && c.lowLimit[1] <= 99, "\r\n%d. Humidity Low Limit from 0 to 100.");
  check(c.lowLimit[0] < c.highLimit[0],
        "\r\n%d. Temperature Low Limit need Less than Temperature High Limit.");
  // Channel 2's ranges are checked for every logger, but its low-below-high order only when there
  // are two or more channels.
  if (identity_.channelCount >= 2)
    check(c.lowLimit[1] < c.highLimit[1], "\r\n%d. Humidity Low Limit need Less than Humidity High Limit.");
  check(sampling >= 1 && sampling <= 240,
        "\r\n%d. Sampling interval is invalid, and it must be between 1 and 240.");
  check(logging > sampling, "\r\n%d. Log interval must be more than Sampling interval.");
  check(logging >= 2 && logging <= 86400, "\r\n%d. Log interval must be between 2 and 86400.");
  // The delay is checked only in mode 1 and the start time only in mode 2; button start needs
  // neither.
  if (c.startMode == 1)
    check(c.startValue >= 0 && c.startValue <= 43200,
          "\r\n%d. Delay time is invalid, and it must be between 1 and 43200.");
  if (c.startMode == 2) {
    const bool notNegative = c.startValue >= 0;
    check(notNegative, "\r\n%d. Set Start Time is invalid.it can't be negative");
    if (notNegative) {
      // 170000 gives hour 17 and minute 0. It passes at 16:59 and at 17:00 but fails at 17:01,
      // because seconds are never compared.
      const int hour = c.startValue / 10000;
      const int minute = c.startValue % 10000 / 100;
      check(hour > now.tm_hour || (hour == now.tm_hour && minute >= now.tm_min),
            "\r\n%d. Set Start Time need exceed current time.");
    }
  }
  if (failures == 0) return std::nullopt;
  return text;
}

}  // namespace ardeno
