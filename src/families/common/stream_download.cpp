/*
 * Runs the streamed download. startStreamDownload sends the download request and resets the shared
 * LinkState download fields. collectStreamBlock appends each block to downloadBuffer while
 * expectedReply holds the stream mode. streamWhole judges from the collected bytes whether the log
 * is complete, and finishStreamDownload decodes the buffer with a package or segment decoder. Both
 * decoder kinds are folded into one StreamDecodeSummary, from which finishDecodedStream draws the
 * warnings, the downloadIncomplete flag and the final dialog text. It then clears the buffer,
 * returns the link to idle and saves the log.
 */
#include "families/common/stream_download.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "families/common/log_saving.h"
#include "families/common/package_download.h"
#include "families/common/package_stream_decoder.h"
#include "families/common/segment_stream_decoder.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

// Blocks are recognised as stream data by comparing this reply code of the download command with
// expectedReply.
constexpr std::uint8_t kStreamReply = replyCodeOf(cmd::kDownload);

void setFinalText(LinkController& c, const std::string& text) {
  c.link().progressText = text;
  c.host().updateMessageDialog(text, true);
}

}  // namespace

// Maps the package tally field by field; endArrived is inverted into endMissing, and impossible
// stamps are counted per record here rather than as invalidTimeSegments.
StreamDecodeSummary summaryOf(const PackageStreamTally& tally) {
  StreamDecodeSummary summary;
  summary.emptyPackage = tally.emptyPackage;
  summary.incomplete = tally.cutShort;
  summary.capacityReached = tally.capacityReached;
  summary.endMissing = !tally.endArrived;
  summary.damagedPackages = tally.damagedPackages;
  summary.missingPackages = tally.missingPackages;
  summary.impossibleStamps = tally.impossibleStamps;
  summary.records = static_cast<long>(tally.records);
  return summary;
}

namespace {

bool isPackageDecoder(StreamDecoder decoder) {
  return decoder == StreamDecoder::PackageA || decoder == StreamDecoder::PackageB ||
         decoder == StreamDecoder::PackageC;
}

// Both calls come after isPackageDecoder, so the default branch means PackageC.
PackageStreamFormat packageFormat(StreamDecoder decoder, int loggerType, unsigned channels) {
  switch (decoder) {
    case StreamDecoder::PackageA:
      return packageDecoderA(loggerType, channels);
    case StreamDecoder::PackageB:
      return packageDecoderB(channels);
    default:
      return packageDecoderC();
  }
}

// Reached only for decoders that are not package decoders, so the default branch means SegmentC.
SegmentFormat segmentFormat(StreamDecoder decoder, int modelCode, unsigned channels) {
  switch (decoder) {
    case StreamDecoder::SegmentA:
      return segmentDecoderA(channels);
    case StreamDecoder::SegmentB:
      return segmentDecoderB(channels, modelCode);
    default:
      return segmentDecoderC(channels);
  }
}

// A segment stream is one frame: it has ended once its trailer came.
bool endsWithTrailer(std::span<const std::uint8_t> stream) {
  // Only the last bytes are compared; a trailer in the middle of the buffer does not end the
  // stream.
  return stream.size() >= kFrameTrailer.size() &&
         std::equal(kFrameTrailer.begin(), kFrameTrailer.end(), stream.end() - kFrameTrailer.size());
}

}  // namespace

StreamDecodeSummary decodeStream(StreamDecoder decoder, std::span<const std::uint8_t> stream, int loggerType,
                                 int modelCode, LogDataSet& data) {
  // The channel count comes from the data set, so it must be set before decoding.
  const unsigned channels = data.channelCount;
  if (isPackageDecoder(decoder))
    return summaryOf(decodePackageStream(stream, packageFormat(decoder, loggerType, channels), data));
  const SegmentStreamResult r = decodeSegmentStream(stream, segmentFormat(decoder, modelCode, channels), data);
  StreamDecodeSummary summary;
  summary.invalidTimeSegments = r.invalidTimeSegments;
  summary.incomplete = r.incomplete;
  summary.capacityReached = r.capacityReached;
  // A segment stream misses its end when the buffer does not finish with the frame trailer.
  summary.endMissing = !endsWithTrailer(stream);
  return summary;
}

