/*
 * Checks decodePackageStream, which reads a byte stream of packages in a record layout chosen by
 * packageDecoderA, B or C, appends each usable record to a LogDataSet and returns counters for
 * what it met: records, impossible stamps, damaged and missing packages, and whether the end
 * arrived, the stream was cut short, an empty package came or the data set filled. Streams are
 * built either byte by byte or with test::package and test::streamRecord. Several tests decode the
 * same three-package stream once unchanged and once altered, then compare the two sample by
 * sample.
 */
#include "families/common/package_stream_decoder.h"

#include <gtest/gtest.h>

#include <memory>

#include "logdata/derived.h"
#include "stream_frames.h"

namespace ardeno {
namespace {

using test::Bytes;
using test::packStamp;
using test::stampText;

// Ten digits, the length of the address field in a package header.
constexpr char kAddress[] = "1234567890";

// Only the channel count is set; the decoders also read the data set itself, as the Fahrenheit
// test shows through channelKind.
std::unique_ptr<LogDataSet> dataWithChannels(unsigned channels) {
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = channels;
  return data;
}

// Type 2, temperature and humidity: one package of two 8-byte records, written out byte by byte.
const Bytes kType2Package = {
    0x01, 0x16, 0x7B, 0x28, '1',  '2',  '3',  '4',
    '5',  '6',  '7',  '8',  '9',  '0',  0x58, 0x01,  // reply code, status
    0x01, 0x00, 0x01, 0x00, 0x02,                    // total 1, number 1, 2 records
    0x8F, 0xE7, 0xCA, 0x60, 0xEB, 0x00, 0xC2, 0x01,  // 2024-03-05 14:30:15, 23.5, 45.0
    0xCF, 0xE7, 0xCA, 0x60, 0x9C, 0xFF, 0x64, 0x00,  // 14:31:15, -10.0, 10.0
    0x35, 0x29, 0x7D, 0x7E, 0x04};  // check byte, trailer

// With two channels, packageDecoderA(2, 2) fills a third slot that the wire does not carry: the
// dew point. The first record's dew point is checked loosely; the second is checked exactly
// against computeDewPoint(data, humidity, temperature).
TEST(PackageStreamDecoder, DecoderAReadsStampsValuesAndDewPointFromTheWireLayout) {
  auto data = dataWithChannels(2);
  const auto result = decodePackageStream(kType2Package, packageDecoderA(2, 2), *data);
  ASSERT_EQ(data->sampleCount, 2u);
  EXPECT_TRUE(result.endArrived);
  EXPECT_EQ(result.records, 2u);
  EXPECT_FALSE(result.emptyPackage);
  EXPECT_FALSE(result.cutShort);
  EXPECT_EQ(stampText(data->timeStamps[0]), "20240305143015");
  EXPECT_EQ(stampText(data->timeStamps[1]), "20240305143115");
  EXPECT_FLOAT_EQ(data->sampleValues[0][0], 23.5f);
  EXPECT_FLOAT_EQ(data->sampleValues[0][1], 45.0f);
  EXPECT_NEAR(data->sampleValues[0][2], 11.0f, 0.5f);
  EXPECT_FLOAT_EQ(data->sampleValues[1][0], -10.0f);
  EXPECT_FLOAT_EQ(data->sampleValues[1][1], 10.0f);
  EXPECT_FLOAT_EQ(data->sampleValues[1][2], computeDewPoint(*data, 10.0f, -10.0f));
}

// Both data sets decode the same bytes and differ only in channelKind[0], so any difference in
// slot 2 comes from how the first channel's unit is taken.
TEST(PackageStreamDecoder, DewPointFollowsAFahrenheitFirstChannel) {
  auto celsius = dataWithChannels(2);
  auto fahrenheit = dataWithChannels(2);
  fahrenheit->channelKind[0] = kKindFahrenheit;
  decodePackageStream(kType2Package, packageDecoderA(2, 2), *celsius);
  decodePackageStream(kType2Package, packageDecoderA(2, 2), *fahrenheit);
  // 23.5 read as Fahrenheit is about -4.7 C: its dew point lies far below the Celsius reading's.
  EXPECT_FLOAT_EQ(fahrenheit->sampleValues[0][2], computeDewPoint(*fahrenheit, 45.0f, 23.5f));
  EXPECT_LT(fahrenheit->sampleValues[0][2], 10.0f);
  EXPECT_NE(fahrenheit->sampleValues[0][2], celsius->sampleValues[0][2]);
}

TEST(PackageStreamDecoder, RecordLayoutsOfTheThreeDecoders) {
  // Raw 16-bit words 215, 300, 7, 9 after the stamp; as one 32-bit word the first two are 19661015.
  const Bytes values = {0xD7, 0x00, 0x2C, 0x01, 0x07, 0x00, 0x09, 0x00};
  struct Case {
    const char* what;
    PackageStreamFormat format;
    unsigned channels;
    SampleRow expected;  // dew point slots checked apart
    bool dewPoint;
  };
  const Case cases[] = {
      {"A, type 2, one channel", packageDecoderA(2, 1), 1, {21.5f}, false},
      {"A, type 4 (bytes 6..7 unused)", packageDecoderA(4, 1), 1, {21.5f}, false},
      {"B, one channel", packageDecoderB(1), 1, {21.5f, 30.0f}, false},
      {"B, two channels", packageDecoderB(2), 2, {21.5f, 30.0f}, true},
      {"C, 32-bit value", packageDecoderC(), 1, {static_cast<float>(19661015) / 10.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each record takes the first recordLength - 4 bytes of `values`, the 4 being the stamp, so
    // each format is given only as many words as its layout holds.
    const Bytes record(values.begin(), values.begin() + static_cast<long>(c.format.recordLength - 4));
    const Bytes stream =
        test::package(kAddress, 0x58, 1, 1, {test::streamRecord(packStamp(2026, 1, 2, 3, 4, 5), record)});
    auto data = dataWithChannels(c.channels);
    decodePackageStream(stream, c.format, *data);
    ASSERT_EQ(data->sampleCount, 1u);
    EXPECT_EQ(stampText(data->timeStamps[0]), "20260102030405");
    // The whole SampleRow is compared, so any slot a format fills beyond those listed fails the
    // case.
    SampleRow expected = c.expected;
    // The dew point is computed from the decoded data set after decoding, so it sees the same
    // channel settings the decoder saw.
    if (c.dewPoint) expected[2] = computeDewPoint(*data, expected[1], expected[0]);
    EXPECT_EQ(data->sampleValues[0], expected);
  }
}

// A light logger reads 0 lux all night: those are readings. Only a record without a time a clock
// can show (a zero or erased stamp, noise) is no sample.
TEST(PackageStreamDecoder, DecoderCKeepsZeroReadingsAndSkipsRecordsWithoutATime) {
  // A decoder C record: the 32-bit raw value, then two filler bytes of 0xEE, after the stamp.
  const auto rec = [](std::uint32_t stamp, std::int32_t raw) {
    Bytes b = test::le32(raw);
    test::append(b, {0xEE, 0xEE});
    return test::streamRecord(stamp, b);
  };
  const Bytes stream = test::package(kAddress, 0x58, 1, 1,
                                     {rec(packStamp(2026, 5, 1, 12, 0, 0), 120), rec(packStamp(2026, 5, 1, 12, 1, 0), 0),
                                      rec(0, 55), rec(0xFFFFFFFF, 0), rec(packStamp(2026, 5, 1, 12, 2, 0), -35),
                                      rec(packStamp(2026, 5, 1, 12, 3, 0), 0)});
  auto data = dataWithChannels(1);
  const auto result = decodePackageStream(stream, packageDecoderC(), *data);
  // All six records are counted, but only the stamps 0 and 0xFFFFFFFF are impossible. The four
  // records left keep their order: raw 120 and -35 become 12.0 and -3.5, and both zero readings
  // stay samples.
  EXPECT_EQ(result.records, 6u);
  EXPECT_EQ(result.impossibleStamps, 2);
  ASSERT_EQ(data->sampleCount, 4u);
  const char* stamps[] = {"20260501120000", "20260501120100", "20260501120200", "20260501120300"};
  const float values[] = {12.0f, 0.0f, -3.5f, 0.0f};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(stampText(data->timeStamps[i]), stamps[i]);
    EXPECT_FLOAT_EQ(data->sampleValues[i][0], values[i]);
  }
}

TEST(PackageStreamDecoder, RecordsWithAnImpossibleTimeAreNoSamples) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"month 0", packStamp(2026, 0, 5, 10, 0, 0)},   {"day 0", packStamp(2026, 6, 0, 10, 0, 0)},
      {"hour 24", packStamp(2026, 6, 5, 24, 0, 0)},   {"minute 60", packStamp(2026, 6, 5, 10, 60, 0)},
      {"second 60", packStamp(2026, 6, 5, 10, 0, 60)}, {"31 June", packStamp(2026, 6, 31, 10, 0, 0)},
      {"month 13", packStamp(2026, 13, 5, 10, 0, 0)},
  };
  // Each impossible stamp is followed by a valid record, so exactly one impossible stamp and one
  // sample show that only the bad record was dropped. Unlike PackedStamp::corrected, which keeps
  // 31 June and hour 24, the decoder drops both.
  for (const auto& [what, stamp] : cases) {
    SCOPED_TRACE(what);
    const Bytes stream = test::package(kAddress, 0x58, 1, 1,
                                       {test::streamRecord(stamp, test::le16(1)),
                                        test::streamRecord(packStamp(2026, 6, 5, 10, 0, 0), test::le16(2))});
    auto data = dataWithChannels(1);
    const auto result = decodePackageStream(stream, packageDecoderA(2, 1), *data);
    EXPECT_EQ(result.impossibleStamps, 1);
    ASSERT_EQ(data->sampleCount, 1u);
    EXPECT_EQ(stampText(data->timeStamps[0]), "20260605100000");
  }
}

