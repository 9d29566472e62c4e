/*
 * Tests two operations on a LogDataSet. setChannelTexts writes the unit and label for a channel
 * kind at one channel index, and takeSubset keeps a range of samples by moving it to the front and
 * shortening sampleCount.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "logdata/log_data_set.h"

namespace ardeno {
namespace {

struct KindCase {
  int kind;
  const char* unit;
  const char* label;
};

TEST(SetChannelTexts, EveryKindGivesItsUnitAndLabel) {
  const std::array<std::string, 3> custom = {"kg", "m/s", "rpm"};
  // Kinds 2, 15 and 16 all give PPM, and kind 14 gives empty texts. Kinds 17 to 19 take custom[0]
  // to custom[2], and kind 20 falls back to "Un", as do -1 and 127.
  const KindCase cases[] = {
      {0, "oC", "Temp(oC)"},   {1, "%RH", "Humi(%RH)"},   {2, "PPM", "PPM"},
      {3, "mBar", "mBar"},     {4, "Lux", "Lux"},         {5, "F", "F"},
      {6, "I/O", "I/O"},       {7, "DP", "Dew Point"},    {8, "Un", "Un"},
      {9, "uw/cm2", "uw/cm2"}, {10, "mV", "Voltage(mV)"}, {11, "Pa", "Pa"},
      {12, "g", "g"},          {13, "ug/m3", "ug/m3"},    {14, "", ""},
      {15, "PPM", "PPM"},      {16, "PPM", "PPM"},        {17, "kg", "kg"},
      {18, "m/s", "m/s"},      {19, "rpm", "rpm"},        {20, "Un", "Un"},
      {-1, "Un", "Un"},        {127, "Un", "Un"},
  };
  for (const KindCase& c : cases) {
    LogDataSet data;
    setChannelTexts(data, c.kind, 3, custom);
    EXPECT_EQ(data.channelUnit[3], c.unit) << "kind " << c.kind;
    EXPECT_EQ(data.channelLabel[3], c.label) << "kind " << c.kind;
  }
}

// The custom unit is copied when setChannelTexts is called, so later edits to the array show only
// after another call.
TEST(SetChannelTexts, CustomUnitsAreTakenAtTheMomentOfTheCall) {
  LogDataSet data;
  std::array<std::string, 3> custom = {"kg", "", ""};
  setChannelTexts(data, 17, 0, custom);
  custom[0] = "lb";
  EXPECT_EQ(data.channelUnit[0], "kg");
  setChannelTexts(data, 17, 0, custom);
  EXPECT_EQ(data.channelUnit[0], "lb");
}

class SubsetTest : public ::testing::Test {
 protected:
  // Five samples over two channels, with timestamps that differ only in their last digit and
  // values i and 10*i, so every moved row can be recognised.
  void SetUp() override {
    data.channelCount = 2;
    data.sampleCount = 5;
    for (std::uint32_t i = 0; i < 5; ++i) {
      // Timestamps are fixed-size character arrays: 13 characters are copied, then index 13 gets
      // the sample number.
      std::memcpy(data.timeStamps[i].data(), "2024030512000", 13);
      data.timeStamps[i][13] = static_cast<char>('0' + i);
      data.sampleValues[i][0] = static_cast<float>(i);
      data.sampleValues[i][1] = static_cast<float>(10 * i);
    }
  }
  LogDataSet data;
};

TEST_F(SubsetTest, MovesTheRangeToTheFront) {
  // The range is half-open, so 2..4 keeps samples 2 and 3.
  takeSubset(data, 2, 4);
  ASSERT_EQ(data.sampleCount, 2u);
  EXPECT_EQ(stampText(data.timeStamps[0]), "20240305120002");
  EXPECT_EQ(stampText(data.timeStamps[1]), "20240305120003");
  EXPECT_EQ(data.sampleValues[0][0], 2.0f);
  EXPECT_EQ(data.sampleValues[1][1], 30.0f);
}

TEST_F(SubsetTest, EmptyReversedOrOutOfRangeRequestsChangeNothing) {
  // Refused are an empty range (3..3), a reversed one (4..1), one ending past the five samples
  // (1..6) and one ending far beyond them.
  const std::pair<std::uint32_t, std::uint32_t> refused[] = {{3, 3}, {4, 1}, {1, 6}, {0, 140001}};
  for (const auto& [first, last] : refused) {
    takeSubset(data, first, last);
    EXPECT_EQ(data.sampleCount, 5u) << first << ".." << last;
    EXPECT_EQ(data.sampleValues[0][0], 0.0f);
  }
}

}  // namespace
}  // namespace ardeno
