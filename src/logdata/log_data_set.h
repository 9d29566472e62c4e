#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ardeno {

inline constexpr std::size_t kMaxSamples = 140000;
inline constexpr std::size_t kMaxChannels = 8;
inline constexpr std::size_t kStampLength = 14;

// Layout modes chosen by the statistics pass; the numbers are stored in log files.
inline constexpr int kLayoutShared = 3;
inline constexpr int kLayoutPerChannel = 4;
inline constexpr int kLayoutCombined = 5;

using TimeStamp = std::array<char, kStampLength>;  // "YYYYMMDDhhmmss", no terminator
using SampleRow = std::array<float, kMaxChannels>;

// The one log held in memory. Text fields are raw single-byte strings; fixed-width fields keep
// their widths because the log file stores exactly these bytes.
struct LogDataSet {
  // Identity
  std::array<char, 25> loggerName{};    // 24 characters, zero-padded, last byte always zero
  std::array<char, 5> firmwareText{};   // no terminator
  std::array<char, 11> serialNumber{};  // 10 characters, last byte always zero
  std::uint16_t modelCode = 0;

  // Channel description
  std::uint32_t channelCount = 0;
  std::array<std::int8_t, kMaxChannels> channelKind{};
  std::array<std::uint8_t, kMaxChannels> channelShown{};
  std::uint32_t shownChannelCount = 0;
  std::array<std::string, kMaxChannels> channelUnit;
  std::array<std::string, kMaxChannels> channelLabel;
  std::array<std::int32_t, kMaxChannels> channelDecimals{};
  std::array<std::string, kMaxChannels> channelName;

  // Samples: the tables are allocated once at full capacity; sampleCount says how many are valid.
  std::uint32_t sampleCount = 0;
  std::vector<TimeStamp> timeStamps = std::vector<TimeStamp>(kMaxSamples);
  std::vector<SampleRow> sampleValues = std::vector<SampleRow>(kMaxSamples);

  // Derived (statistics pass) and bookkeeping
  std::array<float, kMaxChannels> channelMax{};
  std::array<float, kMaxChannels> channelMin{};
  std::array<float, kMaxChannels> channelAvg{};
  std::int32_t layoutMode = kLayoutShared;
  std::int32_t axisTop = 0, axisBottom = 0, axisStep = 0;
  std::int32_t humidityAxisTop = 0, humidityAxisBottom = 0, humidityAxisStep = 0;
  std::array<std::int32_t, kMaxChannels> channelAxisTop{};
  std::array<std::int32_t, kMaxChannels> channelAxisBottom{};
  std::array<std::int32_t, kMaxChannels> channelAxisStep{};
  bool conversionAllowed = true;
  std::uint32_t reloadMark = 0;
  bool keepChannelSelection = false;
  std::string currentFilePath;
  std::string currentFileName;
};

// Unit and label texts of a channel kind. Kinds 17..19 take the user-defined unit texts.
struct ChannelTexts {
  std::string unit;
  std::string label;
};
ChannelTexts channelTextsOf(int kind, const std::array<std::string, 3>& customUnitText);

// Sets channelUnit and channelLabel of `channel` from a channel kind. Kinds 17..19 take the
// user-defined unit texts as they are at the moment of the call.
void setChannelTexts(LogDataSet& data, int kind, std::size_t channel,
                     const std::array<std::string, 3>& customUnitText);

// Moves samples first..last-1 to the front and makes them the whole log; nothing happens when
// first >= last or last is beyond sampleCount. Used by zoom and query; statistics are not rerun.
void takeSubset(LogDataSet& data, std::uint32_t first, std::uint32_t last);

// Texts of the fixed-width identity fields, up to the first zero byte.
std::string loggerNameText(const LogDataSet& data);
std::string serialNumberText(const LogDataSet& data);
std::string firmwareTextOf(const LogDataSet& data);
std::string stampText(const TimeStamp& stamp);

}  // namespace ardeno
