#pragma once

// Segment streams of the streamed-download loggers (type 3, type 4 with model code 23, type 6).
//
// How a family uses it: when the download timer has seen the stream end, the family picks the
// sample layout of its logger (segmentDecoderA/B/C below) and hands the collected bytes to
// decodeSegmentStream(), which appends the samples to the data set and says how many segments had
// an impossible start time; the family shows kInvalidLogTime once for each of them. The decoder is
// a pure function of the bytes (and of the local time zone, in which the stamps are counted).

#include <cstddef>
#include <cstdint>
#include <span>

#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kInvalidLogTime =
    "Invalid log time. The log time has been set to 2010-01-01 00:00:00! The logger time may not be "
    "synchronized.";

// One sample of a segment: 2 or 4 bytes, one or two 16-bit values in tenths, optionally the dew
// point of the two as a third value.
struct SegmentFormat {
  std::size_t sampleSize;
  bool secondValue;
  bool dewPoint;
};

// Decoder A: type 4 with model code 23 (2-byte samples with one channel; 4 bytes with two, and a
// dew point with three channels).
SegmentFormat segmentDecoderA(unsigned channelCount);
// Decoder B: type 3 (one channel: 4-byte samples, 2 bytes on model code 4; more: as decoder A).
SegmentFormat segmentDecoderB(unsigned channelCount, int modelCode);
// Decoder C: type 6 (4-byte samples; from two channels on, two values and their dew point).
SegmentFormat segmentDecoderC(unsigned channelCount);

struct SegmentStreamResult {
  int segments = 0;              // segments with samples
  int invalidTimeSegments = 0;   // of them, started at an impossible time (timed from 2010-01-01)
  bool capacityReached = false;  // samples beyond the data set's capacity were dropped
  bool incomplete = false;       // the stream ended inside a segment (its whole samples were kept)
};

// A segment opens with 24 10 A5 A5, carries a 2-byte field, the packed start time at 6, the
// sampling interval in seconds at 10 (signed 32-bit) and its samples from 14. It is closed by the
// next start marker, by the data end 08 12 5A 5A (the 8 bytes before it are not samples) or by a
// frame trailer 29 7D 7E 04 (the byte before it is the check byte). A whole stream ends with a
// trailer, so a segment still open at its end was cut off. Sample j of a segment is
// stamped t0 + j x interval in local time. Samples are appended after data.sampleCount.
SegmentStreamResult decodeSegmentStream(std::span<const std::uint8_t> stream, SegmentFormat format,
                                        LogDataSet& data);

}  // namespace ardeno