// Builds three packages of four 6-byte records, 50 bytes each and 150 in all. Record k of package
// p holds 100p + k, so package 2, record 1 holds 201, read as 20.1. The minute uses k % 3, so each
// fourth record is stamped before the third, and no test here may rely on stamp order.
Bytes threePackageStream() {
  Bytes stream;
  for (int p = 1; p <= 3; ++p) {
    std::vector<Bytes> records;
    for (int k = 0; k < 4; ++k)
      records.push_back(test::streamRecord(packStamp(2026, 2, 28, 23, 50 + 3 * (p - 1) + k % 3, k),
                                           test::le16(static_cast<std::int16_t>(100 * p + k))));
    test::append(stream, test::package(kAddress, 0x58, 3, p, records));
  }
  return stream;
}

TEST(PackageStreamDecoder, PackagesBackToBackAreAllReadWithoutAnOrderCheck) {
  Bytes stream = threePackageStream();
  // A repeated package number is read again: the stream has no order to keep.
  const Bytes again = test::package(kAddress, 0x58, 3, 2,
                                    {test::streamRecord(packStamp(2026, 3, 1, 0, 0, 0), test::le16(7))});
  test::append(stream, again);
  auto data = dataWithChannels(1);
  const auto result = decodePackageStream(stream, packageDecoderA(2, 1), *data);
  ASSERT_EQ(data->sampleCount, 13u);
  EXPECT_TRUE(result.endArrived);
  // Package 2 arriving twice is not taken for a missing package; the repeat's single record
  // becomes the 13th sample.
  EXPECT_EQ(result.missingPackages, 0);
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 4; ++k)
      EXPECT_FLOAT_EQ(data->sampleValues[4 * p + k][0], (100 * (p + 1) + k) / 10.0f);
  EXPECT_EQ(stampText(data->timeStamps[12]), "20260301000000");
}

