#include "families/rowan/rowan_channel_form.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "families/rowan/rowan_records.h"
#include "families/rowan/rowan_texts.h"

namespace ardeno::rowan {

namespace {

// A whole number as typed: leading blanks and one sign, digits up to the first other character.
std::int32_t parseWhole(const std::string& text) {
  return static_cast<std::int32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

std::int16_t lowSixteenBits(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

}  // namespace

ChannelSetupForm formOf(const ChannelSetup& s, const std::array<std::string, 3>& units) {
  ChannelSetupForm f;
  for (std::size_t ch = 0; ch < 2; ++ch) {
    f.currentLow[ch] = std::to_string(s.currentLow[ch]);
    f.currentHigh[ch] = std::to_string(s.currentHigh[ch]);
    f.displayLow[ch] = std::to_string(s.displayLow[ch]);
    f.displayHigh[ch] = std::to_string(s.displayHigh[ch]);
  }
  f.unitSymbol = units;
  f.workMode = s.workMode < std::size(kWorkModes) ? s.workMode : -1;
  char multiplier[64];
  std::snprintf(multiplier, sizeof multiplier, "%4.4f", static_cast<double>(s.multiplier));
  f.multiplier = multiplier;
  return f;
}

std::optional<std::string> takeForm(const ChannelSetupForm& f, ChannelSetup& s,
                                    std::array<std::string, 3>& units) {
  for (std::size_t ch = 0; ch < 2; ++ch) {
    s.currentLow[ch] = parseWhole(f.currentLow[ch]);
    s.currentHigh[ch] = parseWhole(f.currentHigh[ch]);
    s.displayLow[ch] = lowSixteenBits(parseWhole(f.displayLow[ch]));
    s.displayHigh[ch] = lowSixteenBits(parseWhole(f.displayHigh[ch]));
  }
  s.workMode = static_cast<std::uint8_t>(f.workMode);
  s.multiplier = static_cast<float>(std::strtod(f.multiplier.c_str(), nullptr));
  units = f.unitSymbol;
  if (units[0].size() > kUnitSymbolBytes || units[1].size() > kUnitSymbolBytes)
    return std::string(rowan_text::kUnitSymbolTooLong);
  return std::nullopt;
}

}  // namespace ardeno::rowan
