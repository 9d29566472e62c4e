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

void setChannelTexts(LogDataSet& data, int kind, std::size_t channel,
                     const std::array<std::string, 3>& customUnitText) {
  if (channel >= kMaxChannels) return;
  std::string unit = "Un";
  std::string label = "Un";
  if (kind >= 0 && kind < kFirstCustomKind) {
    unit = kKindTexts[kind].unit;
    label = kKindTexts[kind].label;
  } else if (kind >= kFirstCustomKind && kind <= kLastCustomKind) {
    unit = label = customUnitText[static_cast<std::size_t>(kind - kFirstCustomKind)];
  }
  data.channelUnit[channel] = unit;
  data.channelLabel[channel] = label;
}

void takeSubset(LogDataSet& data, std::uint32_t first, std::uint32_t last) {
  if (first >= last || last > data.sampleCount) return;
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
  return std::string(stamp.begin(), stamp.end());
}

}  // namespace ardeno
