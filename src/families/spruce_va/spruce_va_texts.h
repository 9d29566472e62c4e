#pragma once

#include <array>

// Texts of the universal-input setup; their wording is fixed.
namespace ardeno::spruce_va_text {

// The choices of the input-type and thermocouple lists, in the order of the logger's indices.
inline constexpr std::array<const char*, 6> kInputTypes = {
    "1. Current (mA)", "2. Voltage (V)", "3. Thermocouple", "4. RTD (PT100)", "5. Count", "6. Rate"};
inline constexpr std::array<const char*, 7> kThermocoupleTypes = {"K", "J", "E", "T", "R", "S", "B"};

inline constexpr const char* kReadOk = "Read OK.";
inline constexpr const char* kSyncOk = "Sync OK.";

}  // namespace ardeno::spruce_va_text
