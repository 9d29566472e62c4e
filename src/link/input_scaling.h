#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ardeno {

// How the four inputs of a universal-input logger (type 12, model codes 51 and 53) measure and
// what they show: input type, thermocouple type, the measured range and the displayed range.
// Numbers are whole units as the user enters them.
struct InputScaling {
  std::array<std::uint8_t, 4> inputType{};  // 0 current, 1 voltage, 2 thermocouple, 3 RTD, 4 count, 5 rate
  std::array<std::uint8_t, 4> thermocoupleType{};  // 0 K, 1 J, 2 E, 3 T, 4 R, 5 S, 6 B
  std::array<std::int32_t, 4> measureLow{};
  std::array<std::int32_t, 4> measureHigh{};
  std::array<std::int32_t, 4> displayLow{};
  std::array<std::int32_t, 4> displayHigh{};
  // The unit symbol each channel shows (at most three characters reach the logger).
  std::array<std::string, 4> unitSymbol;
};

// The two replies of the input setup, as the dialog hears of them.
enum class InputScalingReply { Read = 177, Written = 179 };

}  // namespace ardeno