TEST(PackageStreamDecoder, EmptyPackageStopsTheDecoding) {
  // Three packages each claim a total of 2. The empty package 2 ends decoding and counts as the
  // end, so package 3's record is never read.
  Bytes stream = test::package(kAddress, 0x58, 2, 1,
                               {test::streamRecord(packStamp(2026, 1, 1, 0, 0, 0), test::le16(5))});
  test::append(stream, test::package(kAddress, 0x58, 2, 2, {}));
  test::append(stream, test::package(kAddress, 0x58, 2, 3,
                                     {test::streamRecord(packStamp(2026, 1, 1, 0, 1, 0), test::le16(6))}));
  auto data = dataWithChannels(1);
  const auto result = decodePackageStream(stream, packageDecoderA(2, 1), *data);
  EXPECT_TRUE(result.emptyPackage);
  EXPECT_TRUE(result.endArrived);
  EXPECT_EQ(data->sampleCount, 1u);
}

TEST(PackageStreamDecoder, StreamCutAnywhereKeepsTheWholeRecordsBeforeTheCut) {
  const Bytes stream = threePackageStream();
  auto whole = dataWithChannels(1);
  decodePackageStream(stream, packageDecoderA(2, 1), *whole);
  // Cut 95 gives package = 1 and inPackage = 45: the 4 records of package 1 plus min(4, (45 - 21)
  // / 6) = 4 of package 2, so 8 samples, cut short, with 2 packages missing. Cut 52 gives 4
  // samples and is not cut short, since inPackage = 2 is under 4. Cut 150 gives all 12 samples, 0
  // missing and the end arrived.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto data = dataWithChannels(1);
    const auto result = decodePackageStream(std::span(stream).first(cut), packageDecoderA(2, 1), *data);
    // Bytes of package p start at 30 * (p - 1); its records at +21, 6 bytes each.
    const std::size_t package = cut / 50, inPackage = cut % 50;
    const std::size_t records =
        package * 4 + (inPackage >= 21 ? std::min<std::size_t>(4, (inPackage - 21) / 6) : 0);
    ASSERT_EQ(data->sampleCount, records);
    // A package cut in its check byte or trailer cannot be checked: its records are kept, but the
    // stream is cut short. A cut inside the next frame header leaves stray bytes.
    EXPECT_EQ(result.cutShort, inPackage >= 4);
    EXPECT_EQ(result.endArrived, cut == stream.size());
    // The total is known once the first package's header arrived.
    EXPECT_EQ(result.missingPackages, cut < 21 ? 0 : 3 - static_cast<int>(package));
    for (std::size_t i = 0; i < records; ++i) {
      EXPECT_EQ(data->timeStamps[i], whole->timeStamps[i]);
      EXPECT_EQ(data->sampleValues[i], whole->sampleValues[i]);
    }
  }
}

