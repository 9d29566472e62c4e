/*
 * Maps channel kinds to unit and label texts, trims a log to a range of samples, and turns the
 * fixed-width identity fields into strings. The texts of kinds 17 to 19 come from the caller's
 * customUnitText rather than from the table.
 */
#include "logdata/log_data_set.h"

#include <algorithm>
#include <cstring>

namespace ardeno {

namespace {

struct KindTexts {
  const char* unit;
  const char* label;
};

// Unit and label per channel kind 0..16; kinds 17..19 are the user-defined units.
constexpr KindTexts kKindTexts[] = {
    {"oC", "Temp(oC)"},   {"%RH", "Humi(%RH)"},  {"PPM", "PPM"},
    {"mBar", "mBar"},     {"Lux", "Lux"},        {"F", "F"},
    {"I/O", "I/O"},       {"DP", "Dew Point"},   {"Un", "Un"},
    {"uw/cm2", "uw/cm2"}, {"mV", "Voltage(mV)"}, {"Pa", "Pa"},
    {"g", "g"},           {"ug/m3", "ug/m3"},    {"", ""},
    {"PPM", "PPM"},       {"PPM", "PPM"},
};
constexpr int kFirstCustomKind = 17;
constexpr int kLastCustomKind = 19;

template <std::size_t N>
std::string textUpToZero(const std::array<char, N>& field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  return std::string(field.begin(), end);
}

}  // namespace

ChannelTexts channelTextsOf(int kind, const std::array<std::string, 3>& customUnitText) {
  if (kind >= 0 && kind < kFirstCustomKind) return {kKindTexts[kind].unit, kKindTexts[kind].label};
  if (kind >= kFirstCustomKind && kind <= kLastCustomKind) {
    // Kind 18, for instance, takes customUnitText[1] and uses it as both unit and label.
    const std::string& custom = customUnitText[static_cast<std::size_t>(kind - kFirstCustomKind)];
    return {custom, custom};
  }
  // Any kind below 0 or above 19 falls back to these texts; a kind read from a file is a signed
  // byte, so negative kinds do occur.
  return {"Un", "Un"};
}

void setChannelTexts(LogDataSet& data, int kind, std::size_t channel,
                     const std::array<std::string, 3>& customUnitText) {
  // Channels past the tables' capacity are ignored without any report.
  if (channel >= kMaxChannels) return;
  ChannelTexts texts = channelTextsOf(kind, customUnitText);
  data.channelUnit[channel] = std::move(texts.unit);
  data.channelLabel[channel] = std::move(texts.label);
}

void takeSubset(LogDataSet& data, std::uint32_t first, std::uint32_t last) {
  if (first >= last || last > data.sampleCount) return;
  // With first 100 and last 250, samples 100..249 end up at 0..149 and sampleCount becomes 150.
  // Rows past the new count keep their old contents.
  std::copy(data.timeStamps.begin() + first, data.timeStamps.begin() + last, data.timeStamps.begin());
  std::copy(data.sampleValues.begin() + first, data.sampleValues.begin() + last, data.sampleValues.begin());
  data.sampleCount = last - first;
}

std::string loggerNameText(const LogDataSet& data) {
  return textUpToZero(data.loggerName);
}
std::string serialNumberText(const LogDataSet& data) {
  return textUpToZero(data.serialNumber);
}
std::string firmwareTextOf(const LogDataSet& data) {
  return textUpToZero(data.firmwareText);
}
std::string stampText(const TimeStamp& stamp) {
  // Takes all 14 characters with no search for a terminator, since stamps have none.
  return std::string(stamp.begin(), stamp.end());
}

}  // namespace ardeno
