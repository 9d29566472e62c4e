/*
 * Maps model codes to record layouts and decodes download packages into the data set. The three
 * public decoders all go through decodePackage, which checks that a whole package is in the
 * buffer, updates the shared PackageProgress and hands the records to decodeRecords. decodeRecords
 * stamps each record and fills its values through decodeRecordValues, using sampleCount as the
 * write position.
 */
#include "families/common/package_decoder.h"

#include "families/common/byte_reader.h"
#include "families/common/packed_stamp.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

// With the 5-byte tail, a package of n records of length L spans 26 + n*L bytes; for example, 10
// records of 20 bytes take 226 bytes.
constexpr std::size_t kPackageHeader = 21;
constexpr std::size_t kPackageTail = 5;  // check byte and trailer
// Manual records are one byte longer than the 14-byte automatic records of the same layouts, and
// their values are read at the same offsets.
constexpr int kManualRecordLength = 15;

float scaled(std::int32_t raw, float divisor) {
  return static_cast<float>(raw) / divisor;
}

}  // namespace

// Unlisted model codes fall to the 14-byte layout of one 32-bit value and three 16-bit values,
// with computed dew points when showDewPoint is set.
RecordFormat downloadRecordFormat(int modelCode, bool showDewPoint) {
  switch (modelCode) {
    case 40:
    case 41:
      return {RecordLayout::FourInt32Hundredths, 20};
    case 51:
    case 53:
    case 54:
    case 57:
      return {RecordLayout::FourInt32TenThousandths, 20};
    case 50:
    case 80:
    case 81:
      return {RecordLayout::EightInt16, 20};
    case 2:
      return {RecordLayout::TwoInt16, 14};
    case 4:
      return {RecordLayout::FourInt16, 14};
    default:
      return {showDewPoint ? RecordLayout::Int32ThreeInt16DewPoint : RecordLayout::Int32ThreeInt16, 14};
  }
}

// Model codes without a wide layout, such as 70 to 72, get bare 4-byte stamps.
RecordFormat wideRecordFormat(int modelCode) {
  switch (modelCode) {
    case 57:
    case 98:
      return {RecordLayout::FourInt32TenThousandths, 20};
    case 64:
    case 65:
    case 66:
    case 128:
      return {RecordLayout::ThreeInt32TenThousandths, 20};
    default:
      return {RecordLayout::StampOnly, 4};
  }
}

RecordFormat manualRecordFormat(int modelCode, bool showDewPoint) {
  switch (modelCode) {
    case 2:
      return {RecordLayout::TwoInt16, kManualRecordLength};
    case 4:
      return {RecordLayout::FourInt16, kManualRecordLength};
    default:
      return {showDewPoint ? RecordLayout::Int32ThreeInt16DewPoint : RecordLayout::Int32ThreeInt16,
              kManualRecordLength};
  }
}

void decodeRecordValues(RecordLayout layout, std::span<const std::uint8_t> r, const LogDataSet& data,
                        SampleRow& row) {
  // Clearing the row first leaves at zero every column that a layout does not fill.
  row.fill(0.0f);
  switch (layout) {
    case RecordLayout::FourInt32Hundredths:
    case RecordLayout::FourInt32TenThousandths: {
      const float divisor = layout == RecordLayout::FourInt32Hundredths ? 100.0f : 10000.0f;
      for (int i = 0; i < 4; ++i) row[i] = scaled(readI32(r, 4 + 4 * i), divisor);
      break;
    }
    case RecordLayout::ThreeInt32TenThousandths:
      for (int i = 0; i < 3; ++i) row[i] = scaled(readI32(r, 4 + 4 * i), 10000.0f);
      break;
    case RecordLayout::StampOnly:
      break;
    case RecordLayout::EightInt16:
      for (int i = 0; i < 8; ++i) row[i] = scaled(readI16(r, 4 + 2 * i), 10.0f);
      break;
    case RecordLayout::TwoInt16:
      row[0] = scaled(readI16(r, 4), 10.0f);
      row[1] = scaled(readI16(r, 8), 10.0f);
      break;
    case RecordLayout::FourInt16:
      row[0] = scaled(readI16(r, 4), 10.0f);
      row[1] = scaled(readI16(r, 8), 10.0f);
      row[2] = scaled(readI16(r, 10), 10.0f);
      row[3] = scaled(readI16(r, 12), 10.0f);
      break;
    case RecordLayout::Int32ThreeInt16:
      row[0] = scaled(readI32(r, 4), 10.0f);
      row[1] = scaled(readI16(r, 8), 10.0f);
      row[2] = scaled(readI16(r, 10), 10.0f);
      row[3] = scaled(readI16(r, 12), 10.0f);
      break;
    case RecordLayout::Int32ThreeInt16DewPoint:
      row[0] = scaled(readI32(r, 4), 10.0f);
      row[1] = scaled(readI16(r, 8), 10.0f);
      // Each dew point is computed from the pair just decoded (row[1] with row[0], row[4] with
      // row[3]), so that pair must be written before it.
      row[2] = computeDewPoint(data, row[1], row[0]);
      row[3] = scaled(readI16(r, 10), 10.0f);
      row[4] = scaled(readI16(r, 12), 10.0f);
      row[5] = computeDewPoint(data, row[4], row[3]);
      break;
  }
}