// The noise a line picks up: no frame header in it, but the bytes a trailer is made of.
const Bytes kNoise = {0x55, 0xAA, 0x00, 0x29, 0x7D, 0x7E, 0x04, 0xFF, 0x13};

TEST(PackageStreamDecoder, NoiseAnywhereNeverBecomesASampleAndIsNeverTakenForAWholeStream) {
  const Bytes stream = threePackageStream();
  auto whole = dataWithChannels(1);
  decodePackageStream(stream, packageDecoderA(2, 1), *whole);
  ASSERT_EQ(whole->sampleCount, 12u);
  for (std::size_t at = 0; at <= stream.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes noisy(stream.begin(), stream.begin() + static_cast<long>(at));
    test::append(noisy, kNoise);
    noisy.insert(noisy.end(), stream.begin() + static_cast<long>(at), stream.end());
    auto data = dataWithChannels(1);
    const auto result = decodePackageStream(noisy, packageDecoderA(2, 1), *data);
    // Noise inside a package costs that package (inside its frame header the package is not even
    // found); noise between packages costs nothing.
    const std::size_t inPackage = at % 50;
    const bool between = inPackage == 0;
    EXPECT_EQ(result.damagedPackages, inPackage >= 4 ? 1 : 0);
    EXPECT_EQ(result.missingPackages, between ? 0 : 1);
    // Only when the noise lies between packages must the end still be recognised.
    EXPECT_TRUE(result.endArrived || !between);
    ASSERT_EQ(data->sampleCount, between ? 12u : 8u);
    // 99 matches no package index, so with noise between packages the loop compares all twelve
    // samples.
    const std::size_t lost = between ? 99 : at / 50;
    for (std::size_t i = 0, j = 0; i < 12; ++i) {
      if (i / 4 == lost) continue;
      EXPECT_EQ(data->timeStamps[j], whole->timeStamps[i]);
      EXPECT_EQ(data->sampleValues[j], whole->sampleValues[i]);
      ++j;
    }
  }
}

TEST(PackageStreamDecoder, APackageWithAWrongCheckByteIsLeftOutAndCounted) {
  Bytes stream = threePackageStream();
  // Byte 45 of a package is its check byte (21 header bytes plus 4 x 6 record bytes), and package
  // 2 starts at 50. Flipping the lowest bit drops package 2's four samples, while package 3 is
  // still read and the end still arrives.
  stream[50 + 45] ^= 0x01;  // the check byte of package 2
  auto data = dataWithChannels(1);
  const auto result = decodePackageStream(stream, packageDecoderA(2, 1), *data);
  EXPECT_EQ(result.damagedPackages, 1);
  EXPECT_EQ(result.missingPackages, 1);
  EXPECT_TRUE(result.endArrived);
  EXPECT_EQ(data->sampleCount, 8u);
}

TEST(PackageStreamDecoder, StopsAtTheCapacityOfTheDataSet) {
  auto data = dataWithChannels(1);
  // Only two samples fit, so decoding stops at exactly kMaxSamples, although twelve are offered.
  data->sampleCount = kMaxSamples - 2;
  const auto result = decodePackageStream(threePackageStream(), packageDecoderA(2, 1), *data);
  EXPECT_TRUE(result.capacityReached);
  EXPECT_EQ(data->sampleCount, kMaxSamples);
}

}  // namespace
}  // namespace ardeno
