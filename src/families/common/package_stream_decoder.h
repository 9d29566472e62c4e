#pragma once

// Package streams of the streamed-download loggers (types 2, 4, 5, 6, 18).
//
// How a family uses it: when the download timer has seen the stream end, the family picks the
// format of its logger (packageDecoderA/B/C below) and hands the collected bytes to
// decodePackageStream(), which appends the samples to the data set. The decoder is a pure function
// of the bytes; the finishing step (statistics, save, texts) is stream_download.h's.

#include <cstddef>
#include <cstdint>
#include <span>

#include "families/common/stream_packages.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// What one record holds after its 4-byte time stamp.
enum class PackageRecordValues {
  Int16,             // value 1 = 16-bit at 4 / 10
  TwoInt16,          // value 1, value 2 = 16-bit at 4 and 6 / 10
  TwoInt16DewPoint,  // as TwoInt16, value 3 = dew point of values 1 and 2
  Int32,             // value 1 = 32-bit at 4 / 10
};

struct PackageStreamFormat {
  PackageRecordValues values;
  std::size_t recordLength;  // bytes per record, time stamp included
};

// Decoder A: type 2 (6-byte records with one channel, 8 with a humidity channel and its dew
// point) and type 4 without model code 23 (8-byte records, one value).
PackageStreamFormat packageDecoderA(int loggerType, unsigned channelCount);
// Decoder B: types 5 and 6 with 10-byte records; a dew point from two channels on.
PackageStreamFormat packageDecoderB(unsigned channelCount);
// Decoder C: type 18, 10-byte records of one 32-bit value. A reading of 0 (a dark night of a light
// logger) is a sample like any other.
PackageStreamFormat packageDecoderC();

using PackageStreamResult = PackageStreamTally;

// The stream is the logger's packages back to back (stream_packages.h). Package numbers are not
// checked for order. Samples are appended after data.sampleCount.
PackageStreamResult decodePackageStream(std::span<const std::uint8_t> stream, PackageStreamFormat format,
                                        LogDataSet& data);

}  // namespace ardeno