namespace {

void decodeRecords(std::span<const std::uint8_t> records, int count, RecordFormat format, bool correctStamps,
                   LogDataSet& data, PackageProgress& progress) {
  const auto length = static_cast<std::size_t>(format.length);
  for (int k = 0; k < count; ++k) {
    // The capacity check runs before each record, so a full data set drops the rest of the package
    // and sets truncated, while the caller still moves past the package.
    if (data.sampleCount >= kMaxSamples) {
      progress.truncated = true;
      return;
    }
    const auto record = records.subspan(static_cast<std::size_t>(k) * length, length);
    PackedStamp stamp = PackedStamp::read(record.first<4>());
    if (correctStamps) stamp = stamp.corrected();
    data.timeStamps[data.sampleCount] = stamp.format();
    decodeRecordValues(format.layout, record, data, data.sampleValues[data.sampleCount]);
    ++data.sampleCount;
  }
}

enum class Step { Next, Incomplete, Stop };

// Decodes the package at offset and moves offset past it.
Step decodePackage(std::span<const std::uint8_t> buffer, std::size_t& offset, RecordFormat format,
                   bool correctStamps, LogDataSet& data, PackageProgress& progress) {
  if (offset + kPackageHeader > buffer.size()) return Step::Incomplete;
  const int count = buffer[offset + 20];
  const std::size_t recordBytes = static_cast<std::size_t>(count) * format.length;
  // An empty package is not checked for its tail; it always ends decoding below, either as a
  // repeat or as the last package.
  if (count > 0 && offset + kPackageHeader + recordBytes + kPackageTail > buffer.size())
    return Step::Incomplete;
  progress.packageTotal = readU16(buffer, offset + 16);
  const int number = readU16(buffer, offset + 18);
  // A repeated or older number, for example 3 after 5, stops without decoding and without moving
  // the counter; decodeAll then reports the whole buffer as used.
  if (number <= progress.packageCounter) return Step::Stop;
  // Gaps are counted: after package 4, number 7 adds 2 missing packages.
  progress.missingPackages += number - progress.packageCounter - 1;
  progress.packageCounter = number;
  if (count == 0) return Step::Stop;
  decodeRecords(buffer.subspan(offset + kPackageHeader, recordBytes), count, format, correctStamps, data,
                progress);
  offset += kPackageHeader + recordBytes + kPackageTail;
  return Step::Next;
}

std::size_t decodeAll(std::span<const std::uint8_t> buffer, RecordFormat format, bool correctStamps,
                      LogDataSet& data, PackageProgress& progress) {
  std::size_t offset = 0;
  // Packages are decoded back to back until one is incomplete, which returns its start offset so
  // the caller keeps those bytes, or until Stop, which consumes the rest.
  while (offset < buffer.size()) {
    switch (decodePackage(buffer, offset, format, correctStamps, data, progress)) {
      case Step::Next:
        break;
      case Step::Incomplete:
        return offset;
      case Step::Stop:
        return buffer.size();
    }
  }
  return offset;
}

}  // namespace

std::size_t decodePackets(std::span<const std::uint8_t> buffer, RecordFormat format, LogDataSet& data,
                          PackageProgress& progress) {
  return decodeAll(buffer, format, false, data, progress);
}

std::size_t decodeWidePackets(std::span<const std::uint8_t> buffer, int modelCode, LogDataSet& data,
                              PackageProgress& progress) {
  return decodeAll(buffer, wideRecordFormat(modelCode), true, data, progress);
}

void decodeManualPackage(std::span<const std::uint8_t> buffer, RecordFormat format, LogDataSet& data,
                         PackageProgress& progress) {
  std::size_t offset = 0;
  // The step result is ignored: an incomplete package leaves the data untouched, and no offset is
  // returned.
  decodePackage(buffer, offset, format, true, data, progress);
}

}  // namespace ardeno
