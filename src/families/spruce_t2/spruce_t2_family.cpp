#include "families/spruce_t2/spruce_t2_family.h"

#include <span>

#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/spruce_t2/spruce_t2_pane.h"
#include "families/spruce_t2/spruce_t2_records.h"
#include "families/spruce_t2/spruce_t2_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = spruce_t2_text;

constexpr std::size_t kShortestReply = 20;
constexpr int kWriteTimeoutMs = 3900;

std::span<const std::uint8_t> block(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

void stopAndHide(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

void report(LinkController& c, bool succeeded, const char* success) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  c.host().showMessage(succeeded ? success : text::kCommError,
                       succeeded ? MessageIcon::Information : MessageIcon::Error);
}

void spruceT2Download(LinkController& c) {
  startStreamDownload(c, text::kBeginDownload);
}

void spruceT2StreamEnded(LinkController& c) {
  LinkState& link = c.link();
  StreamDecodeSummary summary;
  if (link.downloadBuffer.size() >= 6) {
    const spruce_t2::StreamResult r = spruce_t2::decodeStream(link.downloadBuffer, c.data());
    summary.capacityReached = r.capacityReached;
    // A frame head without a record is what an empty logger sends.
    summary.endMissing = !r.whole && !r.damaged && r.records > 0;
    summary.damagedPackages = r.damaged ? 1 : 0;
    summary.impossibleStamps = r.impossibleStamps;
    summary.records = static_cast<long>(r.records);
  } else {
    c.data().sampleCount = 0;
  }
  finishDecodedStream(c, summary, kSucceededAll);
}

bool spruceT2StreamWhole(LinkController& c) {
  const std::span<const std::uint8_t> stream = c.link().downloadBuffer;
  if (stream.size() == spruce_t2::kEmptyStreamLength) return true;
  const std::size_t frame = spruce_t2::wholeFrameLength(stream);
  return streamWhole(c, frame > 0, frame > 0 ? static_cast<long>(spruce_t2::recordsOfFrame(frame)) : 0);
}

}  // namespace

void spruceT2OnReply(LinkController& c, std::size_t count) {
  if (collectStreamBlock(c, count)) return;
  if (count < kShortestReply || count > c.link().rxBuffer.size() || !checkReply(block(c, count))) return;
  LinkState& link = c.link();
  const bool ok = link.rxBuffer[kParameterOffset] == 1;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      stopAndHide(c);
      link.expectedReply = 0;
      spruce_t2::parseConfiguration(block(c, count), link, c.config());
      link.outcome = ExchangeOutcome::Succeeded;
      c.host().reloadPane(kSpruceT2PaneId);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      stopAndHide(c);
      link.expectedReply = 0;
      report(c, count == spruce_t2::kAckLength && ok, text::kWritten);
      break;
    case replyCodeOf(cmd::kDelete):
      stopAndHide(c);
      link.expectedReply = 0;
      report(c, ok, text::kDeleted);
      break;
    case replyCodeOf(cmd::kSetClock):
      stopAndHide(c);
      link.expectedReply = 0;
      report(c, ok, text::kClockSet);
      break;
    default:
      break;
  }
}

void writeSpruceT2Configuration(LinkController& c, const CPropertiesPane_SpruceT2& pane) {
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(text::kWriteQuestion)) return;
  if (const auto refusal = pane.validate()) {
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  LinkState& link = c.link();
  spruce_t2::buildWriteRequest(link, c.config());
  c.sendFrame();
  link.outcome = ExchangeOutcome::Pending;
  c.armReplyTimeout(kWriteTimeoutMs, 2);
  link.progressText = text::kBeginWrite;
  c.host().showProgress(text::kBeginWrite);
  link.expectedReply = replyCodeOf(cmd::kWriteConfig);
}

std::unique_ptr<PaneModel> makeSpruceT2Pane(LinkController& c) {
  auto pane = std::make_unique<CPropertiesPane_SpruceT2>(c.config(), c.settings(), c.link());
  CPropertiesPane_SpruceT2* self = pane.get();
  pane->setActions({[&c] { c.readConfiguration(); }, [&c, self] { writeSpruceT2Configuration(c, *self); },
                    [&c] { requestSetClock(c); },
                    [&c](std::string_view message) { c.host().showMessage(message, MessageIcon::Error); }});
  return pane;
}

void registerSpruceT2(LinkController& c) {
  FamilyHooks& row = c.family(16);
  row.onReply = &spruceT2OnReply;
  row.download = &spruceT2Download;
  row.deleteLogs = &requestDeleteAll;
  row.finishDownload = &spruceT2StreamEnded;
  row.downloadWhole = &spruceT2StreamWhole;
  row.stallMs = kDownloadStallMs;
  row.setClock = &requestSetClock;
}

}  // namespace ardeno
