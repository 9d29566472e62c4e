#pragma once

// The raw-stream download of logger types 7, 8, 21 and of type 19's model codes 70, 71 and 72: the download
// request 0x59 is answered by 0x5A (status 0: no logs, 1: a stream follows); the send-stream request
// 0x5D 0x01 makes the logger send its whole memory as one stream over many reads, which is
// collected unchecked and decoded once the download timer has seen it fall silent.
//
// How a family uses it:
//   Download hook        startRawStreamDownload(link)
//   reply handler        first of all: if (collectRawStreamBlock(link, count)) return;
//                        then, for reply 0x5A: onDownloadAnswer(link, count)
//   finishDownload hook  finishRawStreamDownload(link, layout) with the family's record layout

#include <cstddef>
#include <cstdint>

#include "families/common/stream_records.h"

namespace ardeno {

class LinkController;

// expectedReply while the stream is collected.
inline constexpr std::uint8_t kRawStreamMode = 94;
inline constexpr std::uint8_t kDownloadAnswer = 0x5A;

inline constexpr const char* kRawDownloading = "\r\nDownloading...";
inline constexpr const char* kRawStreaming = "\r\nDownloading......";
inline constexpr const char* kRawFailed = "\r\nFailed.";
inline constexpr const char* kStreamEndedInRecord =
    "\r\nThe logger's data ended in the middle of a record. The logs before it were saved; the rest did "
    "not arrive.";
inline constexpr const char* kStreamNeverCame = "\r\nThe logger announced its logs but did not send them.";

// Sends the download request (0x59), empties the buffer and the sample count, arms the download
// timer (two re-sends while nothing arrives) and opens the message dialog with `waitText`.
void startRawStreamDownload(LinkController& link, const char* waitText = kRawDownloading);

// The 0x5A answer in rxBuffer[0, count): "No logs." for status 0, the send-stream request for
// status 1, "Failed." for anything else.
void onDownloadAnswer(LinkController& link, std::size_t count);

// While the stream is collected, appends the block (at most up to the 2 MB of the buffer); false
// when no stream is collected and the block is a reply.
bool collectRawStreamBlock(LinkController& link, std::size_t count);

// Decodes the collected stream with `layout`, then saves the log with its final text (or says why
// nothing was saved), sets the work state back to idle and redraws the chart.
void finishRawStreamDownload(LinkController& link, StreamRecordLayout layout);

// Whether the stream collected so far ends the log (streamWhole of stream_download.h) when read
// with `layout`; false while the stream has not been asked for.
bool rawStreamWhole(LinkController& link, StreamRecordLayout layout);

}  // namespace ardeno
