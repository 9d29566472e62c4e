#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "logdata/summary/activation_energy.h"

namespace ardeno {

// A picture as 8-bit RGB rows, top row first, without padding.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  bool empty() const { return width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * height * 3; }
};

// What the summary page and sheet need beyond the log and its limits.
struct ReportOptions {
  double activationEnergy = kDefaultActivationEnergy;
  // The chart as the screen draws it, made by the caller (the drawing needs the toolkit); the
  // summary page goes without one when it is empty.
  RgbPicture chart;
  // When the report was made, shown with its UTC offset; 0 means the moment it is written.
  std::time_t createdAt = 0;
};

}  // namespace ardeno
