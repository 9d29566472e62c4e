/*
 * Tests how decimal text becomes a whole count of a field's unit and back. parseTypedUnits takes
 * the number of units in one, which must be a power of ten, and returns an empty optional for
 * anything it refuses. formatUnits prints a count as the exact decimal, and readTypedField applies
 * a TypedField's range and builds a refusal message that names its limits.
 */
#include "link/typed_number.h"

#include <gtest/gtest.h>

#include <optional>

namespace ardeno {
namespace {

struct TypedCase {
  const char* text;
  int unitsPerOne;
  std::optional<std::int64_t> units;
};

// Decimals reach the wire's unit by rounding, never by a float cut short: 0.7 is 7000, not 6999.
TEST(TypedNumber, DecimalsBecomeTheNearestUnitOfTheWire) {
  // Halves round away from zero: "2.35" at 10 is 23.5 units and becomes 24, and "-2.35" becomes
  // -24. "-0.04" at 10 is -0.4 units and becomes 0, and "0.00005" at 10000 is half a unit and
  // becomes 1.
  const TypedCase cases[] = {
      {"0.7", 10000, 7000},     {"2.3", 10000, 23000},  {"0.0001", 10000, 1},   {"-19.97", 100, -1997},
      {"2.51", 100, 251},       {"-5.11", 100, -511},   {"-2.36", 10, -24},     {"2.34", 10, 23},
      {"2.35", 10, 24},         {"-2.35", 10, -24},     {"+1.5", 10, 15},       {"12", 10, 120},
      {".5", 10, 5},            {"5.", 10, 50},         {"-0.04", 10, 0},       {"1234", 1, 1234},
      {"007", 1, 7},            {"0.00005", 10000, 1},  {"0.00004", 10000, 0},  {"3276.7", 10, 32767},
  };
  for (const auto& c : cases) EXPECT_EQ(parseTypedUnits(c.text, c.unitsPerOne), c.units) << c.text;
}

TEST(TypedNumber, TextThatIsNoNumberIsRefused) {
  // Refused text includes surrounding spaces, a decimal comma, hex, an exponent, a sign or dot
  // with no digits, and twenty digits, which exceed what an int64 holds.
  for (const char* text : {"", "abc", "2,5", "0x10", "1e3", " 5", "5 ", "-", "+", ".", "1.2.3", "--1", "1-",
                           "99999999999999999999"})
    EXPECT_EQ(parseTypedUnits(text, 10), std::nullopt) << '"' << text << '"';
  EXPECT_EQ(parseTypedInteger("2.5"), std::nullopt);
  EXPECT_EQ(parseTypedInteger("300"), 300);
  EXPECT_EQ(parseTypedUnits("1", 3), std::nullopt) << "a unit that is no power of ten";
}

TEST(TypedNumber, UnitsShowAsTheExactDecimal) {
  // The number of decimals follows the unit's power of ten: four for 10000 and none for 1, so 0 at
  // 10 prints as "0.0".
  EXPECT_EQ(formatUnits(-1997, 100), "-19.97");
  EXPECT_EQ(formatUnits(7000, 10000), "0.7000");
  EXPECT_EQ(formatUnits(1, 10000), "0.0001");
  EXPECT_EQ(formatUnits(-5, 10), "-0.5");
  EXPECT_EQ(formatUnits(300, 1), "300");
  EXPECT_EQ(formatUnits(0, 10), "0.0");
}

TEST(TypedNumber, AFieldRefusesWhatItCannotHoldAndNamesItsLimits) {
  // With 10 units per one, the limits -32768 and 32767 units read as -3276.8 and 3276.7.
  const TypedField offset{"Offset 1", 10, -32768, 32767};
  EXPECT_EQ(readTypedField("-3276.8", offset).units, -32768);
  EXPECT_EQ(readTypedField("3276.7", offset).units, 32767);
  // Text that is out of range and text that is no number at all get the same message.
  for (const char* text : {"5000", "3276.8", "-3276.9", "abc", "2,5", ""}) {
    const auto value = readTypedField(text, offset);
    EXPECT_EQ(value.units, std::nullopt) << text;
    EXPECT_EQ(value.error, "Offset 1 must be a number from -3276.8 to 3276.7.") << text;
  }
  const TypedField sampling{"Sampling interval", 1, 1, 255};
  EXPECT_EQ(readTypedField("255", sampling).units, 255);
  EXPECT_EQ(readTypedField("300", sampling).error, "Sampling interval must be a number from 1 to 255.");
  // A field counted in whole units refuses a fraction rather than rounding it, just as
  // parseTypedInteger does.
  EXPECT_EQ(readTypedField("2.5", sampling).units, std::nullopt);
}

}  // namespace
}  // namespace ardeno
