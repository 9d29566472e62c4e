#include "families/common/raw_stream_download.h"

#include <string>

#include "families/common/log_saving.h"
#include "families/common/package_download.h"
#include "families/common/stream_download.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

void setFinalText(LinkController& c, const std::string& text) {
  c.link().progressText = text;
  c.host().updateMessageDialog(text, true);
}

void endDownload(LinkController& c) {
  c.link().workState = kWorkStateIdle;
  c.link().expectedReply = 0;
}

void sendStreamRequest(LinkController& c) {
  LinkState& link = c.link();
  const std::uint8_t parameter[] = {0x01};
  buildFrame(link, cmd::kRequestLogData, parameter);
  c.sendFrame();
  link.progressText = kRawStreaming;
  c.data().sampleCount = 0;
  link.expectedReply = kRawStreamMode;
  link.downloadBuffer.clear();
  link.downloadCut = false;
  link.receivedTotal = 0;
  link.dataArrived = false;
  c.armDownloadWatchdog(link.resendCount);
  c.host().updateMessageDialog(link.progressText, false);
}

// What the last request was when the timer ended a download that got no byte of stream.
bool streamRequested(const LinkState& link) {
  return link.txBuffer[kCommandOffset] == cmd::kRequestLogData;
}

}  // namespace

void startRawStreamDownload(LinkController& c, const char* waitText) {
  LinkState& link = c.link();
  // A request still waiting for its answer is given up: its time-out would re-send the transmit
  // buffer, which now holds the download request, and the logger would stream its memory twice.
  c.timers().stop(TimerId::Reply);
  buildCommandFrame(link, cmd::kStartDownload);
  c.sendFrame();
  link.expectedReply = kDownloadAnswer;
  link.packageCounter = 0;
  link.packageTotal = 0;
  link.downloadBuffer.clear();
  link.downloadCut = false;
  link.receivedTotal = 0;
  c.data().sampleCount = 0;
  c.armDownloadWatchdog(2);
  link.dataArrived = false;
  link.progressText = waitText;
  c.host().openMessageDialog(waitText, false);
}

void onDownloadAnswer(LinkController& c, std::size_t count) {
  c.timers().stop(TimerId::Download);
  LinkState& link = c.link();
  const std::uint8_t status = link.rxBuffer[kParameterOffset];
  if (count == 21 && status == 1) {
    sendStreamRequest(c);
    return;
  }
  link.expectedReply = 0;
  setFinalText(c, count == 21 && status == 0 ? kNoLogsFinal : kRawFailed);
}

bool collectRawStreamBlock(LinkController& c, std::size_t count) {
  return collectStreamBlock(c, count, kRawStreamMode);
}

void finishRawStreamDownload(LinkController& c, StreamRecordLayout layout) {
  LinkState& link = c.link();
  LogDataSet& data = c.data();
  if (link.receivedTotal == 0 && link.downloadBuffer.empty()) {
    // The logger never answered: the download request, or the stream it announced, did not come.
    endDownload(c);
    link.downloadIncomplete = true;
    setFinalText(c, streamRequested(link) ? kStreamNeverCame : kNoDownloadReply);
    return;
  }
  finishDecodedStream(c, summaryOf(decodeStreamRecords(link.downloadBuffer, layout, data)), kSuccess,
                      kStreamEndedInRecord);
}

bool rawStreamWhole(LinkController& c, StreamRecordLayout layout) {
  // The download answer (0x5A) comes before the stream and is not part of it.
  if (c.link().expectedReply != kRawStreamMode) return false;
  const StreamPackages packages = cutStreamPackages(c.link().downloadBuffer, layout.length);
  return streamWhole(c, packages.endArrived(), static_cast<long>(packages.records()));
}

}  // namespace ardeno
