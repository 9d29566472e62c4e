/*
 * Checks the data list's value text and alarm colouring: listValueText and appendedValueText
 * against a table of values, decimals and decimal-comma choices, and beyondAlarmLimits at, beyond
 * and without known limits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "display/data_list/data_list_rows.h"

namespace ardeno {
namespace {

struct ValueCase {
  float value;
  int decimals;
  bool comma;
  const char* filled;
  const char* appended;
};

TEST(DataListValues, FormatsByDecimalsWithAndWithoutTheDecimalComma) {
  // Filled rows: "%6.3f", "%6.2f", "%6.1f", else "%.0f"; appended rows "%6.2f" for two decimals,
  // else "%6.1f"; the decimal comma drops the width and turns the first '.' into ','.
  const ValueCase cases[] = {
      {21.5f, 1, false, "  21.5", "  21.5"},  {21.5f, 2, false, " 21.50", " 21.50"},
      {21.5f, 3, false, "21.500", "  21.5"},  {21.5f, 0, false, "22", "  21.5"},
      {21.5f, 4, false, "22", "  21.5"},      {-3.25f, 1, false, "  -3.2", "  -3.2"},
      {-3.25f, 2, false, " -3.25", " -3.25"}, {1234.5f, 3, false, "1234.500", "1234.5"},
      {21.5f, 1, true, "21,5", "21,5"},       {21.5f, 3, true, "21,500", "21,5"},
      {21.5f, 0, true, "22", "21,5"},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(listValueText(c.value, c.decimals, c.comma), c.filled)
        << c.value << " with " << c.decimals << (c.comma ? " (comma)" : "");
    EXPECT_EQ(appendedValueText(c.value, c.decimals, c.comma), c.appended)
        << c.value << " with " << c.decimals << (c.comma ? " (comma)" : "");
  }
}

TEST(DataListValues, RedOnlyBeyondALimitThatIsKnown) {
  // A value equal to a limit is not red; only one strictly past it is.
  const AlarmLimits limits{true, 30, -5};
  EXPECT_FALSE(beyondAlarmLimits(30.0f, limits));
  EXPECT_FALSE(beyondAlarmLimits(-5.0f, limits));
  EXPECT_TRUE(beyondAlarmLimits(30.01f, limits));
  EXPECT_TRUE(beyondAlarmLimits(-5.1f, limits));
  // Limits left at their defaults never turn a value red.
  EXPECT_FALSE(beyondAlarmLimits(99.0f, AlarmLimits{}));
  // A NaN compares false against both limits, so it is never red.
  EXPECT_FALSE(beyondAlarmLimits(std::nanf(""), limits));
}

}  // namespace
}  // namespace ardeno
