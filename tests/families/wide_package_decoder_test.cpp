/*
 * Tests decodeWidePackets, which reads framed packages of fixed-length records into a LogDataSet
 * and returns how many bytes it used, with a PackageProgress carried between calls.
 * wideRecordFormat gives the record length for a model: 20 bytes (a stamp and four values) or 4
 * bytes (a stamp alone). The tests check the values for each model, the correction of impossible
 * stamp fields, and that a stream fed in two pieces yields the same samples as one block.
 */
#include <gtest/gtest.h>

#include <memory>

#include "alder_frames.h"
#include "families/common/package_decoder.h"

namespace ardeno {
namespace {

using test::Bytes;
using test::package;
using test::packStamp;
using test::stampText;

constexpr char kAddress[] = "BI00000057";
// Reply code in every package header here; the stream-record packages use 0x5E instead.
constexpr std::uint8_t kPackageReply = 0x58;

// A 20-byte record: stamp and four 32-bit raw values in ten-thousandths.
Bytes wideRecord(std::uint32_t stamp, std::int32_t v1, std::int32_t v2, std::int32_t v3, std::int32_t v4) {
  Bytes r(20);
  test::putU32(r, 0, stamp);
  test::putU32(r, 4, static_cast<std::uint32_t>(v1));
  test::putU32(r, 8, static_cast<std::uint32_t>(v2));
  test::putU32(r, 12, static_cast<std::uint32_t>(v3));
  test::putU32(r, 16, static_cast<std::uint32_t>(v4));
  return r;
}

Bytes stampRecord(std::uint32_t stamp) {
  Bytes r(4);
  test::putU32(r, 0, stamp);
  return r;
}

// Four channels, to match the four values of a wide record; every other field keeps its default.
std::unique_ptr<LogDataSet> emptyData() {
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = 4;
  return data;
}

// Model 57, package 1 of 2 with two records, then package 2 of 2 with one: the second package
// starts 5 bytes (check byte and trailer) after the first one's records.
Bytes twoPackagesOfModel57() {
  // The first package is 21 bytes before its records, then 2 × 20 bytes of records and 5 more, 66
  // in all.
  Bytes stream = package(kAddress, kPackageReply, 2, 1,
                         {wideRecord(packStamp(2026, 3, 1, 10, 0, 0), 4125000, -12500, 9999, 1),
                          wideRecord(packStamp(2026, 3, 1, 10, 5, 0), 4130000, -12000, 10001, 0)});
  const Bytes second = package(kAddress, kPackageReply, 2, 2,
                               {wideRecord(packStamp(2026, 3, 1, 10, 10, 0), 10000, 0, 0, -10000)});
  stream.insert(stream.end(), second.begin(), second.end());
  return stream;
}

TEST(DecodeWidePackets, RecordLayoutsByModelCode) {
  const Bytes rec = wideRecord(packStamp(2026, 3, 1, 10, 0, 0), 4125000, -12500, 9999, 70000);
  struct Case {
    int model;
    int length;
    SampleRow expected;
  };
  // Raw values are ten-thousandths, so 4125000 is 412.5 and 70000 is 7.0. Models 64, 65, 66 and
  // 128 keep only three values, and the 4-byte models 21 and 70 keep none.
  const Case cases[] = {
      {57, 20, {412.5f, -1.25f, 0.9999f, 7.0f, 0, 0, 0, 0}},
      {98, 20, {412.5f, -1.25f, 0.9999f, 7.0f, 0, 0, 0, 0}},
      {64, 20, {412.5f, -1.25f, 0.9999f, 0, 0, 0, 0, 0}},
      {65, 20, {412.5f, -1.25f, 0.9999f, 0, 0, 0, 0, 0}},
      {66, 20, {412.5f, -1.25f, 0.9999f, 0, 0, 0, 0, 0}},
      {128, 20, {412.5f, -1.25f, 0.9999f, 0, 0, 0, 0, 0}},
      {21, 4, {}},
      {70, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    ASSERT_EQ(wideRecordFormat(c.model).length, c.length);
    // The record is cut to the model's length, so the 4-byte models get the stamp alone.
    const Bytes record(rec.begin(), rec.begin() + c.length);
    auto data = emptyData();
    PackageProgress progress;
    const Bytes pkg = package(kAddress, kPackageReply, 1, 1, {record, record});
    // A whole package is consumed to its last byte, so the returned count equals its size.
    EXPECT_EQ(decodeWidePackets(pkg, c.model, *data, progress), pkg.size());
    ASSERT_EQ(data->sampleCount, 2u);
    EXPECT_EQ(stampText(data->timeStamps[1]), "20260301100000");
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(data->sampleValues[1][i], c.expected[i]) << "value " << i;
  }
}

// A zero stamp becomes 2000-01-01 00:00:00. Month 13 and day 0 become 1 and 1, and the time fields
// 25, 60 and 61 become zero, while hour 24 with valid minutes and seconds is kept.
TEST(DecodeWidePackets, ImpossibleStampFieldsAreCorrected) {
  auto data = emptyData();
  PackageProgress progress;
  decodeWidePackets(package(kAddress, kPackageReply, 1, 1,
                            {stampRecord(0), stampRecord(packStamp(2026, 13, 0, 25, 60, 61)),
                             stampRecord(packStamp(2026, 12, 31, 24, 59, 59))}),
                    70, *data, progress);
  ASSERT_EQ(data->sampleCount, 3u);
  EXPECT_EQ(stampText(data->timeStamps[0]), "20000101000000");
  EXPECT_EQ(stampText(data->timeStamps[1]), "20260101000000");
  EXPECT_EQ(stampText(data->timeStamps[2]), "20261231245959");
}

TEST(DecodeWidePackets, PiecesCutAnywhereGiveTheSameSamplesAsOneBlock) {
  const Bytes stream = twoPackagesOfModel57();
  const std::size_t firstLength = 21 + 2 * 20 + 5;
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto data = emptyData();
    PackageProgress progress;
    const std::size_t used = decodeWidePackets(std::span(stream).first(cut), 57, *data, progress);
    // Only whole packages are used: a cut before 66 uses nothing, a cut from 66 uses the first
    // package, and the full stream uses both.
    const std::size_t whole = cut == stream.size() ? stream.size() : cut >= firstLength ? firstLength : 0;
    ASSERT_EQ(used, whole);
    const Bytes rest(stream.begin() + static_cast<std::ptrdiff_t>(used), stream.end());
    // The rest goes in with the same progress, which must end at package 2 of 2 with three
    // samples.
    ASSERT_EQ(decodeWidePackets(rest, 57, *data, progress), rest.size());
    ASSERT_EQ(data->sampleCount, 3u);
    EXPECT_EQ(progress.packageCounter, 2);
    EXPECT_EQ(progress.packageTotal, 2);
    EXPECT_EQ(stampText(data->timeStamps[2]), "20260301101000");
    EXPECT_FLOAT_EQ(data->sampleValues[0][0], 412.5f);
    // -12000 in the second record is -1.2.
    EXPECT_FLOAT_EQ(data->sampleValues[1][1], -1.2f);
    EXPECT_FLOAT_EQ(data->sampleValues[2][3], -1.0f);
  }
}

}  // namespace
}  // namespace ardeno
