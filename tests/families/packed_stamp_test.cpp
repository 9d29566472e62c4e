/*
 * Checks PackedStamp, which reads four wire bytes into date and time fields. format() gives the
 * fields as stored, impossible values included, and corrected() replaces only the fields out of
 * range. fromWord feeds a 32-bit word lowest byte first, the order the wire bytes take in the
 * first test.
 */
#include "families/common/packed_stamp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "alder_frames.h"

namespace ardeno {
namespace {

using test::packStamp;
using test::stampText;

PackedStamp fromWord(std::uint32_t w) {
  std::array<std::uint8_t, 4> b{};
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(w >> (8 * i));
  return PackedStamp::read(std::span<const std::uint8_t, 4>(b));
}

TEST(PackedStamp, UnpacksEveryFieldFromItsBits) {
  // 2024-03-05 14:30:15 packed by hand: bytes as they come off the wire.
  const std::array<std::uint8_t, 4> wire = {0x8F, 0xE7, 0xCA, 0x60};
  const PackedStamp s = PackedStamp::read(std::span<const std::uint8_t, 4>(wire));
  EXPECT_EQ(stampText(s.format()), "20240305143015");
  EXPECT_EQ(stampText(fromWord(0xFF3F7EFB).format()), "20631231235959");
}

TEST(PackedStamp, ZeroWordFormatsAsIsAndCorrectsToFirstOfJanuary) {
  // A zero word keeps its zero month and day when formatted. Correction sets only those two to 1
  // and leaves the zero time.
  EXPECT_EQ(stampText(fromWord(0).format()), "20000000000000");
  EXPECT_EQ(stampText(fromWord(0).corrected().format()), "20000101000000");
}

TEST(PackedStamp, CorrectionReplacesOnlyImpossibleFields) {
  struct Case {
    std::uint32_t word;
    const char* expected;
  };
  // Correction checks each field's range on its own. Month 13 or 15 and day 0 become 1; hour 25,
  // minute 60 and second 63 become 0. Day 31 of June and hour 24 are kept.
  const Case cases[] = {
      {packStamp(2025, 13, 5, 10, 20, 30), "20250105102030"},  // month 13
      {packStamp(2025, 15, 0, 10, 20, 30), "20250101102030"},  // month 15, day 0
      {packStamp(2025, 6, 31, 24, 20, 30), "20250631242030"},  // day 31 and hour 24 stay
      {packStamp(2025, 6, 30, 25, 60, 63), "20250630000000"},  // hour 25, minute 60, second 63
      {packStamp(2025, 12, 1, 0, 59, 59), "20251201005959"},   // nothing to correct
  };
  for (const Case& c : cases)
    EXPECT_EQ(stampText(fromWord(c.word).corrected().format()), c.expected) << c.expected;
}

}  // namespace
}  // namespace ardeno
