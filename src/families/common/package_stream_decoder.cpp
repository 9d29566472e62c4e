#include "families/common/package_stream_decoder.h"

#include "families/common/byte_reader.h"
#include "families/common/packed_stamp.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

constexpr std::size_t kPackageHeader = 21;
constexpr std::size_t kPackageTail = 5;  // check byte and trailer
constexpr std::size_t kCountOffset = 20;
constexpr std::size_t kNumberOffset = 18;

float tenths(std::int32_t raw) {
  return static_cast<float>(raw) / 10.0f;
}

// False when the record is not a sample (a zero record of decoder C).
bool readValues(PackageRecordValues values, std::span<const std::uint8_t> r, const LogDataSet& data,
                SampleRow& row) {
  row.fill(0.0f);
  switch (values) {
    case PackageRecordValues::Int16:
      row[0] = tenths(readI16(r, 4));
      return true;
    case PackageRecordValues::TwoInt16:
      row[0] = tenths(readI16(r, 4));
      row[1] = tenths(readI16(r, 6));
      return true;
    case PackageRecordValues::TwoInt16DewPoint:
      row[0] = tenths(readI16(r, 4));
      row[1] = tenths(readI16(r, 6));
      row[2] = computeDewPoint(data, row[1], row[0]);
      return true;
    case PackageRecordValues::Int32SkipZero: {
      const std::int32_t raw = readI32(r, 4);
      row[0] = tenths(raw);
      return raw != 0;
    }
  }
  return false;
}

}  // namespace

PackageStreamFormat packageDecoderA(int loggerType, unsigned channelCount) {
  if (loggerType == 2 && channelCount < 2) return {PackageRecordValues::Int16, 6};
  if (loggerType == 2) return {PackageRecordValues::TwoInt16DewPoint, 8};
  return {PackageRecordValues::Int16, 8};
}

PackageStreamFormat packageDecoderB(unsigned channelCount) {
  return {channelCount >= 2 ? PackageRecordValues::TwoInt16DewPoint : PackageRecordValues::TwoInt16, 10};
}

PackageStreamFormat packageDecoderC() {
  return {PackageRecordValues::Int32SkipZero, 10};
}

PackageStreamResult decodePackageStream(std::span<const std::uint8_t> stream, PackageStreamFormat format,
                                        LogDataSet& data) {
  PackageStreamResult result;
  std::size_t offset = 0;
  while (offset < stream.size()) {
    if (offset + kPackageHeader > stream.size()) {
      result.incomplete = true;
      break;
    }
    result.packageCounter = readU16(stream, offset + kNumberOffset);
    const std::size_t count = stream[offset + kCountOffset];
    if (count == 0) {
      result.emptyPackage = true;
      break;
    }
    const std::size_t first = offset + kPackageHeader;
    // Only whole records are read; a package the stream cuts short keeps the records it has.
    const std::size_t available = (stream.size() - first) / format.recordLength;
    const std::size_t whole = std::min(count, available);
    for (std::size_t k = 0; k < whole; ++k) {
      if (data.sampleCount >= kMaxSamples) {
        result.capacityReached = true;
        return result;
      }
      const auto record = stream.subspan(first + k * format.recordLength, format.recordLength);
      SampleRow& row = data.sampleValues[data.sampleCount];
      if (!readValues(format.values, record, data, row)) continue;
      data.timeStamps[data.sampleCount] = PackedStamp::read(record.first<4>()).format();
      ++data.sampleCount;
    }
    if (whole < count) {
      result.incomplete = true;
      break;
    }
    offset = first + count * format.recordLength + kPackageTail;
  }
  return result;
}

}  // namespace ardeno