bool streamWhole(LinkController& c, bool endArrived, long records) {
  const long stored = c.config().storedLogs;
  // The end must have arrived. After that, a negative record count or no stored-log count accepts
  // the stream; otherwise every announced log must be there. With 40 stored, 40 records pass and
  // 39 do not.
  return endArrived && (records < 0 || stored <= 0 || records >= stored);
}

bool streamWhole(LinkController& c, StreamDecoder decoder) {
  const LinkState& link = c.link();
  // The record count -1 means segment streams are judged by their trailer alone.
  if (!isPackageDecoder(decoder)) return streamWhole(c, endsWithTrailer(link.downloadBuffer), -1);
  const StreamPackages packages = cutStreamPackages(
      link.downloadBuffer, packageFormat(decoder, link.loggerType, c.data().channelCount).recordLength);
  return streamWhole(c, packages.endArrived(), static_cast<long>(packages.records()));
}

void startStreamDownload(LinkController& c, const char* waitText) {
  LinkState& link = c.link();
  buildCommandFrame(link, cmd::kDownload);
  c.sendFrame();
  link.expectedReply = kStreamReply;
  link.packageCounter = 0;
  link.packageTotal = 0;
  link.downloadTruncated = false;
  link.downloadCut = false;
  link.downloadBuffer.clear();
  // Reserving the full size up front keeps the appends from reallocating while the stream arrives.
  link.downloadBuffer.reserve(kDownloadBufferSize);
  link.receivedTotal = 0;
  c.data().sampleCount = 0;
  c.armDownloadWatchdog(2);
  link.dataArrived = false;
  c.host().openMessageDialog(waitText, false);
}

bool collectStreamBlock(LinkController& c, std::size_t count) {
  return collectStreamBlock(c, count, kStreamReply);
}

bool collectStreamBlock(LinkController& c, std::size_t count, std::uint8_t streamMode) {
  LinkState& link = c.link();
  // Any other expectedReply means the block is an ordinary reply, and the caller handles it.
  if (link.expectedReply != streamMode) return false;
  std::vector<std::uint8_t>& buffer = link.downloadBuffer;
  const std::size_t block = std::min(count, link.rxBuffer.size());
  // The inner min keeps room at zero instead of underflowing when the buffer is already full. With
  // 100 bytes of room and a 300-byte block, 100 bytes are kept and downloadCut is set.
  const std::size_t room = kDownloadBufferSize - std::min(buffer.size(), kDownloadBufferSize);
  const std::size_t kept = std::min(block, room);
  if (kept < block) link.downloadCut = true;
  buffer.insert(buffer.end(), link.rxBuffer.begin(),
                link.rxBuffer.begin() + static_cast<std::ptrdiff_t>(kept));
  link.dataArrived = true;
  // This counts the bytes kept, not every byte the logger sent.
  link.receivedTotal = static_cast<int>(buffer.size());
  char text[64];
  std::snprintf(text, sizeof text, "Downloading data: %d bytes ...", link.receivedTotal);
  link.progressText = text;
  c.host().updateMessageDialog(link.progressText, false);
  // A logger that goes on sending beyond the buffer is never silent long enough for the download
  // timer; the download ends with what the buffer holds.
  if (link.downloadCut) c.endDownload();
  return true;
}

void finishStreamDownload(LinkController& c, StreamDecoder decoder, const char* successText) {
  LinkState& link = c.link();
  StreamDecodeSummary summary =
      decodeStream(decoder, link.downloadBuffer, link.loggerType, link.modelCode, c.data());
  // A logger that never answered sent no end to miss.
  if (link.downloadBuffer.empty()) summary.endMissing = false;
  // The default incomplete text is used here.
  finishDecodedStream(c, summary, successText);
}

