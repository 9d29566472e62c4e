/*
 * Checks the decoding of streamed-download records. streamRecordLayout picks a record kind and
 * length from the model code and the log's channel count and kinds. decodeStreamRecords walks
 * framed packages of such records and appends a stamp and values for each record to a LogDataSet.
 * The helpers below build every input: logOf sets the channel shape, record pads one record to a
 * layout's length, and streamOf wraps lists of records into numbered packages under one address.
 * Later tests cover computed values, packages across month and year ends, the ways a stream can
 * end, and the sample cap of the log.
 */
#include "families/common/stream_records.h"

#include <gtest/gtest.h>

#include <memory>

#include "logdata/derived.h"
#include "stream_frames.h"

namespace ardeno {
namespace {

using test::Bytes;
using test::packStamp;
using test::stampText;

// Device address written into every package that streamOf builds, so all packages of one test
// stream share it.
constexpr char kAddress[] = "YW00000001";
// Default stamp of record(); the values test expects it back as the text 20251231235930, so each
// layout is also checked for decoding its stamp.
const std::uint32_t kStamp = packStamp(2025, 12, 31, 23, 59, 30);

// A fresh log with only the channel count and the first three channel kinds set. The layout choice
// reads both, so each case builds its own log. Kinds default to zero.
std::unique_ptr<LogDataSet> logOf(std::uint32_t channels, std::array<std::int8_t, 3> kinds = {0, 0, 0}) {
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = channels;
  std::copy(kinds.begin(), kinds.end(), data->channelKind.begin());
  return data;
}

// A record of `length` bytes: the stamp, then the given bytes from offset 4, zeros after.
Bytes record(std::size_t length, const Bytes& values, std::uint32_t stamp = kStamp) {
  // resize cuts the record when the given bytes run past `length` and fills zeros when they stop
  // short, so a case only lists bytes up to its last nonzero one.
  Bytes r = test::streamRecord(stamp, values);
  r.resize(length, 0);
  return r;
}

// Each inner list becomes one package, numbered from 1, with the total number of packages in every
// header; 0x5E is the reply code all of them carry.
Bytes streamOf(const std::vector<std::vector<Bytes>>& packages) {
  Bytes stream;
  int number = 1;
  for (const auto& records : packages)
    test::append(stream, test::package(kAddress, 0x5E, static_cast<int>(packages.size()), number++, records));
  return stream;
}

// Each row gives a model, a channel count and kinds, and the kind and length the layout must
// report. The two model-69 rows show that the channel count can override the model, and models 1
// and 73 fall to the 12-byte Standard layout.
TEST(StreamRecords, LayoutIsTheFirstMatchingRowOfModelAndChannels) {
  struct Case {
    int model;
    std::uint32_t channels;
    std::array<std::int8_t, 3> kinds;
    StreamRecordKind kind;
    std::size_t length;
  };
  const Case cases[] = {
      {77, 1, {0, 0, 0}, StreamRecordKind::Model77, 20},
      {97, 8, {0, 1, 0}, StreamRecordKind::Model97, 32},
      {70, 3, {14, 14, 14}, StreamRecordKind::Model70, 14},
      {71, 3, {15, 0, 1}, StreamRecordKind::Model71, 14},
      {72, 3, {16, 0, 1}, StreamRecordKind::Model72, 14},
      {129, 4, {13, 13, 0}, StreamRecordKind::Model129, 20},
      {57, 4, {4, 9, 0}, StreamRecordKind::Model57, 20},
      {69, 4, {0, 1, 0}, StreamRecordKind::Model69, 14},
      {69, 2, {0, 1, 0}, StreamRecordKind::Standard, 12},  // model 69 with another channel count
      {96, 4, {0, 1, 12}, StreamRecordKind::Model96, 20},
      {8, 3, {3, 0, 1}, StreamRecordKind::ThreeChannels, 12},
      {9, 3, {0, 1, 3}, StreamRecordKind::ThirdChannelWide, 12},
      {66, 3, {0, 0, 0}, StreamRecordKind::ThreeChannels, 12},
      {1, 3, {0, 1, 7}, StreamRecordKind::Standard, 12},
      {73, 1, {0, 0, 0}, StreamRecordKind::Standard, 12},
  };
  for (const Case& c : cases) {
    // The model names a failing row; model 69 appears twice, so those two rows differ only in
    // channel count.
    SCOPED_TRACE(c.model);
    const auto data = logOf(c.channels, c.kinds);
    const StreamRecordLayout layout = streamRecordLayout(c.model, *data);
    EXPECT_EQ(layout.kind, c.kind);
    EXPECT_EQ(layout.length, c.length);
  }
}

// Decodes one record of each layout inside a one-package stream and compares its values, with
// record() padding each byte list to the layout's length.
TEST(StreamRecords, ValuesOfEveryLayoutFromRecordBytes) {
  struct Case {
    const char* name;
    int model;
    std::uint32_t channels;
    std::array<std::int8_t, 3> kinds;
    Bytes values;  // record bytes from offset 4
    std::vector<float> expected;
  };
  const Case cases[] = {
      // 32-bit -123456789, integer-divided by 10000 toward zero.
      {"77", 77, 1, {0, 0, 0}, {0xEB, 0x32, 0xA4, 0xF8}, {-12345.0f}},
      // Unsigned: FF FF is 6553.5, not -0.1.
      {"97",
       97,
       8,
       {0, 1, 0},
       {0xFF, 0xFF, 0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x14, 0, 0x1E, 0, 0x28, 0, 0x32, 0, 0x3C, 0, 0x46, 0},
       {6553.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}},
      {"70", 70, 3, {14, 14, 14}, {0, 0, 0, 0, 0xE8, 0x03, 0xFF, 0xFF, 0x07, 0x00}, {1.0f, 65.535f, 7.0f}},
      {"71", 71, 3, {15, 0, 1}, {0xEB, 0x00, 0xC2, 0x01, 0xD0, 0x07}, {2.0f, 23.5f, 45.0f}},
      {"72", 72, 3, {16, 0, 1}, {0xEB, 0x00, 0xC2, 0x01, 0, 0, 0xD0, 0x07}, {2.0f, 23.5f, 45.0f}},
      {"129",
       129,
       4,
       {13, 13, 0},
       {0x15, 0xCD, 0x5B, 0x07, 0xEB, 0x32, 0xA4, 0xF8, 0x88, 0x13, 0, 0, 0x78, 0xEC, 0xFF, 0xFF},
       {12345.0f, -12345.0f, 0.5f, -0.5f}},
      {"57",
       57,
       4,
       {4, 9, 0},
       {0x88, 0x13, 0, 0, 0x78, 0xEC, 0xFF, 0xFF, 0x10, 0x27, 0, 0, 0, 0, 0, 0},
       {0.5f, -0.5f, 1.0f, 0.0f}},
      // FF FF 00 00 is -0.1; the others: s16 -10.0, s16 45.0, u16 FF FF 6553.5.
      {"69 negative",
       69,
       4,
       {0, 1, 0},
       {0xFF, 0xFF, 0, 0, 0x9C, 0xFF, 0xC2, 0x01, 0xFF, 0xFF},
       {-0.1f, -10.0f, 45.0f, 6553.5f}},
      {"69 wrap", 69, 4, {0, 1, 0}, {0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"69 wide", 69, 4, {0, 1, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, {-0.1f, 0.0f, 0.0f, 0.0f}},
      {"8: wide first", 8, 3, {3, 0, 1}, {0x10, 0x27, 0, 0, 0xEB, 0x00, 0xC2, 0x01}, {1000.0f, 23.5f, 45.0f}},
      {"wide third", 9, 3, {0, 1, 3}, {0x10, 0x27, 0, 0, 0xEB, 0x00, 0xC2, 0x01}, {23.5f, 45.0f, 1000.0f}},
      {"66: three temperatures",
       66,
       3,
       {0, 0, 0},
       {0x9C, 0xFF, 0xFF, 0xFF, 0xEB, 0x00, 0x0A, 0x00},
       {-10.0f, 23.5f, 1.0f}},
      {"2 channels without dew point",
       74,
       2,
       {0, 1, 0},
       {0xEB, 0, 0, 0, 0xC2, 0x01, 0x7F, 0x7F},
       {23.5f, 45.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = logOf(c.channels, c.kinds);
    const StreamRecordLayout layout = streamRecordLayout(c.model, *data);
    // The record is built at the length the layout reports, so the decoder and the stream agree on
    // size; this test checks the values, and the first test checks the lengths.
    const auto result = decodeStreamRecords(streamOf({{record(layout.length, c.values)}}), c.model, *data);
    EXPECT_FALSE(result.cutShort);
    ASSERT_EQ(data->sampleCount, 1u);
    EXPECT_EQ(stampText(data->timeStamps[0]), "20251231235930");
    // Only the listed values are compared; channels beyond expected.size() go unchecked.
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_FLOAT_EQ(data->sampleValues[0][i], c.expected[i]) << i;
  }
}

TEST(StreamRecords, GpsCoordinatesAndTheirArithmetic) {
  // 1234.5678 (stored as 123456780) is 12 degrees, 34 minutes and 5678 ten-thousandths of a minute.
  EXPECT_DOUBLE_EQ(nmeaToDegrees(123456780), 12.0 + 34.0 / 60.0 + 5678.0 / 600000.0);
  // Stored values are the NMEA figure times 100000: 11345000 is 113.45, so 1 degree and 13.45
  // minutes, where the minutes are the last two digits before the point.
  EXPECT_DOUBLE_EQ(nmeaToDegrees(11345000), 1.0 + 13.0 / 60.0 + 4500.0 / 600000.0);
  // A negative stored value gives the negated degrees of its magnitude.
  EXPECT_DOUBLE_EQ(nmeaToDegrees(-123456780), -(12.0 + 34.0 / 60.0 + 5678.0 / 600000.0));
  // Four channels with kinds {0, 1, 12} make model 96 the 20-byte Model96 layout (first test),
  // whose two 32-bit words at record offsets 12 and 16 go through nmeaToDegrees.
  auto data = logOf(4, {0, 1, 12});
  Bytes values = test::le32(215);  // 21.5
  test::append(values, test::le16(553));
  test::append(values, test::le16(0));  // bytes 10..11 are not used
  test::append(values, test::le32(123456780));
  test::append(values, test::le32(1234500000));  // 12345.0000: 123 degrees 45 minutes
  decodeStreamRecords(streamOf({{record(20, values)}}), 96, *data);
  ASSERT_EQ(data->sampleCount, 1u);
  EXPECT_FLOAT_EQ(data->sampleValues[0][0], 21.5f);
  // The 16-bit 553 is tenths like the first value, so it reads as 55.3.
  EXPECT_FLOAT_EQ(data->sampleValues[0][1], 55.3f);
  EXPECT_FLOAT_EQ(data->sampleValues[0][2], static_cast<float>(12.0 + 34.0 / 60.0 + 5678.0 / 600000.0));
  EXPECT_FLOAT_EQ(data->sampleValues[0][3], static_cast<float>(123.75));
}

// Model 1 with kind 7 on channel three takes the Standard layout, and its third value is computed
// from the first two, not read; the 999 in the record must not appear.
TEST(StreamRecords, DewPointOfTheFirstTwoValuesWhenChannelThreeShowsOne) {
  auto data = logOf(3, {0, 1, 7});
  Bytes values = test::le32(235);
  test::append(values, test::le16(450));
  test::append(values, test::le16(999));  // not read: value 3 is computed
  decodeStreamRecords(streamOf({{record(12, values)}}), 1, *data);
  ASSERT_EQ(data->sampleCount, 1u);
  // computeDewPoint takes the second value (45.0) before the first (23.5).
  EXPECT_FLOAT_EQ(data->sampleValues[0][2], computeDewPoint(*data, 45.0f, 23.5f));
  // The loose bound ties the computed value to a plausible magnitude, so the check is not only
  // computeDewPoint agreeing with itself.
  EXPECT_NEAR(data->sampleValues[0][2], 11.0f, 0.5f);
}

// Five one-channel Standard records of model 73 in two packages, with stamps crossing a month end
// and a year end; values are tenths, so 10 is 1.0, and -30 becomes -3.0 because the 32-bit value
// is read signed.
TEST(StreamRecords, PackagesFollowEachOtherAcrossAMonthAndAYear) {
  auto data = logOf(1);
  const std::vector<Bytes> first = {record(12, test::le32(10), packStamp(2025, 11, 30, 23, 59, 0)),
                                    record(12, test::le32(20), packStamp(2025, 12, 1, 0, 0, 0))};
  const std::vector<Bytes> second = {record(12, test::le32(-30), packStamp(2025, 12, 31, 23, 59, 59)),
                                     record(12, test::le32(40), packStamp(2026, 1, 1, 0, 0, 0)),
                                     record(12, test::le32(50), packStamp(2026, 1, 1, 0, 1, 0))};
  const auto result = decodeStreamRecords(streamOf({first, second}), 73, *data);
  // Both packages carry records, so no empty package ends the decoding early.
  EXPECT_FALSE(result.emptyPackage);
  EXPECT_FALSE(result.cutShort);
  ASSERT_EQ(data->sampleCount, 5u);
  const char* stamps[] = {"20251130235900", "20251201000000", "20251231235959", "20260101000000",
                          "20260101000100"};
  const float values[] = {1.0f, 2.0f, -3.0f, 4.0f, 5.0f};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(stampText(data->timeStamps[i]), stamps[i]);
    EXPECT_FLOAT_EQ(data->sampleValues[i][0], values[i]);
  }
}

TEST(StreamRecords, EndsOfTheStream) {
  // Two 12-byte records in one package: 21 bytes come before the first record, which fills offsets
  // 21 to 32, then the second fills 33 to 44, and the check byte and trailer follow.
  const Bytes one = streamOf({{record(12, test::le32(10)), record(12, test::le32(20))}});
  {
    // A package without records ends the decoding; what came before it stays.
    Bytes stream = one;
    // An empty package numbered 2 of 2 follows. The package after it is never decoded, so its
    // record of 30 does not raise the count to 3.
    test::append(stream, test::package(kAddress, 0x5E, 2, 2, {}));
    test::append(stream, streamOf({{record(12, test::le32(30))}}));
    auto data = logOf(1);
    const auto result = decodeStreamRecords(stream, 73, *data);
    EXPECT_TRUE(result.emptyPackage);
    EXPECT_EQ(data->sampleCount, 2u);
  }
  // A stream cut anywhere inside its second record keeps the first and says it was cut; a cut in
  // the check byte or trailer after the last record keeps both records, but the package cannot be
  // checked and the stream did not end.
  for (std::size_t cut = 21 + 12; cut < 21 + 24; ++cut) {
    auto data = logOf(1);
    const auto result = decodeStreamRecords(std::span(one).first(cut), 73, *data);
    EXPECT_TRUE(result.cutShort) << cut;
    EXPECT_EQ(data->sampleCount, 1u) << cut;
  }
  // From 45 on both records are whole. Only the full length both ends the stream and clears
  // cutShort, so a cut inside the check byte or trailer is short yet keeps both samples.
  for (std::size_t cut = 21 + 24; cut <= one.size(); ++cut) {
    auto data = logOf(1);
    const auto result = decodeStreamRecords(std::span(one).first(cut), 73, *data);
    EXPECT_EQ(result.cutShort, cut < one.size()) << cut;
    EXPECT_EQ(result.endArrived, cut == one.size()) << cut;
    EXPECT_EQ(data->sampleCount, 2u) << cut;
  }
  {
    // Bytes without a frame header after the last package are stray, not a package.
    Bytes stream = one;
    // Seven bytes of 0x01 cannot start a frame, so they count as stray: endArrived still holds and
    // nothing is cut short.
    test::append(stream, Bytes(7, 0x01));
    auto data = logOf(1);
    const auto result = decodeStreamRecords(stream, 73, *data);
    EXPECT_FALSE(result.cutShort);
    EXPECT_TRUE(result.endArrived);
    EXPECT_EQ(data->sampleCount, 2u);
  }
}

TEST(StreamRecords, StopsAtTheCapacityOfTheLog) {
  auto data = logOf(1);
  // Starting one below kMaxSamples, the first record fills the last slot and the second is dropped
  // with capacityReached set; only the count is raised, and the earlier slots hold nothing the
  // test reads.
  data->sampleCount = kMaxSamples - 1;
  const auto result =
      decodeStreamRecords(streamOf({{record(12, test::le32(10)), record(12, test::le32(20))}}), 73, *data);
  EXPECT_TRUE(result.capacityReached);
  EXPECT_EQ(data->sampleCount, kMaxSamples);
  // The last slot holds the first record's 10 tenths, not the second's 20, so the drop happens
  // after the log is full.
  EXPECT_FLOAT_EQ(data->sampleValues[kMaxSamples - 1][0], 1.0f);
}

}  // namespace
}  // namespace ardeno
