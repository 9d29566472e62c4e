/*
 * Moves the universal-input scaling of four channels between the logger's records and
 * InputScaling. The read reply groups the channels' types and keeps ranges in thousandths; the
 * write puts each channel in one 12-byte block in whole units. takeTypedRanges turns the typed
 * boxes into those whole units, all or nothing.
 */
#include "families/spruce_va/spruce_va_records.h"

#include <algorithm>
#include <array>
#include <limits>

#include "families/common/byte_reader.h"
#include "link/frame_codec.h"
#include "link/typed_number.h"

namespace ardeno::spruce_va {

namespace {

constexpr std::size_t kRecordEnd = 76;  // the record ends before the check byte at 76
constexpr std::size_t kSymbolBytes = 3;
constexpr std::size_t kBlockLength = 12;

}  // namespace

bool parseInputScaling(std::span<const std::uint8_t> r, InputScaling& s) {
  // Only a reply too short is refused; bytes from 76 on are ignored.
  if (r.size() < kRecordEnd) return false;
  for (std::size_t c = 0; c < 4; ++c) {
    // Symbols are 3 bytes at 16, 19, 22 and 25, cut at the first zero.
    const auto symbol = r.subspan(16 + kSymbolBytes * c, kSymbolBytes);
    s.unitSymbol[c] = std::string(symbol.begin(), std::find(symbol.begin(), symbol.end(), 0));
    s.inputType[c] = r[28 + c];
    s.thermocoupleType[c] = r[32 + c];
    // Thousandths become whole units, truncated toward zero.
    s.measureLow[c] = readI16(r, 36 + 4 * c) / 1000;
    // For example, -2500 thousandths gives -2.
    s.measureHigh[c] = readI16(r, 38 + 4 * c) / 1000;
    // Display low is 16 bits at 52+6c and display high 32 bits at 54+6c, so the fourth channel's
    // pair fills 70..75.
    s.displayLow[c] = readI16(r, 52 + 6 * c) / 1000;
    s.displayHigh[c] = readI32(r, 54 + 6 * c) / 1000;
  }
  return true;
}

void buildInputScalingWrite(LinkState& link, const InputScaling& s) {
  // Value-initialised, so symbols shorter than three characters leave zeros.
  std::array<std::uint8_t, kWriteRequestLength - kPlainFrameLength> p{};
  const std::span<std::uint8_t> params(p);
  auto at = [](std::size_t frameOffset) { return frameOffset - kParameterOffset; };
  p[0] = 0x01;
  for (std::size_t c = 0; c < 4; ++c) {
    const std::string& symbol = s.unitSymbol[c];
    std::copy_n(symbol.begin(), std::min(symbol.size(), kSymbolBytes),
                p.begin() + static_cast<std::ptrdiff_t>(at(16 + kSymbolBytes * c)));
    // The block of channel c starts at frame byte 28+12c: the fourth channel's block fills 64..75.
    const std::size_t block = at(28 + kBlockLength * c);
    p[block] = s.inputType[c];
    p[block + 1] = s.thermocoupleType[c];
    // Values from parseInputScaling or takeTypedRanges fit these 16 bits.
    writeU16(params, block + 2, static_cast<std::uint16_t>(s.measureLow[c]));
    writeU16(params, block + 4, static_cast<std::uint16_t>(s.measureHigh[c]));
    writeU16(params, block + 6, static_cast<std::uint16_t>(s.displayLow[c]));
    writeU32(params, block + 8, static_cast<std::uint32_t>(s.displayHigh[c]));
  }
  buildFrame(link, cmd::kWriteInputScaling, params);
}

std::optional<std::string> takeTypedRanges(const TypedRanges& typed, InputScaling& s) {
  static const std::string names[4][4] = {
      {"CH1 Measure(Low)", "CH1 Measure(High)", "CH1 Display(Low)", "CH1 Display(High)"},
      {"CH2 Measure(Low)", "CH2 Measure(High)", "CH2 Display(Low)", "CH2 Display(High)"},
      {"CH3 Measure(Low)", "CH3 Measure(High)", "CH3 Display(Low)", "CH3 Display(High)"},
      {"CH4 Measure(Low)", "CH4 Measure(High)", "CH4 Display(Low)", "CH4 Display(High)"}};
  constexpr std::int64_t kLow16 = std::numeric_limits<std::int16_t>::min();
  constexpr std::int64_t kHigh16 = std::numeric_limits<std::int16_t>::max();
  constexpr std::int64_t kLow32 = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh32 = std::numeric_limits<std::int32_t>::max();
  // Works on a copy, so the scaling changes only when all sixteen boxes pass; boxes are checked
  // channel by channel, low before high.
  InputScaling taken = s;
  for (std::size_t c = 0; c < 4; ++c) {
    const std::string* texts[4] = {&typed.measureLow[c], &typed.measureHigh[c], &typed.displayLow[c],
                                   &typed.displayHigh[c]};
    std::int32_t* fields[4] = {&taken.measureLow[c], &taken.measureHigh[c], &taken.displayLow[c],
                               &taken.displayHigh[c]};
    for (std::size_t k = 0; k < 4; ++k) {
      // Only display high gets 32-bit limits: 40000 passes there but is refused for a measure box.
      const bool wide = k == 3;
      const TypedValue value =
          readTypedField(*texts[k], {names[c][k], 1, wide ? kLow32 : kLow16, wide ? kHigh32 : kHigh16});
      if (!value.units) return value.error;
      *fields[k] = static_cast<std::int32_t>(*value.units);
    }
  }
  s = taken;
  return std::nullopt;
}

}  // namespace ardeno::spruce_va
