/*
 * Turns the records of a package stream into sample values. streamRecordLayout picks the record
 * kind and length from the model code, or failing that from the channel count and kinds.
 * decodeStreamRecords hands that length to decodePackageRecords, with readValues as the per-record
 * reader. readValues reads each value at a fixed offset past the 4-byte stamp and scales it, so
 * the data set's channels must be set before decoding.
 */
#include "families/common/stream_records.h"

#include "families/common/byte_reader.h"
#include "families/common/packed_stamp.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

constexpr std::int8_t kMillibarKind = 3;
constexpr std::int8_t kDewPointKind = 7;

float scaled(double raw, double divisor) {
  return static_cast<float>(raw / divisor);
}

// An integer division truncating toward zero, kept as a float.
float wholeQuotient(std::int32_t raw, std::int32_t divisor) {
  return static_cast<float>(raw / divisor);
}

void readValues(StreamRecordKind kind, std::span<const std::uint8_t> r, const LogDataSet& data,
                SampleRow& v) {
  // Values that a kind does not set stay 0.
  v.fill(0.0f);
  switch (kind) {
    case StreamRecordKind::Model77:
      v[0] = wholeQuotient(readI32(r, 4), 10000);
      return;
    case StreamRecordKind::Model97: {
      constexpr std::size_t kAt[8] = {4, 6, 16, 18, 20, 22, 24, 26};
      for (std::size_t i = 0; i < 8; ++i) v[i] = scaled(readU16(r, kAt[i]), 10);
      return;
    }
    case StreamRecordKind::Model70:
      v[0] = scaled(readU16(r, 8), 1000);
      v[1] = scaled(readU16(r, 10), 1000);
      v[2] = static_cast<float>(readU16(r, 12));
      return;
    case StreamRecordKind::Model71:
      v[1] = scaled(readU16(r, 4), 10);
      v[2] = scaled(readU16(r, 6), 10);
      v[0] = scaled(readU16(r, 8), 1000);
      return;
    case StreamRecordKind::Model72:
      v[1] = scaled(readU16(r, 4), 10);
      v[2] = scaled(readU16(r, 6), 10);
      v[0] = scaled(readU16(r, 10), 1000);
      return;
    case StreamRecordKind::Model129:
      v[0] = wholeQuotient(readI32(r, 4), 10000);
      v[1] = wholeQuotient(readI32(r, 8), 10000);
      v[2] = scaled(readI32(r, 12), 10000);
      v[3] = scaled(readI32(r, 16), 10000);
      return;
    case StreamRecordKind::Model57:
      for (std::size_t i = 0; i < 4; ++i) v[i] = scaled(readI32(r, 4 + 4 * i), 10000);
      return;
    case StreamRecordKind::Model69: {
      // The first value is a signed 16-bit reading in a 32-bit field: FF FF 00 00 is -0.1.
      std::int64_t first = readI32(r, 4);
      // Values from 0x8000 to 0xFFFF wrap below zero: 65535 becomes -1, which is -0.1 after
      // scaling.
      if (first >= 0x8000) first -= 0x10000;
      v[0] = scaled(static_cast<double>(first), 10);
      v[1] = scaled(readI16(r, 8), 10);
      v[2] = scaled(readI16(r, 10), 10);
      v[3] = scaled(readU16(r, 12), 10);
      return;
    }
    case StreamRecordKind::Model96:
      v[0] = scaled(readI32(r, 4), 10);
      v[1] = scaled(readI16(r, 8), 10);
      v[2] = static_cast<float>(nmeaToDegrees(readI32(r, 12)));
      v[3] = static_cast<float>(nmeaToDegrees(readI32(r, 16)));
      return;
    case StreamRecordKind::ThirdChannelWide:
      v[2] = scaled(readI32(r, 4), 10);
      v[0] = scaled(readI16(r, 8), 10);
      v[1] = scaled(readI16(r, 10), 10);
      return;
    case StreamRecordKind::ThreeChannels:
      v[0] = scaled(readI32(r, 4), 10);
      v[1] = scaled(readI16(r, 8), 10);
      v[2] = scaled(readI16(r, 10), 10);
      return;
    case StreamRecordKind::Standard:
      v[0] = scaled(readI32(r, 4), 10);
      v[1] = scaled(readI16(r, 8), 10);
      // Value 3 is derived by computeDewPoint from v[1] and v[0] just read, not taken from the
      // record, so those two must be filled first.
      if (data.channelCount >= 2 && data.channelKind[2] == kDewPointKind)
        v[2] = computeDewPoint(data, v[1], v[0]);
      return;
    case StreamRecordKind::Rowan:
      v[0] = scaled(readI16(r, 4), 10);
      v[1] = scaled(readI16(r, 7), 10);
      v[2] = scaled(readI16(r, 10), 10);
      return;
  }
}

}  // namespace

StreamRecordLayout streamRecordLayout(int modelCode, const LogDataSet& data) {
  // The listed model codes take their layout whatever the channels are.
  switch (modelCode) {
    case 77:
      return {StreamRecordKind::Model77, 20};
    case 97:
      return {StreamRecordKind::Model97, 32};
    case 70:
      return {StreamRecordKind::Model70, 14};
    case 71:
      return {StreamRecordKind::Model71, 14};
    case 72:
      return {StreamRecordKind::Model72, 14};
    case 129:
      return {StreamRecordKind::Model129, 20};
    case 57:
      return {StreamRecordKind::Model57, 20};
    default:
      break;
  }
  const std::uint32_t channels = data.channelCount;
  const auto& kinds = data.channelKind;
  // Models 69 and 96 get their own layout only with four channels; otherwise they fall through to
  // the channel rules.
  if (channels == 4 && modelCode == 69) return {StreamRecordKind::Model69, 14};
  if (channels == 4 && modelCode == 96) return {StreamRecordKind::Model96, 20};
  if (channels == 3) {
    // The first channel's kind is checked before the third's, so kind 3 in both gives
    // ThreeChannels; three channels of kind 0 also give it.
    if (kinds[0] == kMillibarKind) return {StreamRecordKind::ThreeChannels, 12};
    if (kinds[2] == kMillibarKind) return {StreamRecordKind::ThirdChannelWide, 12};
    if (kinds[0] == 0 && kinds[1] == 0 && kinds[2] == 0) return {StreamRecordKind::ThreeChannels, 12};
  }
  // Every other case, including channel counts other than 3 and 4, reads the Standard 12-byte
  // record.
  return {StreamRecordKind::Standard, 12};
}

double nmeaToDegrees(std::int32_t raw) {
  // With x = raw / 100000 the integer part of x is raw / 100000 and that of x * 10000 is raw / 10;
  // working on the integer keeps 1234.5678 from turning into 1234.56779999 in a double.
  const std::int64_t whole = raw / 100000;
  const std::int64_t tenThousandths = raw / 10;
  return static_cast<double>(whole / 100) + static_cast<double>(whole % 100) / 60.0 +
         static_cast<double>(tenThousandths % 10000) / 600000.0;
}

StreamRecordsResult decodeStreamRecords(std::span<const std::uint8_t> stream, int modelCode,
                                        LogDataSet& data) {
  return decodeStreamRecords(stream, streamRecordLayout(modelCode, data), data);
}

StreamRecordsResult decodeStreamRecords(std::span<const std::uint8_t> stream, StreamRecordLayout layout,
                                        LogDataSet& data) {
  return decodePackageRecords(stream, layout.length, data,
                              [&](std::span<const std::uint8_t> record, SampleRow& row) {
                                readValues(layout.kind, record, data, row);
                              });
}

}  // namespace ardeno
