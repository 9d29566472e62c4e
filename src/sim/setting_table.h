#pragma once

// The --set keys of a simulated logger as a table: one row per key, saying where its value goes.
// Each family lists its rows; reading a command line's settings is the same for all of them.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sim/sim_bytes.h"
#include "sim/sim_time.h"

namespace ardeno::sim {

struct SettingRow {
  std::string key;
  // Stores the value; throws std::invalid_argument with the text to show when it does not fit.
  std::function<void(const std::string& value)> store;
};

inline SettingRow textSetting(std::string key, std::string& field) {
  return {std::move(key), [&field](const std::string& value) { field = value; }};
}

// A whole number in [min, max], kept in an integer field of any width.
template <typename T>
SettingRow numberSetting(const std::string& key, T& field, long min, long max) {
  return {key, [key, &field, min, max](const std::string& value) {
            field = static_cast<T>(settingNumber(key, value, min, max));
          }};
}

// A number of tenths on the command line, kept as a float.
inline SettingRow tenthsSetting(const std::string& key, float& field, long min, long max) {
  return {key, [key, &field, min, max](const std::string& value) {
            field = static_cast<float>(settingNumber(key, value, min, max)) / 10.0f;
          }};
}

// A time "YYYYMMDDhhmmss", checked and kept as the text.
inline SettingRow timeTextSetting(const std::string& key, std::string& field) {
  return {key, [key, &field](const std::string& value) {
            localTimeOf(value, key);
            field = value;
          }};
}

// Applies the settings the rows name and removes them from `settings`; the keys left belong to
// another table. Returns the text to show for a value that does not fit, or empty.
inline std::string takeSettings(std::map<std::string, std::string>& settings,
                                const std::vector<SettingRow>& rows) {
  try {
    for (const SettingRow& row : rows) {
      const auto found = settings.find(row.key);
      if (found == settings.end()) continue;
      row.store(found->second);
      settings.erase(found);
    }
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return {};
}

// Applies every setting; a key that no row names is an error as well.
inline std::string applySettings(const std::map<std::string, std::string>& settings,
                                 const std::vector<SettingRow>& rows) {
  std::map<std::string, std::string> left = settings;
  std::string error = takeSettings(left, rows);
  if (error.empty() && !left.empty()) error = "unknown logger setting " + left.begin()->first;
  return error;
}

}  // namespace ardeno::sim
