/*
 * Holds the byte layouts of logger type 21. The configuration write is built by the type-7 builder
 * with a variant chosen from the model code. The realtime reply yields two readings in tenths. The
 * channel-setup reply is read at fixed offsets, and the channel-setup write is built with
 * little-endian words and segment-packed symbols.
 */
#include "families/rowan/rowan_records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "families/common/byte_reader.h"
#include "families/rowan/rowan_segments.h"
#include "link/frame_codec.h"

namespace ardeno::rowan {

namespace {

// Each channel's fields take 10 bytes: two current bytes and two 4-byte display fields, at 16 and
// 26. The work mode sits at 36, three 3-byte symbols at 37..45, and the 4-byte multiplier at
// 46..49.
constexpr std::size_t kSetupFieldsAt = 16;
constexpr std::size_t kUnitSymbolsAt = 37;
constexpr std::size_t kMultiplierAt = 46;

// Writes the low byte first. With width 4, 0x12345678 is appended as 78 56 34 12.
void append(std::vector<std::uint8_t>& p, std::uint32_t v, int width) {
  for (int k = 0; k < width; ++k) p.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Reads at most 3 bytes and stops at the first zero; three nonzero bytes give a 3-character text.
// The caller's length check of 55 covers the last read, 43..45.
std::string symbolText(std::span<const std::uint8_t> r, std::size_t at) {
  const auto begin = r.begin() + static_cast<std::ptrdiff_t>(at);
  return std::string(begin, std::find(begin, begin + kUnitSymbolBytes, 0));
}

}  // namespace

// Model 69 maps to A, 48 to B, 66 to C, and any other model, unknown ones included, to E.
yew::Variant writeVariant(int modelCode) {
  switch (modelCode) {
    case 69:
      return yew::Variant::A;
    case 48:
      return yew::Variant::B;
    case 66:
      return yew::Variant::C;
    default:
      return yew::Variant::E;
  }
}

void buildWriteRequest(LinkState& link, const LoggerConfig& config, const std::tm& now) {
  yew::buildWriteRequest(link, config, writeVariant(config.identity.modelCode), false, now, false);
}

std::optional<SampleRow> realtimeValues(std::span<const std::uint8_t> r) {
  if (r.size() != kRealtimeLength) return std::nullopt;
  SampleRow v{};
  // Readings are in tenths, so a raw 235 becomes 23.5.
  v[0] = static_cast<float>(readI16(r, 17)) / 10.0f;
  v[1] = static_cast<float>(readI16(r, 21)) / 10.0f;
  return v;
}

bool readChannelSetup(std::span<const std::uint8_t> r, ChannelSetup& s, std::array<std::string, 3>& units) {
  // The length is checked before any assignment, which is what keeps the setup and units untouched
  // on a short reply.
  if (r.size() < kChannelSetupReplyLength) return false;
  for (std::size_t ch = 0; ch < 2; ++ch) {
    const std::size_t at = kSetupFieldsAt + 10 * ch;
    s.currentLow[ch] = r[at];
    s.currentHigh[ch] = r[at + 1];
    // Each display value is the low half of a 4-byte field.
    s.displayLow[ch] = readI16(r, at + 2);
    s.displayHigh[ch] = readI16(r, at + 6);
  }
  s.workMode = r[36];
  for (std::size_t ch = 0; ch < 3; ++ch) units[ch] = symbolText(r, kUnitSymbolsAt + kUnitSymbolBytes * ch);
  s.multiplierTenThousandths = readI32(r, kMultiplierAt);
  return true;
}

void buildChannelSetupWrite(LinkState& link, const ChannelSetup& s, const std::array<std::string, 3>& units) {
  // The payload is 46 bytes: status 1, 11 segment bytes, 2×10 channel bytes, the work mode, 9
  // symbol bytes and the 4-byte multiplier.
  std::vector<std::uint8_t> p = {0x01};
  const std::array<std::uint8_t, 11> segments = packSegments(units[0], units[1]);
  p.insert(p.end(), segments.begin(), segments.end());
  for (std::size_t ch = 0; ch < 2; ++ch) {
    p.push_back(static_cast<std::uint8_t>(s.currentLow[ch]));
    p.push_back(static_cast<std::uint8_t>(s.currentHigh[ch]));
    // The display value is sign-extended to 32 bits before splitting, so −5 goes out as FB FF FF
    // FF.
    append(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(s.displayLow[ch])), 4);
    append(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(s.displayHigh[ch])), 4);
  }
  p.push_back(s.workMode);
  for (const std::string& unit : units) {
    for (std::size_t k = 0; k < kUnitSymbolBytes; ++k)
      p.push_back(k < unit.size() ? static_cast<std::uint8_t>(unit[k]) : 0);
  }
  append(p, static_cast<std::uint32_t>(s.multiplierTenThousandths), 4);
  buildFrame(link, cmd::kWriteChannelSetup, p);
}

}  // namespace ardeno::rowan
