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

#include "families/common/stream_packages.h"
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
inline constexpr const char* kStreamDamaged =
    "The logger's data arrived damaged (noise on the line) and nothing of it could be used. Nothing was "
    "saved.";
inline constexpr const char* kStreamIncomplete =
    "The download is incomplete: not every log of the logger arrived. The logs received were saved as "
    "an incomplete log.";
// Warnings that say how much of an incomplete download is missing, before its final text.
inline constexpr const char* kLogsShort = "%zu of the %d logs the logger holds did not arrive.";
inline constexpr const char* kPackagesDamaged =
    "%d package(s) of the download arrived damaged (noise on the line) and were left out.";
inline constexpr const char* kImpossibleStamps =
    "%d record(s) with a time no clock shows were left out; they are not logs.";
inline constexpr const char* kNoLogsFinal = "No logs.";
inline constexpr const char* kSucceededAll = "Succeeded to download all the logs.";
inline constexpr const char* kStreamSuccess = "Success.";

enum class StreamDecoder { PackageA, PackageB, PackageC, SegmentA, SegmentB, SegmentC };

// What a decoded stream says about its completeness, besides the samples it gave.
struct StreamDecodeSummary {
  int invalidTimeSegments = 0;   // segments timed from 2010-01-01 instead of their own start
  bool emptyPackage = false;     // a package without records: the logger holds none
  bool incomplete = false;       // the stream ended inside a package, a record or a segment
  bool capacityReached = false;  // samples beyond the data set's capacity were dropped
  bool endMissing = false;       // the stream's end (its last package, its trailer) never arrived
  int damagedPackages = 0;       // packages left out because their check byte failed
  int missingPackages = 0;       // numbered packages that never arrived
  int impossibleStamps = 0;      // records left out because no clock shows their time
  // Records received, compared with the stored count the configuration read announced; negative
  // where the stream does not count records (segment streams).
  long records = -1;
};

// The summary of a package stream.
StreamDecodeSummary summaryOf(const PackageStreamTally& tally);

// Decodes a whole stream with the decoder's layout for the logger (its type, model code and the
// data set's channel count); samples are appended after data.sampleCount.
StreamDecodeSummary decodeStream(StreamDecoder decoder, std::span<const std::uint8_t> stream, int loggerType,
                                 int modelCode, LogDataSet& data);

// Whether the stream collected so far ends the log: its last package or its trailer arrived and it
// holds as many records as the configuration read announced. Until it does, the download timer
// waits for a silent logger (FamilyHooks::downloadWhole).
bool streamWhole(LinkController& link, StreamDecoder decoder);
// The same for a stream whose records the family decodes itself: `endArrived` says whether its
// end mark came and `records` how many records it holds.
bool streamWhole(LinkController& link, bool endArrived, long records);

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
// inside a package or a segment or whose logger was lost on the way, whose end never came, that
// lost packages to noise or that holds fewer records than the logger announced, or that reached
// the data set's capacity, is saved as an incomplete log, says how much is missing, ends with the
// text that says so and marks the download incomplete.
void finishStreamDownload(LinkController& link, StreamDecoder decoder, const char* successText);

// The same end for a family that decodes its stream itself into the data set: statistics, save,
// file list and chart, or "No logs." when the data set holds no samples. A stream that ended inside
// a package ends with `incompleteText` when one is given.
void finishDecodedStream(LinkController& link, const StreamDecodeSummary& summary, const char* successText,
                         const char* incompleteText = nullptr);

}  // namespace ardeno
