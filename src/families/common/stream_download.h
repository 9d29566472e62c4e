#pragma once

// Streamed download of logger types 2, 3, 4, 5, 6 and 18: the logger answers the download request
// with a raw byte stream over many reads; it is collected unchecked into the download buffer and
// decoded once the download timer has seen the stream stop.
//
// How a family uses it:
//   Download hook         startStreamDownload(link, "<the family's waiting text>")
//   reply handler         first of all: if (collectStreamBlock(link, count)) return;
//   finishDownload hook   (run by the download timer after its "No logs were found." /
//                         "Received total data" step) finishStreamDownload(link, decoder, text)
// The decoders themselves are package_stream_decoder.h and segment_stream_decoder.h; the delete and
// set-clock requests these types share are in stream_requests.h.

#include <cstddef>
#include <cstdint>
#include <span>

#include "logdata/log_data_set.h"

namespace ardeno {

class LinkController;

// The download buffer holds 2 MB; bytes of a longer stream are dropped and the user is told.
inline constexpr std::size_t kDownloadBufferSize = 2 * 1024 * 1024;

inline constexpr const char* kStreamCut =
    "The download was cut short: the logger sent more than the 2 MB download buffer holds. The logs "
    "received up to that point were saved, the rest were not.";
inline constexpr const char* kStreamEndedEarly =
    "The logger stopped sending part way through the download. The logs received up to that point were "
    "saved, the rest were not.";
inline constexpr const char* kStreamEndedBeforeLogs =
    "The logger stopped sending part way through the download, before a whole log arrived. Nothing was "
    "saved.";
inline constexpr const char* kNoLogsFinal = "No logs.";
inline constexpr const char* kSucceededAll = "Succeeded to download all the logs.";
inline constexpr const char* kStreamSuccess = "Success.";

enum class StreamDecoder { PackageA, PackageB, PackageC, SegmentA, SegmentB, SegmentC };

struct StreamDecodeSummary {
  int invalidTimeSegments = 0;   // segments timed from 2010-01-01 instead of their own start
  bool emptyPackage = false;     // a package without records ended the decoding
  bool incomplete = false;       // the stream ended inside a package, a record or a segment
  bool capacityReached = false;  // samples beyond the data set's capacity were dropped
};

// Decodes a whole stream with the decoder's layout for the logger (its type, model code and the
// data set's channel count); samples are appended after data.sampleCount. Decoder C of segments
// reads nothing from a stream of 40 bytes or less.
StreamDecodeSummary decodeStream(StreamDecoder decoder, std::span<const std::uint8_t> stream, int loggerType,
                                 int modelCode, LogDataSet& data);

// Sends the download request ('W', reply 'X'), empties the buffer and the data set, arms the
// download timer (two re-sends while nothing arrives) and opens the message dialog with `waitText`.
void startStreamDownload(LinkController& link, const char* waitText);

// While a stream download runs, appends the block in rxBuffer[0, count) to the download buffer (as
// far as it has room), marks data as arrived and shows the byte count; a block that fills the
// buffer ends the download. False when no stream download runs: the block is a reply for the
// family's handler. `streamMode` is the expectedReply that marks the collection ('X' here, the
// raw-stream mode of raw_stream_download.h there).
bool collectStreamBlock(LinkController& link, std::size_t count, std::uint8_t streamMode);
bool collectStreamBlock(LinkController& link, std::size_t count);

// Decodes the collected stream and ends the download: the invalid-time message once per such
// segment, then statistics, save, file list and chart with `successText` as the final text, or
// "No logs." when nothing was decoded. A stream that was cut at the buffer's end, that stopped
// inside a package or a segment or whose logger was lost on the way, or that reached the data
// set's capacity, is saved, ends with the text that says so and marks the download incomplete.
void finishStreamDownload(LinkController& link, StreamDecoder decoder, const char* successText);

// The same end for a family that decodes its stream itself into the data set: statistics, save,
// file list and chart, or "No logs." when the data set holds no samples. A stream that ended inside
// a package ends with `incompleteText` when one is given.
void finishDecodedStream(LinkController& link, const StreamDecodeSummary& summary, const char* successText,
                         const char* incompleteText = nullptr);

}  // namespace ardeno
