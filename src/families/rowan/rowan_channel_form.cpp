/*
 * Converts the channel setup dialog of type 21 to and from the stored ChannelSetup and its unit
 * texts. formOf turns every number into a decimal string and writes the multiplier from its
 * ten-thousandths. takeForm reads every box through readTypedField into a copy of the setup, so a
 * single refused box leaves the setup untouched. The symbol-length check comes only after the
 * taken values have been stored.
 */
#include "families/rowan/rowan_channel_form.h"

#include <iterator>
#include <limits>
#include <type_traits>

#include "families/rowan/rowan_records.h"
#include "families/rowan/rowan_texts.h"
#include "link/typed_number.h"

namespace ardeno::rowan {

namespace {

// The boxes as numbers of their wire fields: a current is one byte of mA, a display value the low
// 16 bits of its field, the multiplier a 32-bit word of ten-thousandths.
TypedField currentField(std::size_t ch, bool high) {
  // Index by channel (0 or 1) and then by low/high. The limits 0..255 reject any current that does
  // not fit one byte.
  static const std::string names[2][2] = {{"CH1 Current(Low)", "CH1 Current(High)"},
                                          {"CH2 Current(Low)", "CH2 Current(High)"}};
  return {names[ch][high ? 1 : 0], 1, 0, std::numeric_limits<std::uint8_t>::max()};
}

// The display limits are the int16 range, −32768..32767, which readChannelSetup reads and
// buildChannelSetupWrite sign-extends.
TypedField displayField(std::size_t ch, bool high) {
  static const std::string names[2][2] = {{"CH1 Display(Low)", "CH1 Display(High)"},
                                          {"CH2 Display(Low)", "CH2 Display(High)"}};
  return {names[ch][high ? 1 : 0], 1, std::numeric_limits<std::int16_t>::min(),
          std::numeric_limits<std::int16_t>::max()};
}

// The scale of 10000 units per one makes a typed "2.5" become 25000 ten-thousandths, within the
// int32 limits.
constexpr TypedField kMultiplierField{"Multiplier Factor", kMultiplierUnitsPerOne,
                                      std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()};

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
  // kWorkModes has two entries, so only modes 0 and 1 select an item; any other stored mode shows
  // as no selection (-1).
  f.workMode = s.workMode < std::size(kWorkModes) ? s.workMode : -1;
  f.multiplier = formatUnits(s.multiplierTenThousandths, kMultiplierUnitsPerOne);
  return f;
}

std::optional<std::string> takeForm(const ChannelSetupForm& f, ChannelSetup& s,
                                    std::array<std::string, 3>& units) {
  // The values are collected in a copy, and `s` is assigned only when no box was refused.
  ChannelSetup taken = s;
  std::string refusal;
  // Only the first refusal's text is kept. Later bad boxes are still read but do not replace the
  // message.
  auto take = [&refusal](const std::string& text, const TypedField& field, auto& to) {
    const TypedValue typed = readTypedField(text, field);
    if (!typed.units) {
      if (refusal.empty()) refusal = typed.error;
      return;
    }
    // The value is converted to the type of the setup member it fills; the field's limits have
    // already been checked by readTypedField.
    to = static_cast<std::remove_reference_t<decltype(to)>>(*typed.units);
  };
  for (std::size_t ch = 0; ch < 2; ++ch) {
    take(f.currentLow[ch], currentField(ch, false), taken.currentLow[ch]);
    take(f.currentHigh[ch], currentField(ch, true), taken.currentHigh[ch]);
    take(f.displayLow[ch], displayField(ch, false), taken.displayLow[ch]);
    take(f.displayHigh[ch], displayField(ch, true), taken.displayHigh[ch]);
  }
  take(f.multiplier, kMultiplierField, taken.multiplierTenThousandths);
  if (!refusal.empty()) return refusal;
  taken.workMode = static_cast<std::uint8_t>(f.workMode);
  s = taken;
  units = f.unitSymbol;
  // Channel 3's symbol is not checked here; buildChannelSetupWrite keeps only its first three
  // bytes.
  if (units[0].size() > kUnitSymbolBytes || units[1].size() > kUnitSymbolBytes)
    return std::string(rowan_text::kUnitSymbolTooLong);
  return std::nullopt;
}

}  // namespace ardeno::rowan
