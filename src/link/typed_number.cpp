/*
 * Converts between the text a user types and the whole units a logger stores, without passing
 * typed input through floating point. parseTypedUnits does the decimal parsing and the rounding,
 * and formatUnits does the reverse for messages. readTypedField joins them: it parses in the
 * field's unit, checks the range and, on any failure, returns the text of fieldLimitText.
 */
#include "link/typed_number.h"

#include <cmath>
#include <limits>

namespace ardeno {

namespace {

// Power of ten of a unit: 1, 10, 100, ... ; anything else has no exact decimal places.
std::optional<int> decimalPlaces(int unitsPerOne) {
  int places = 0;
  // Tries 1, 10, 100, ... up to unitsPerOne: 100 gives 2, while 25 or any unitsPerOne below 1
  // gives nullopt.
  for (std::int64_t p = 1; p <= unitsPerOne; p *= 10, ++places)
    if (p == unitsPerOne) return places;
  return std::nullopt;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int64_t> parseTypedUnits(std::string_view text, int unitsPerOne) {
  const auto places = decimalPlaces(unitsPerOne);
  if (!places) return std::nullopt;
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Whole part, kept places and the first dropped digit, which decides the rounding.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 100;
  std::int64_t units = 0;
  int digits = 0;
  int kept = 0;
  int firstDropped = -1;
  bool seenPoint = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // A second point is not skipped, so it fails below as a non-digit.
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (!isDigit(c)) return std::nullopt;
    ++digits;
    if (!seenPoint || kept < *places) {
      // Checking units against max/100 before each multiply keeps units*10 + 9, and the later
      // round-up, within 64 bits.
      if (units > kLimit) return std::nullopt;
      units = units * 10 + (c - '0');
      if (seenPoint) ++kept;
    } else if (firstDropped < 0) {
      firstDropped = c - '0';
    }
  }
  // A bare sign or a lone point has no digits and is refused; "5." and ".5" are accepted.
  if (digits == 0) return std::nullopt;
  for (; kept < *places; ++kept) {
    if (units > kLimit) return std::nullopt;
    units *= 10;
  }
  // Rounds the magnitude, so halves go away from zero. "-2.36" in tenths keeps 23, drops the 6 and
  // gives -24; "2.349" gives 23.
  if (firstDropped >= 5) ++units;
  return negative ? -units : units;
}

std::int64_t roundToUnits(double value, int unitsPerOne) {
  return std::llround(value * unitsPerOne);
}

std::optional<std::int64_t> parseTypedInteger(std::string_view text) {
  if (text.find('.') != std::string_view::npos) return std::nullopt;
  return parseTypedUnits(text, 1);
}

std::string formatUnits(std::int64_t units, int unitsPerOne) {
  // A unit that is not a power of ten prints the raw units with no point.
  const int places = decimalPlaces(unitsPerOne).value_or(0);
  const bool negative = units < 0;
  // Built from the magnitude as unsigned so the smallest 64-bit number needs no special case.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::string digits = std::to_string(magnitude);
  if (places > 0) {
    if (digits.size() <= static_cast<std::size_t>(places))
      digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
  }
  return negative ? "-" + digits : digits;
}

std::string fieldLimitText(const TypedField& field) {
  return std::string(field.name) + " must be a number from " + formatUnits(field.minUnits, field.unitsPerOne) +
         " to " + formatUnits(field.maxUnits, field.unitsPerOne) + ".";
}

TypedValue readTypedField(std::string_view text, const TypedField& field) {
  const auto units = field.unitsPerOne == 1 ? parseTypedInteger(text) : parseTypedUnits(text, field.unitsPerOne);
  // Text that is not a number and an out-of-range value get the same message.
  if (!units || *units < field.minUnits || *units > field.maxUnits) return {std::nullopt, fieldLimitText(field)};
  return {units, {}};
}

}  // namespace ardeno
