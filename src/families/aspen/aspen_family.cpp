#include "families/aspen/aspen_family.h"

#include <span>

#include "families/aspen/aspen_pane.h"
#include "families/aspen/aspen_records.h"
#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/maple/maple_family.h"
#include "families/maple/maple_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = maple_text;

void onConfiguration(LinkController& c, std::size_t count) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
  LinkState& link = c.link();
  link.expectedReply = 0;
  if (!aspen::parseConfiguration(std::span<const std::uint8_t>(link.rxBuffer.data(), count), c.config(),
                                 c.config().identity)) {
    link.outcome = ExchangeOutcome::Failed;
    c.host().openMessageDialog(text::kConfigLengthError, true);
    return;
  }
  link.outcome = ExchangeOutcome::Succeeded;
  c.host().reloadPane(kAspenPaneId);
}

}  // namespace

void aspenOnReply(LinkController& c, std::size_t count) {
  if (collectStreamBlock(c, count)) return;
  const LinkState& link = c.link();
  if (count < kPlainFrameLength || !checkReply(std::span<const std::uint8_t>(link.rxBuffer.data(), count)))
    return;
  if (link.rxBuffer[kCommandOffset] == replyCodeOf(cmd::kReadConfig)) {
    onConfiguration(c, count);
  } else {
    onSharedAcknowledgement(c, count);
  }
}

void writeAspenConfiguration(LinkController& c) {
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(text::kSyncQuestion)) return;
  LinkState& link = c.link();
  aspen::buildWriteRequest(link, c.config(), c.config().identity);
  c.sendFrame();
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = text::kSynchronizing;
  c.host().showProgress(text::kSynchronizing);
  link.expectedReply = 0;
}

void aspenDownloadEnded(LinkController& c) {
  finishStreamDownload(c, StreamDecoder::PackageC, kStreamSuccess);
}

namespace {

bool aspenStreamWhole(LinkController& c) {
  return streamWhole(c, StreamDecoder::PackageC);
}

}  // namespace

void registerAspen(LinkController& c) {
  FamilyHooks& row = c.family(18);
  row.onReply = &aspenOnReply;
  row.download = &mapleDownload;
  row.deleteLogs = &requestDeleteAll;
  row.finishDownload = &aspenDownloadEnded;
  row.downloadWhole = &aspenStreamWhole;
  row.stallMs = kDownloadStallMs;
  row.setClock = &requestSetClock;
}

}  // namespace ardeno
