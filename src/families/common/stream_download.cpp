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

constexpr std::uint8_t kStreamReply = replyCodeOf(cmd::kDownload);

void setFinalText(LinkController& c, const std::string& text) {
  c.link().progressText = text;
  c.host().updateMessageDialog(text, true);
}

}  // namespace

StreamDecodeSummary decodeStream(StreamDecoder decoder, std::span<const std::uint8_t> stream, int loggerType,
                                 int modelCode, LogDataSet& data) {
  const unsigned channels = data.channelCount;
  StreamDecodeSummary summary;
  auto packages = [&](PackageStreamFormat format) {
    const PackageStreamResult r = decodePackageStream(stream, format, data);
    summary.emptyPackage = r.emptyPackage;
    summary.incomplete = r.incomplete;
    summary.capacityReached = r.capacityReached;
  };
  auto segments = [&](SegmentFormat format) {
    const SegmentStreamResult r = decodeSegmentStream(stream, format, data);
    summary.invalidTimeSegments = r.invalidTimeSegments;
    summary.incomplete = r.incomplete;
    summary.capacityReached = r.capacityReached;
  };
  switch (decoder) {
    case StreamDecoder::PackageA:
      packages(packageDecoderA(loggerType, channels));
      break;
    case StreamDecoder::PackageB:
      packages(packageDecoderB(channels));
      break;
    case StreamDecoder::PackageC:
      packages(packageDecoderC());
      break;
    case StreamDecoder::SegmentA:
      segments(segmentDecoderA(channels));
      break;
    case StreamDecoder::SegmentB:
      segments(segmentDecoderB(channels, modelCode));
      break;
    case StreamDecoder::SegmentC:
      if (stream.size() >= kSegmentDecoderCMinimum) segments(segmentDecoderC(channels));
      break;
  }
  return summary;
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
  if (link.expectedReply != streamMode) return false;
  std::vector<std::uint8_t>& buffer = link.downloadBuffer;
  const std::size_t block = std::min(count, link.rxBuffer.size());
  const std::size_t room = kDownloadBufferSize - std::min(buffer.size(), kDownloadBufferSize);
  const std::size_t kept = std::min(block, room);
  if (kept < block) link.downloadCut = true;
  buffer.insert(buffer.end(), link.rxBuffer.begin(),
                link.rxBuffer.begin() + static_cast<std::ptrdiff_t>(kept));
  link.dataArrived = true;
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
  finishDecodedStream(
      c, decodeStream(decoder, link.downloadBuffer, link.loggerType, link.modelCode, c.data()), successText);
}

void finishDecodedStream(LinkController& c, const StreamDecodeSummary& summary, const char* successText,
                         const char* incompleteText) {
  LinkState& link = c.link();
  LogDataSet& data = c.data();
  link.expectedReply = 0;
  link.workState = kWorkStateIdle;
  link.downloadBuffer.clear();
  for (int i = 0; i < summary.invalidTimeSegments; ++i)
    c.host().showMessage(kInvalidLogTime, MessageIcon::Warning);
  const bool cutOff = link.downloadCut || summary.incomplete || !link.connected;
  link.downloadIncomplete = cutOff || summary.capacityReached;
  if (data.sampleCount == 0) {
    // A whole stream without a single record (an empty package included) is an empty logger; a
    // stream cut off before its first record is not.
    setFinalText(c, cutOff ? kStreamEndedBeforeLogs : kNoLogsFinal);
    return;
  }
  computeStatistics(data, c.settings());
  if (!saveDownloadedLog({data, c.settings(), c.host(), link.progressText, link.traceEnabled})) {
    c.host().updateMessageDialog(link.progressText, true);
    return;
  }
  if (link.downloadCut) {
    setFinalText(c, kStreamCut);
  } else if (summary.incomplete && incompleteText != nullptr) {
    setFinalText(c, incompleteText);
  } else if (summary.incomplete || !link.connected) {
    setFinalText(c, kStreamEndedEarly);
  } else if (summary.capacityReached) {
    setFinalText(c, kDownloadTruncated);
  } else {
    setFinalText(c, successText);
  }
  c.host().redrawChart(ChartTitle::FileName);
}

}  // namespace ardeno
