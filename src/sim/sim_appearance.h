#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ardeno::sim {

inline constexpr const char* kAppearanceUsage =
    "                  [--appear-after S] [--vanish-after S] [--again-after S] [--link PATH]\n"
    "(the logger is plugged in S seconds after the start, pulled S seconds after it appeared, and\n"
    "plugged in again with the same memory S seconds after it vanished; PATH is a symbolic link to\n"
    "the pseudo-terminal that exists while the logger is plugged in)\n";

// When the simulated logger is plugged in and pulled out, as a logger on a USB cable would be.
struct Appearance {
  double appearAfterS = 0;
  std::optional<double> vanishAfterS;  // none: it stays until the program ends or a fault pulls it
  std::optional<double> againAfterS;   // none: once gone, it stays gone
  std::string linkPath;                // empty: no link
};

// Takes the appearance options out of `args` (the rest are the device's); the error text when
// one of them is malformed.
std::variant<Appearance, std::string> takeAppearance(std::vector<std::string>& args);

}  // namespace ardeno::sim
