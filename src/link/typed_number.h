#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ardeno {

// A logger keeps a decimal as a whole number of its own units (tenths, hundredths, ...). What the
// user typed goes to the wire without passing through a float: "-2.36" in tenths is -24, the
// nearest unit, with halves rounded away from zero. A number is an optional sign, digits and at
// most one decimal point; "2,5", "abc", "0x10", "1e3", " 5" and "" are not numbers.
std::optional<std::int64_t> parseTypedUnits(std::string_view text, int unitsPerOne);

// A value the program holds as a float, made from whole units of the wire (read, or typed and
// rounded to them), back in those units: the nearest unit, so that 0.7 in ten-thousandths is 7000
// and not the 6999 a truncation of 6999.9998 gives.
std::int64_t roundToUnits(double value, int unitsPerOne);

// A whole number the user typed ("300", "-5"); a decimal point is not taken.
std::optional<std::int64_t> parseTypedInteger(std::string_view text);

// Units of the wire as the exact decimal they stand for: -1997 hundredths is "-19.97".
std::string formatUnits(std::int64_t units, int unitsPerOne);

// A field of a logger record as the user sees it: its name, its unit and the range it can hold.
struct TypedField {
  std::string_view name;
  int unitsPerOne = 1;
  std::int64_t minUnits = 0;
  std::int64_t maxUnits = 0;
};

// The typed text in the field's units, or the message that names the field and its limits.
struct TypedValue {
  std::optional<std::int64_t> units;
  std::string error;
};
TypedValue readTypedField(std::string_view text, const TypedField& field);

// "Offset 1 must be a number from -3276.8 to 3276.7." — also the message for text that is no number.
std::string fieldLimitText(const TypedField& field);

}  // namespace ardeno
