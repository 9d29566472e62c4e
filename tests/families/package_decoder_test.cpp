/*
 * Checks the package decoders against byte streams: decodePackets for downloaded packages and
 * decodeManualPackage for manual ones, each given a RecordFormat chosen by model code and a
 * dew-point flag. A decoder appends samples to a LogDataSet and updates a PackageProgress whose
 * counters carry across calls. It returns how many bytes it consumed and leaves an incomplete
 * package for the caller to hand in again with the next block. Cases cover the hand-written wire
 * layout, dew-point insertion, cut and lying packages, repeats, model layouts, the sample capacity
 * and manual-record stamps.
 */
#include "families/common/package_decoder.h"

#include <gtest/gtest.h>

#include <memory>

#include "alder_frames.h"
#include "logdata/derived.h"

namespace ardeno {
namespace {

using test::Bytes;
using test::package;
using test::packStamp;
using test::record14;
using test::stampText;

// The same ten characters as bytes 4 to 13 of kTwoRecordPackage.
constexpr char kAddress[] = "1234567890";
// The reply code at offset 14 of kTwoRecordPackage.
constexpr std::uint8_t kPackageReply = 0x58;

// A type-1 package as a logger of model 5 sends it: 2 records, package 1 of 1. Written out byte by
// byte so that the decoder is checked against the wire layout, not against the test's own builder.
const Bytes kTwoRecordPackage = {0x01, 0x16, 0x7B, 0x28, '1',  '2',  '3',  '4',
                                 '5',  '6',  '7',  '8',  '9',  '0',  0x58, 0x01,  // envelope, status
                                 0x01, 0x00, 0x01, 0x00, 0x02,  // total 1, number 1, 2 records
                                 0x8F, 0xE7, 0xCA, 0x60, 0xEB, 0x00, 0x00, 0x00,
                                 0xC2, 0x01, 0xF6, 0xFF, 0x00, 0x00,  // 23.5, 45.0, -1.0, 0
                                 0xCF, 0xE7, 0xCA, 0x60, 0x10, 0xFF, 0xFF, 0xFF,
                                 0x00, 0x00, 0x64, 0x00, 0x01, 0x00,  // -24.0, 0, 10.0, 0.1
                                 0xB1, 0x29, 0x7D, 0x7E, 0x04};

// A fresh four-channel data set for each test, so counts and progress never carry over.
std::unique_ptr<LogDataSet> emptyData() {
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = 4;
  return data;
}

TEST(DecodePackets, ReadsStampsAndScaledValuesFromTheWireLayout) {
  auto data = emptyData();
  PackageProgress progress;
  decodePackets(kTwoRecordPackage, downloadRecordFormat(5, false), *data, progress);
  ASSERT_EQ(data->sampleCount, 2u);
  EXPECT_EQ(progress.packageCounter, 1);
  EXPECT_EQ(progress.packageTotal, 1);
  EXPECT_EQ(stampText(data->timeStamps[0]), "20240305143015");
  EXPECT_EQ(stampText(data->timeStamps[1]), "20240305143115");
  const SampleRow first = {23.5f, 45.0f, -1.0f, 0.0f, 0, 0, 0, 0};
  const SampleRow second = {-24.0f, 0.0f, 10.0f, 0.1f, 0, 0, 0, 0};
  EXPECT_EQ(data->sampleValues[0], first);
  EXPECT_EQ(data->sampleValues[1], second);
  EXPECT_FALSE(progress.truncated);
}

TEST(DecodePackets, DewPointLayoutInsertsADewPointAfterEachPair) {
  auto data = emptyData();
  PackageProgress progress;
  // With the dew-point flag the third value is computed, not read, and the record's own third and
  // fourth values move to indexes 3 and 4.
  decodePackets(kTwoRecordPackage, downloadRecordFormat(6, true), *data, progress);
  ASSERT_EQ(data->sampleCount, 2u);
  const SampleRow& r = data->sampleValues[0];
  EXPECT_FLOAT_EQ(r[0], 23.5f);
  EXPECT_FLOAT_EQ(r[1], 45.0f);
  EXPECT_FLOAT_EQ(r[2], computeDewPoint(*data, 45.0f, 23.5f));
  EXPECT_NEAR(r[2], 11.0f, 0.5f);  // a plausible dew point, not just the same formula twice
  EXPECT_FLOAT_EQ(r[3], -1.0f);
  EXPECT_FLOAT_EQ(r[4], 0.0f);
}

TEST(DecodePackets, DewPointsOfBothPairsComeFromTheirOwnHumidityAndTemperature) {
  // 20.0 oC at 50.0 %RH and -5.0 oC at 80.0 %RH; their dew points are 9.26 and -7.92 oC (Magnus
  // formula). Taken the other way round, the humidity would be read as a temperature.
  Bytes automatic = record14(packStamp(2026, 1, 2, 3, 4, 5), 200, 500, -50, 800);
  Bytes manual = automatic;
  manual.push_back(0);  // manual records carry one unused byte more
  struct Case {
    const char* name;
    Bytes package;
    bool manual;
  };
  const Case cases[] = {
      {"automatic", package(kAddress, kPackageReply, 1, 1, {automatic}), false},
      {"manual", package(kAddress, 0x5C, 1, 1, {manual}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = emptyData();
    PackageProgress progress;
    if (c.manual) {
      decodeManualPackage(c.package, manualRecordFormat(6, true), *data, progress);
    } else {
      decodePackets(c.package, downloadRecordFormat(6, true), *data, progress);
    }
    ASSERT_EQ(data->sampleCount, 1u);
    const SampleRow& r = data->sampleValues[0];
    EXPECT_FLOAT_EQ(r[0], 20.0f);
    EXPECT_FLOAT_EQ(r[1], 50.0f);
    EXPECT_NEAR(r[2], 9.255f, 0.01f);
    EXPECT_FLOAT_EQ(r[3], -5.0f);
    EXPECT_FLOAT_EQ(r[4], 80.0f);
    EXPECT_NEAR(r[5], -7.917f, 0.01f);
  }
}

TEST(DecodePackets, NothingIsReadUntilTheWholePackageWithItsTailHasArrived) {
  // Cut anywhere before its last byte, the first package is left for the next block; cut inside
  // the second, the first is decoded and the second left.
  Bytes stream = kTwoRecordPackage;
  // Offset 16 is the low byte of the package total, per the layout comment; 2 makes the appended
  // package 2 of 2 belong to the same download.
  stream[16] = 2;
  const Bytes second =
      package(kAddress, kPackageReply, 2, 2, {record14(packStamp(2025, 1, 1, 0, 0, 1), 5, 0, 0, 0)});
  stream.insert(stream.end(), second.begin(), second.end());
  const RecordFormat format = downloadRecordFormat(5, false);
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto data = emptyData();
    PackageProgress progress;
    const std::size_t used = decodePackets(std::span(stream).first(cut), format, *data, progress);
    // kTwoRecordPackage is 54 bytes: 21 of header, two 14-byte records and 5 of tail. A cut at 53
    // consumes 0, any cut from 54 to one short of the end consumes 54, and the full stream is
    // consumed whole.
    const std::size_t whole = cut == stream.size()              ? stream.size()
                              : cut >= kTwoRecordPackage.size() ? kTwoRecordPackage.size()
                                                                : 0;
    ASSERT_EQ(used, whole);
    ASSERT_EQ(data->sampleCount, whole == 0 ? 0u : whole == stream.size() ? 3u : 2u);
  }
}

TEST(DecodePackets, LayoutsByModelCode) {
  // One 20-byte record with recognisable raw integers: 32-bit words 1000, -2000, 30000, 4;
  // read as 16-bit halves these are 1000, 0, -2000, -1, 30000, 0, 4, 0.
  Bytes rec(20);
  test::putU32(rec, 0, packStamp(2025, 1, 2, 3, 4, 5));
  test::putU32(rec, 4, 1000);
  test::putU32(rec, 8, static_cast<std::uint32_t>(-2000));
  test::putU32(rec, 12, 30000);
  test::putU32(rec, 16, 4);
  // The first 14 bytes: the stamp, the word 1000, the word -2000 and the low half of 30000.
  Bytes rec14(rec.begin(), rec.begin() + 14);
  struct Case {
    int model;
    const Bytes* record;
    SampleRow expected;
  };
  // Model 40 reads four 32-bit words divided by 100 (1000 gives 10.0) and model 54 divides them by
  // 10000 (1000 gives 0.1). Model 80 reads eight 16-bit halves divided by 10, and model 4 reads
  // one word and three halves (1000, -2000, -1, 30000 give 100, -200, -0.1, 3000).
  const Case cases[] = {
      {40, &rec, {10.0f, -20.0f, 300.0f, 0.04f, 0, 0, 0, 0}},
      {54, &rec, {0.1f, -0.2f, 3.0f, 0.0004f, 0, 0, 0, 0}},
      {80, &rec, {100.0f, 0.0f, -200.0f, -0.1f, 3000.0f, 0.0f, 0.4f, 0.0f}},
      {2, &rec14, {100.0f, -200.0f, 0, 0, 0, 0, 0, 0}},
      {4, &rec14, {100.0f, -200.0f, -0.1f, 3000.0f, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto data = emptyData();
    PackageProgress progress;
    const RecordFormat format = downloadRecordFormat(c.model, false);
    // Each format's record length must match the record built for it, 20 or 14 bytes, or the
    // package would be misread.
    ASSERT_EQ(static_cast<std::size_t>(format.length), c.record->size()) << "model " << c.model;
    decodePackets(package(kAddress, kPackageReply, 1, 1, {*c.record}), format, *data, progress);
    ASSERT_EQ(data->sampleCount, 1u) << "model " << c.model;
    for (int i = 0; i < 8; ++i)
      EXPECT_FLOAT_EQ(data->sampleValues[0][i], c.expected[i]) << "model " << c.model << " value " << i;
  }
}

TEST(DecodePackets, RepeatedPackageEndsTheBlockButKeepsItsTotal) {
  auto data = emptyData();
  PackageProgress progress;
  const RecordFormat format = downloadRecordFormat(5, false);
  // A one-record package whose stamp second is its number and whose first raw value is tenths, so
  // 10 decodes as 1.0.
  auto pkg = [](int total, int number, int value) {
    return package(kAddress, kPackageReply, total, number,
                   {record14(packStamp(2025, 1, 1, 0, 0, number), value, 0, 0, 0)});
  };
  decodePackets(pkg(3, 1, 10), format, *data, progress);
  decodePackets(pkg(3, 2, 20), format, *data, progress);
  decodePackets(pkg(4, 2, 99), format, *data, progress);  // a repeat: ignored apart from its total
  // The repeat's total is kept while its counter and records are not.
  EXPECT_EQ(progress.packageTotal, 4);
  EXPECT_EQ(progress.packageCounter, 2);
  decodePackets(pkg(3, 3, 30), format, *data, progress);
  ASSERT_EQ(data->sampleCount, 3u);
  // Package 3 of 3 sets the total back to 3 and the counter to 3.
  EXPECT_EQ(progress.packageCounter, progress.packageTotal);
  EXPECT_FLOAT_EQ(data->sampleValues[0][0], 1.0f);
  EXPECT_FLOAT_EQ(data->sampleValues[1][0], 2.0f);
  EXPECT_FLOAT_EQ(data->sampleValues[2][0], 3.0f);

  // Back to back in one block, decoding stops at the repeat.
  auto joined = emptyData();
  PackageProgress joinedProgress;
  Bytes block = pkg(3, 1, 10);
  for (const Bytes& p : {pkg(3, 2, 20), pkg(3, 2, 99), pkg(3, 3, 30)})
    block.insert(block.end(), p.begin(), p.end());
  decodePackets(block, format, *joined, joinedProgress);
  // The third package after the repeat is not decoded in this call.
  EXPECT_EQ(joined->sampleCount, 2u);
  EXPECT_EQ(joinedProgress.packageCounter, 2);
}

TEST(DecodePackets, LeavesAnIncompletePackageForTheNextBlock) {
  const RecordFormat format = downloadRecordFormat(5, false);
  Bytes stream = kTwoRecordPackage;
  const Bytes second =
      package(kAddress, kPackageReply, 2, 2, {record14(packStamp(2025, 1, 1, 0, 0, 1), 5, 0, 0, 0)});
  stream[16] = 2;  // total 2
  stream.insert(stream.end(), second.begin(), second.end());
  // Cut inside the second package's records, then inside the first package's header.
  for (std::size_t cut : {kTwoRecordPackage.size() + 25, std::size_t{10}}) {
    auto data = emptyData();
    PackageProgress progress;
    const std::size_t used = decodePackets(std::span(stream).first(cut), format, *data, progress);
    // The first cut at 79 ends 25 bytes into the second package; the second at 10 ends inside the
    // first header.
    const std::size_t completeBytes = cut > kTwoRecordPackage.size() ? kTwoRecordPackage.size() : 0;
    EXPECT_EQ(used, completeBytes) << "cut at " << cut;
    EXPECT_EQ(data->sampleCount, completeBytes > 0 ? 2u : 0u);
    Bytes rest(stream.begin() + static_cast<std::ptrdiff_t>(used), stream.end());
    // Handing in everything left over completes the stream, as a following block would.
    EXPECT_EQ(decodePackets(rest, format, *data, progress), rest.size());
    EXPECT_EQ(data->sampleCount, 3u) << "cut at " << cut;
    EXPECT_EQ(progress.packageCounter, 2);
    // Raw value 5 in tenths.
    EXPECT_FLOAT_EQ(data->sampleValues[2][0], 0.5f);
  }
  // A header that announces more records than ever arrive is never read past the buffer.
  Bytes lying = second;
  // Offset 20 is the record count; 200 records of 14 bytes cannot fit in what arrived.
  lying[20] = 200;
  auto data = emptyData();
  PackageProgress progress;
  // Nothing is consumed and nothing is stored, so the decoder waits for bytes that never come
  // instead of reading past the buffer.
  EXPECT_EQ(decodePackets(lying, format, *data, progress), 0u);
  EXPECT_EQ(data->sampleCount, 0u);
}

TEST(DecodePackets, StopsAtTheDataSetCapacityAndSaysSo) {
  auto data = emptyData();
  // One free slot: only the first record of the package fits.
  data->sampleCount = kMaxSamples - 1;
  PackageProgress progress;
  decodePackets(kTwoRecordPackage, downloadRecordFormat(5, false), *data, progress);
  EXPECT_EQ(data->sampleCount, kMaxSamples);
  EXPECT_TRUE(progress.truncated);
  // The first record's stamp lands in the last slot, so records are kept in order until capacity
  // runs out.
  EXPECT_EQ(stampText(data->timeStamps[kMaxSamples - 1]), "20240305143015");
}

TEST(DecodeManualPackage, FifteenByteRecordsWithCorrectedStamps) {
  Bytes r1(15), r2(15);
  test::putU32(r1, 0, 0);  // unset clock
  test::putU32(r1, 4, 215);
  test::putU16(r1, 8, 603);
  // Month 14, hour 26 and second 61 are out of range; the expected stamp 20260103000700 shows
  // month set to 1 and hour and second to 0, while day 3 and minute 7 stay.
  test::putU32(r2, 0, packStamp(2026, 14, 3, 26, 7, 61));
  test::putU32(r2, 4, static_cast<std::uint32_t>(-15));
  test::putU16(r2, 10, 7);
  auto data = emptyData();
  PackageProgress progress;
  decodeManualPackage(package(kAddress, 0x5C, 1, 1, {r1, r2}), manualRecordFormat(5, false), *data, progress);
  ASSERT_EQ(data->sampleCount, 2u);
  EXPECT_EQ(stampText(data->timeStamps[0]), "20000101000000");
  EXPECT_EQ(stampText(data->timeStamps[1]), "20260103000700");
  // Manual model-5 records read a 32-bit value at 4 and 16-bit values at 8 and 10, all in tenths:
  // 215, 603, -15 and 7 give 21.5, 60.3, -1.5 and 0.7.
  EXPECT_FLOAT_EQ(data->sampleValues[0][0], 21.5f);
  EXPECT_FLOAT_EQ(data->sampleValues[0][1], 60.3f);
  EXPECT_FLOAT_EQ(data->sampleValues[1][0], -1.5f);
  EXPECT_FLOAT_EQ(data->sampleValues[1][2], 0.7f);
  EXPECT_EQ(manualRecordFormat(40, false).layout, RecordLayout::Int32ThreeInt16);
}

}  // namespace
}  // namespace ardeno
