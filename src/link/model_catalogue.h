#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ardeno {

// Channel kind codes; unit and label texts come from setChannelTexts.
namespace kind {
inline constexpr std::int8_t kCelsius = 0;
inline constexpr std::int8_t kHumidity = 1;
inline constexpr std::int8_t kPpm = 2;
inline constexpr std::int8_t kMillibar = 3;
inline constexpr std::int8_t kIlluminance = 4;
inline constexpr std::int8_t kFahrenheit = 5;
inline constexpr std::int8_t kIo = 6;
inline constexpr std::int8_t kDewPoint = 7;
inline constexpr std::int8_t kUnitless = 8;
inline constexpr std::int8_t kIrradiance = 9;
inline constexpr std::int8_t kMillivolt = 10;
inline constexpr std::int8_t kPascal = 11;
inline constexpr std::int8_t kGram = 12;
inline constexpr std::int8_t kMassConcentration = 13;
inline constexpr std::int8_t kNoUnitText = 14;
inline constexpr std::int8_t kPpmB = 15;
inline constexpr std::int8_t kPpmC = 16;
inline constexpr std::int8_t kCustom1 = 17;
inline constexpr std::int8_t kCustom2 = 18;
inline constexpr std::int8_t kCustom3 = 19;
}  // namespace kind

// Lengths of the identify reply; each names a logger type when the model code does not.
inline constexpr std::array<std::size_t, 4> kIdentifyLengths = {22, 23, 47, 51};
inline constexpr std::size_t kIdentifyLengthWithLimits = 51;

// The logger type named by an identify reply of `length` bytes, 0 when the length is not one of
// the identify lengths.
int loggerTypeByLength(std::size_t length);

inline constexpr std::int32_t kKeepDecimals = -1;

// What the catalogue says about one model, already resolved for the reply length and the
// dew-point option.
struct ModelEntry {
  int loggerType = 0;  // 0: the type by length stands
  std::uint32_t channelCount = 1;
  std::array<std::int8_t, 8> kinds{};
  std::array<std::int32_t, 8> decimals{};  // kKeepDecimals leaves the channel's previous value
};

ModelEntry lookupModel(int modelCode, std::size_t replyLength, bool showDewPoint);

}  // namespace ardeno
