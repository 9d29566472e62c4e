/*
 * Chooses the record layout of a streamed-download logger and decodes a stream with it.
 * packageDecoderA, B or C returns the kind of values and the record length, and
 * decodePackageStream passes that length to decodePackageRecords together with a callback that
 * fills each sample row through readValues.
 */
#include "families/common/package_stream_decoder.h"

#include "families/common/byte_reader.h"
#include "families/common/packed_stamp.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

float tenths(std::int32_t raw) {
  // Raw values are tenths: 235 becomes 23.5 and -12 becomes -1.2.
  return static_cast<float>(raw) / 10.0f;
}

void readValues(PackageRecordValues values, std::span<const std::uint8_t> r, const LogDataSet& data,
                SampleRow& row) {
  // Zeroed first so the columns a layout does not read stay 0; values start at offset 4, after the
  // time stamp.
  row.fill(0.0f);
  switch (values) {
    case PackageRecordValues::Int16:
      row[0] = tenths(readI16(r, 4));
      return;
    case PackageRecordValues::TwoInt16:
      row[0] = tenths(readI16(r, 4));
      row[1] = tenths(readI16(r, 6));
      return;
    case PackageRecordValues::TwoInt16DewPoint:
      row[0] = tenths(readI16(r, 4));
      row[1] = tenths(readI16(r, 6));
      row[2] = computeDewPoint(data, row[1], row[0]);
      return;
    case PackageRecordValues::Int32:
      row[0] = tenths(readI32(r, 4));
      return;
  }
}

}  // namespace

PackageStreamFormat packageDecoderA(int loggerType, unsigned channelCount) {
  // Type 2 with one channel: 4 stamp bytes and one 16-bit value make 6-byte records.
  if (loggerType == 2 && channelCount < 2) return {PackageRecordValues::Int16, 6};
  if (loggerType == 2) return {PackageRecordValues::TwoInt16DewPoint, 8};
  // Any other type gets one value in 8-byte records.
  return {PackageRecordValues::Int16, 8};
}

PackageStreamFormat packageDecoderB(unsigned channelCount) {
  return {channelCount >= 2 ? PackageRecordValues::TwoInt16DewPoint : PackageRecordValues::TwoInt16, 10};
}

PackageStreamFormat packageDecoderC() {
  return {PackageRecordValues::Int32, 10};
}

PackageStreamResult decodePackageStream(std::span<const std::uint8_t> stream, PackageStreamFormat format,
                                        LogDataSet& data) {
  return decodePackageRecords(stream, format.recordLength, data,
                              [&](std::span<const std::uint8_t> record, SampleRow& row) {
                                readValues(format.values, record, data, row);
                              });
}

}  // namespace ardeno
