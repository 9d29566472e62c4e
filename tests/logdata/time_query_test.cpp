/*
 * Checks choosing a slice of a log by date and time. Dates and times are plain numbers, YYYYMMDD
 * and hhmmss. queryBoundsValid checks only the dates, and selectTimeRange turns the bounds into a
 * half-open index range. runTimeQuery re-reads the log file named in the data set, cuts it to that
 * range and reports an outcome with a message. The fixture writes a six-sample log to disk and
 * reads it back, so each query starts from a real file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "logdata/time_query.h"
#include "test_files.h"

namespace ardeno {
namespace {

using test_support::TempFolder;

// One temperature channel; the stamps are given as "YYYYMMDDhhmmss".
LogDataSet logWithStamps(const std::vector<const char*>& stamps) {
  LogDataSet data;
  data.channelCount = 1;
  data.channelShown[0] = 1;
  data.channelDecimals[0] = 1;
  setChannelTexts(data, 0, 0, {});
  for (const char* stamp : stamps) {
    // Only kStampLength bytes are copied, with no terminator, so each stamp string must hold at
    // least that many characters.
    std::memcpy(data.timeStamps[data.sampleCount].data(), stamp, kStampLength);
    // The values 20, 21, 22 and so on make each sample distinct, so the whole log's maximum is the
    // last sample's value.
    data.sampleValues[data.sampleCount][0] = 20.0f + static_cast<float>(data.sampleCount);
    ++data.sampleCount;
  }
  // Statistics are computed over all samples before any query, and the query tests compare against
  // them later.
  computeStatistics(data, AppSettings{});
  return data;
}

const std::vector<const char*> kStamps = {"20240305090000", "20240305100000", "20240305103000",
                                          "20240305110000", "20240306080000", "20240307120000"};

TEST(QueryBounds, DateBoxesAndTheirCheck) {
  EXPECT_EQ(dateBoxValue("20240305"), 20240305);
  // An unset box and a text of the wrong length both give 0, which queryBoundsValid then refuses.
  EXPECT_EQ(dateBoxValue(kNoDateText), 0);
  EXPECT_EQ(dateBoxValue("2024035"), 0) << "seven characters";
  EXPECT_EQ(dateBoxValue("2024a305"), 2024) << "read as far as the digits go";
  EXPECT_EQ(timeValue(23, 59, 58), 235958);

  // Only dates are checked here, so From 10:00 with To 09:00 on the same day passes.
  // selectTimeRange later finds such a range empty.
  EXPECT_TRUE(queryBoundsValid({20240305, 100000, 20240305, 90000})) << "times are not compared";
  EXPECT_TRUE(queryBoundsValid({10000001, 0, 10000001, 0}));
  EXPECT_FALSE(queryBoundsValid({0, 0, 20240305, 0}));
  EXPECT_FALSE(queryBoundsValid({20240305, 0, 0, 0}));
  // A date of 10000000 is refused while 10000001 passes.
  EXPECT_FALSE(queryBoundsValid({10000000, 0, 20240305, 0}));
  EXPECT_FALSE(queryBoundsValid({20240306, 0, 20240305, 235959})) << "to date before from date";
}

// first is the index of the first selected sample, and last is one past the final selected sample.
struct RangeCase {
  const char* what;
  QueryBounds bounds;
  bool found;
  std::uint32_t first, last;
};

TEST(SelectTimeRange, FromTheFirstSampleAtOrAfterFromUpToTheFirstAtOrAfterTo) {
  const LogDataSet data = logWithStamps(kStamps);
  // Worked case: bounds from 09:59:59 to 10:30:01 on 5 March start at index 1, the 10:00 sample.
  // They end before index 3, the 11:00 sample, which is the first at or after To. When To is after
  // every sample, last becomes the sample count, 6.
  const RangeCase cases[] = {
      {"exact bounds: the To sample is left out", {20240305, 100000, 20240305, 110000}, true, 1, 3},
      {"bounds between samples", {20240305, 95959, 20240305, 103001}, true, 1, 3},
      {"before the first to after the last", {20240101, 0, 20241231, 235959}, true, 0, 6},
      {"To on a later day, earlier time", {20240305, 103000, 20240306, 70000}, true, 2, 4},
      {"To after the last sample runs to the end", {20240306, 0, 20240401, 0}, true, 4, 6},
      {"the same moment selects nothing", {20240305, 100000, 20240305, 100000}, false, 0, 0},
      {"same date, earlier To time", {20240305, 110000, 20240305, 100000}, false, 0, 0},
      {"From after the last sample", {20240308, 0, 20240309, 0}, false, 0, 0},
      {"a range between two samples", {20240305, 110001, 20240306, 75959}, false, 0, 0},
  };
  for (const RangeCase& c : cases) {
    const auto range = selectTimeRange(data, c.bounds);
    ASSERT_EQ(range.has_value(), c.found) << c.what;
    // Cases with no selection return no value, so there are no indices to compare.
    if (!range) continue;
    EXPECT_EQ(range->first, c.first) << c.what;
    EXPECT_EQ(range->last, c.last) << c.what;
  }
}

class RunTimeQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    LogDataSet whole = logWithStamps(kStamps);
    // The log is written to a real file and read back, so data carries the file path that
    // runTimeQuery re-reads.
    path = folder.file("1234567890_20240307_1200.ardx");
    ASSERT_TRUE(writeLogFile(whole, path).ok());
    // Reading fills both data and settings from the file, so each test starts from the whole
    // six-sample log.
    ASSERT_TRUE(readLogFile(data, settings, path).ok());
  }

  TempFolder folder;
  std::string path;
  AppSettings settings;
  LogDataSet data;
};

TEST_F(RunTimeQuery, WorksOnTheWholeFileEveryTimeAndKeepsTheWholeLogsStatistics) {
  // The statistics are captured before the query to show that it does not recompute them for the
  // subset.
  const float wholeMax = data.channelMax[0];
  const std::int32_t wholeTop = data.axisTop;

  // With exact bounds the 11:00 sample is left out, leaving the 10:00 and 10:30 samples.
  QueryResult result = runTimeQuery(data, settings, {20240305, 100000, 20240305, 110000});
  EXPECT_EQ(result.outcome, QueryOutcome::selected);
  EXPECT_TRUE(result.message.empty());
  ASSERT_EQ(data.sampleCount, 2u);
  EXPECT_EQ(stampText(data.timeStamps[0]), "20240305100000");
  EXPECT_EQ(stampText(data.timeStamps[1]), "20240305103000");
  EXPECT_EQ(data.channelMax[0], wholeMax) << "the statistics are the whole log's";
  EXPECT_EQ(data.axisTop, wholeTop);
  EXPECT_EQ(data.reloadMark, 7u) << "a subset keeps the mark, so a right-click reloads";

  // The second query reaches samples the first one cut away.
  result = runTimeQuery(data, settings, {20240306, 0, 20240308, 0});
  EXPECT_EQ(result.outcome, QueryOutcome::selected);
  ASSERT_EQ(data.sampleCount, 2u);
  EXPECT_EQ(stampText(data.timeStamps[0]), "20240306080000");
  // The file path survives the subset, which is what lets the next query read the whole log again.
  EXPECT_EQ(data.currentFilePath, path);
}

TEST_F(RunTimeQuery, NoMatchLeavesTheWholeLogAndMissingBoundsTouchNothing) {
  ASSERT_EQ(runTimeQuery(data, settings, {20240305, 100000, 20240305, 110000}).outcome,
            QueryOutcome::selected);

  // Identical From and To select nothing. The whole log is still loaded back, so the earlier
  // two-sample subset is replaced by all six samples.
  QueryResult result = runTimeQuery(data, settings, {20240305, 100000, 20240305, 100000});
  EXPECT_EQ(result.outcome, QueryOutcome::noMatch);
  EXPECT_EQ(result.message, "No matched logs.");
  EXPECT_EQ(data.sampleCount, 6u);

  ASSERT_EQ(runTimeQuery(data, settings, {20240305, 100000, 20240305, 110000}).outcome,
            QueryOutcome::selected);
  // A To date before the From date is reported as missing bounds rather than as no match.
  result = runTimeQuery(data, settings, {20240306, 0, 20240305, 0});
  EXPECT_EQ(result.outcome, QueryOutcome::boundsMissing);
  EXPECT_EQ(result.message, "Please select date and time first.");
  EXPECT_EQ(data.sampleCount, 2u) << "refused before the file is read";
}

TEST_F(RunTimeQuery, AFileThatIsGoneIsReportedAndTheShownLogStays) {
  // With the file deleted, the read fails and the shown data is left as it was instead of being
  // cleared.
  std::filesystem::remove(path);
  const QueryResult result = runTimeQuery(data, settings, {20240305, 100000, 20240305, 110000});
  EXPECT_EQ(result.outcome, QueryOutcome::readFailed);
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(data.sampleCount, 6u);
}

}  // namespace
}  // namespace ardeno
