#include "families/larch/larch_family.h"

#include <span>

#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/larch/larch_pane.h"
#include "families/larch/larch_records.h"
#include "families/larch/larch_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = larch_text;

constexpr int kSegmentModel = 23;  // the model whose download is a segment stream

void stopAndHide(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

void report(LinkController& c, bool succeeded, const char* success, const char* failure) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  c.host().showMessage(succeeded ? success : failure,
                       succeeded ? MessageIcon::Information : MessageIcon::Error);
}

void onConfiguration(LinkController& c, std::size_t count) {
  stopAndHide(c);
  LinkState& link = c.link();
  link.expectedReply = 0;
  if (!larch::parseConfiguration(std::span(link.rxBuffer.data(), count), c.config(), c.config().identity)) {
    report(c, false, "", text::kConfigError);
    return;
  }
  link.modelCode = c.config().identity.modelCode;
  link.outcome = ExchangeOutcome::Succeeded;
  c.host().reloadPane(kLarchPaneId);
}

void larchDownload(LinkController& c) {
  startStreamDownload(c, text::kBeginDownload);
}

StreamDecoder larchDecoder(LinkController& c) {
  return c.link().modelCode == kSegmentModel ? StreamDecoder::SegmentA : StreamDecoder::PackageA;
}

void larchStreamEnded(LinkController& c) {
  finishStreamDownload(c, larchDecoder(c), kSucceededAll);
}

bool larchStreamWhole(LinkController& c) {
  return streamWhole(c, larchDecoder(c));
}

}  // namespace

void larchOnReply(LinkController& c, std::size_t count) {
  if (collectStreamBlock(c, count)) return;
  LinkState& link = c.link();
  if (count < kPlainFrameLength || count > link.rxBuffer.size() ||
      !checkReply(std::span<const std::uint8_t>(link.rxBuffer.data(), count)))
    return;
  const bool ok = link.rxBuffer[kParameterOffset] == 1;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      stopAndHide(c);
      link.expectedReply = 0;
      // A written configuration is followed by the clock, without a message of its own.
      if (count == larch::kAckLength && ok) {
        requestSetClock(c);
      } else {
        report(c, false, "", text::kWriteError);
      }
      break;
    case replyCodeOf(cmd::kDelete):
      stopAndHide(c);
      report(c, ok, text::kDeleted, text::kTimeError);
      link.expectedReply = 0;
      break;
    case replyCodeOf(cmd::kSetClock):
      stopAndHide(c);
      report(c, ok, text::kClockSet, text::kTimeError);
      link.expectedReply = 0;
      break;
    default:
      break;
  }
}

void writeLarchConfiguration(LinkController& c, const CPropertiesPane_Larch& pane) {
  if (!c.host().askOkCancel(text::kWriteQuestion)) return;
  if (const auto refusal = pane.validate()) {
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  LinkState& link = c.link();
  larch::buildWriteRequest(link, c.config(), c.config().identity);
  c.sendFrame();
  link.outcome = ExchangeOutcome::Pending;
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = text::kBeginWrite;
  c.host().showProgress(text::kBeginWrite);
  link.expectedReply = replyCodeOf(cmd::kWriteConfig);
}

std::unique_ptr<PaneModel> makeLarchPane(LinkController& c) {
  auto pane = std::make_unique<CPropertiesPane_Larch>(c.config(), c.config().identity, c.link());
  CPropertiesPane_Larch* self = pane.get();
  pane->setActions({[&c] { c.readConfiguration(); }, [&c, self] { writeLarchConfiguration(c, *self); }});
  return pane;
}

void registerLarch(LinkController& c) {
  FamilyHooks& row = c.family(4);
  row.onReply = &larchOnReply;
  row.download = &larchDownload;
  row.deleteLogs = &requestDeleteAll;
  row.finishDownload = &larchStreamEnded;
  row.downloadWhole = &larchStreamWhole;
  row.stallMs = kDownloadStallMs;
  row.setClock = &requestSetClock;
}

}  // namespace ardeno