namespace {

// Records the logger announced but did not send; 0 when it announced none or the stream does not
// count records.
long logsShort(LinkController& c, const StreamDecodeSummary& summary) {
  const long stored = c.config().storedLogs;
  // With 50 stored and 45 records decoded this gives 5; a negative record count gives 0.
  return summary.records >= 0 && stored > summary.records ? stored - summary.records : 0;
}

// One warning that says how much of the download is missing or was left out; empty when nothing.
std::string lossText(LinkController& c, const StreamDecodeSummary& summary) {
  std::string text;
  char line[192];
  // snprintf returns the length it wanted. A negative or zero result adds nothing, and a longer
  // line is cut to the buffer.
  auto add = [&text, &line](int used) {
    if (used <= 0) return;
    if (!text.empty()) text += "\n";
    text += line;
  };
  if (const long missing = logsShort(c, summary); missing > 0)
    add(std::snprintf(line, sizeof line, kLogsShort, static_cast<std::size_t>(missing), c.config().storedLogs));
  if (summary.missingPackages > 0) add(std::snprintf(line, sizeof line, kPackagesMissing, summary.missingPackages));
  if (summary.damagedPackages > 0) add(std::snprintf(line, sizeof line, kPackagesDamaged, summary.damagedPackages));
  if (summary.impossibleStamps > 0) add(std::snprintf(line, sizeof line, kImpossibleStamps, summary.impossibleStamps));
  return text;
}

}  // namespace

void finishDecodedStream(LinkController& c, const StreamDecodeSummary& summary, const char* successText,
                         const char* incompleteText) {
  LinkState& link = c.link();
  LogDataSet& data = c.data();
  // Clearing expectedReply first makes collectStreamBlock refuse any late block while the result
  // is shown.
  link.expectedReply = 0;
  link.workState = kWorkStateIdle;
  link.downloadBuffer.clear();
  for (int i = 0; i < summary.invalidTimeSegments; ++i)
    c.host().showMessage(kInvalidLogTime, MessageIcon::Warning);
  // A link that is no longer connected counts as cut off as well.
  const bool cutOff = link.downloadCut || summary.incomplete || !link.connected;
  const bool lost = summary.endMissing || summary.damagedPackages > 0 || summary.missingPackages > 0 ||
                    logsShort(c, summary) > 0;
  // capacityReached marks the log incomplete without counting as a loss.
  link.downloadIncomplete = cutOff || lost || summary.capacityReached;
  if (const std::string loss = lossText(c, summary); !loss.empty())
    c.host().showMessage(loss, MessageIcon::Warning);
  if (data.sampleCount == 0) {
    // A whole stream without a single record (an empty package included) is an empty logger; a
    // stream cut off before its first record is not.
    const bool damaged = summary.damagedPackages > 0;
    // Damage wins over the other texts. With no samples and no damage but the end missing, the
    // text is kStreamEndedBeforeLogs.
    setFinalText(c, damaged ? kStreamDamaged : cutOff || lost ? kStreamEndedBeforeLogs : kNoLogsFinal);
    return;
  }
  computeStatistics(data, c.settings());
  if (!saveDownloadedLog(
          {data, c.settings(), c.host(), link.progressText, link.traceEnabled, link.downloadIncomplete})) {
    // On a failed save the dialog is closed with the progress text as it stands after the save
    // attempt.
    c.host().updateMessageDialog(link.progressText, true);
    return;
  }
  // Texts run from the most specific cause down: a buffer cut, then a stream that ended early,
  // then lost data, then capacity. Success is shown only when none of these applies.
  if (link.downloadCut) {
    setFinalText(c, kStreamCut);
  } else if (summary.incomplete && incompleteText != nullptr) {
    setFinalText(c, incompleteText);
  } else if (summary.incomplete || !link.connected) {
    setFinalText(c, kStreamEndedEarly);
  } else if (lost) {
    setFinalText(c, kStreamIncomplete);
  } else if (summary.capacityReached) {
    setFinalText(c, kDownloadTruncated);
  } else {
    setFinalText(c, successText);
  }
  // The chart is redrawn only after a successful save.
  c.host().redrawChart(ChartTitle::FileName);
}

}  // namespace ardeno
