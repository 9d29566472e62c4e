#pragma once

// Raw-stream records of the loggers that stream their whole memory after the 0x59 / 0x5A / 0x5D
// handshake (type 7, type 19's models 57, 70, 71, 72 and 129, the UTF-16 model 77).
//
// How a family uses it: the download timer has collected the stream into the download buffer;
// decodeStreamRecords() turns it into samples of the data set; finishRawStreamDownload()
// (raw_stream_download.h) does that and saves. The record layout depends on the model code and on
// the channels of the log (its count and kinds), so the data set must already describe the logger
// (startLoggerLog).

#include <cstddef>
#include <cstdint>
#include <span>

#include "families/common/stream_packages.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// How the values of one record are read; the names say which model or channel set uses them.
enum class StreamRecordKind {
  Model77,           // one 32-bit value, integer-divided by 10000
  Model97,           // eight unsigned 16-bit tenths
  Model70,           // two unsigned thousandths and an unscaled count
  Model71,           // two tenths, then thousandths into value 1
  Model72,           // as Model71 with the thousandths at 10
  Model129,          // four 32-bit values, the first two integer-divided by 10000
  Model57,           // four 32-bit values / 10000
  Model69,           // a 32-bit value read as 16-bit signed, two signed and one unsigned tenths
  Model96,           // temperature, humidity and a GPS position (NMEA ddmm.mmmm)
  ThirdChannelWide,  // the 32-bit value belongs to channel 3 (kind 3 there)
  ThreeChannels,     // a 32-bit and two 16-bit tenths
  Standard,          // a 32-bit and a 16-bit tenth; value 3 the dew point when channel 3 shows one
  Rowan,             // three 16-bit tenths at 4, 7 and 10 (type 21)
};

struct StreamRecordLayout {
  StreamRecordKind kind = StreamRecordKind::Standard;
  std::size_t length = 12;  // bytes per record, the 4-byte time stamp included
};

// The layout of the table's first row that matches the model code and the channels of the log.
StreamRecordLayout streamRecordLayout(int modelCode, const LogDataSet& data);

// A GPS coordinate stored as ddmm.mmmm times 100000 (degrees times 100 plus minutes) in degrees.
double nmeaToDegrees(std::int32_t raw);

using StreamRecordsResult = PackageStreamTally;

// The stream is packages back to back (stream_packages.h): 16 bytes of frame head, the package
// total and number, the record count N at 20, N records, then check byte and trailer. Samples are
// appended after data.sampleCount.
StreamRecordsResult decodeStreamRecords(std::span<const std::uint8_t> stream, int modelCode,
                                        LogDataSet& data);
// The same with a layout the caller chose (type 21 has one of its own).
StreamRecordsResult decodeStreamRecords(std::span<const std::uint8_t> stream, StreamRecordLayout layout,
                                        LogDataSet& data);

}  // namespace ardeno
