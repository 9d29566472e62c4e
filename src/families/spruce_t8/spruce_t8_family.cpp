#include "families/spruce_t8/spruce_t8_family.h"

#include <span>

#include "families/alder/alder_family.h"
#include "families/common/local_clock.h"
#include "families/common/package_download.h"
#include "families/common/realtime_reading.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "families/spruce_t8/spruce_t8_records.h"
#include "families/spruce_t8/spruce_t8_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = spruce_t8_text;

constexpr std::size_t kRecordLength = 20;  // stamp and eight 16-bit tenths
constexpr int kPackagePauseToleranceMs = 10000;

std::span<const std::uint8_t> block(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

void stopReplyTimer(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

void finish(LinkController& c, bool succeeded, const char* message) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  c.host().openMessageDialog(message, true);
}

void onConfiguration(LinkController& c, std::size_t count) {
  stopReplyTimer(c);
  c.link().expectedReply = 0;
  if (!spruce_t8::parseConfiguration(block(c, count), c.link(), c.config())) {
    finish(c, false, text::kFailed);
    return;
  }
  c.link().outcome = ExchangeOutcome::Succeeded;
  c.host().reloadPane(kSpruceT8PaneId);
}

void onWriteAcknowledged(LinkController& c, std::size_t count) {
  stopReplyTimer(c);
  c.link().expectedReply = 0;
  if (count != spruce_t8::kAckLength || c.link().rxBuffer[kParameterOffset] != 1) {
    finish(c, false, text::kWriteFailed);
    return;
  }
  finish(c, true, text::kWriteSucceeded);
  if (c.settings().showDeleteAfterSync != 0) c.offerDeleteAfterWrite();
}

void onPackage(LinkController& c, std::span<const std::uint8_t> package) {
  if (!endsEmptyDownload(c, package)) onNumberedPackage(c, package);
}

void onRealtimeReading(LinkController& c, std::size_t count) {
  SampleRow row{};
  if (spruce_t8::decodeRealtime(block(c, count), c.config().identity.channelCount, row))
    appendRealtimeReading(c, row);
}

void onDeleteAcknowledged(LinkController& c) {
  stopReplyTimer(c);
  c.link().expectedReply = 0;
  const bool deleted = c.link().rxBuffer[kParameterOffset] == 1;
  finish(c, deleted, deleted ? text::kDeleted : text::kFailed);
}

}  // namespace

void spruceT8OnReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  if (count > link.rxBuffer.size()) return;
  if (link.expectedReply == replyCodeOf(cmd::kDownload)) {
    takePackages(c, count, kRecordLength, &onPackage);
    return;
  }
  if (count < kPlainFrameLength || !checkReply(block(c, count))) return;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      onWriteAcknowledged(c, count);
      break;
    case replyCodeOf(cmd::kRealtime):
      onRealtimeReading(c, count);
      break;
    case replyCodeOf(cmd::kDeleteAll):
      onDeleteAcknowledged(c);
      break;
    default:
      break;
  }
}

void writeSpruceT8Configuration(LinkController& c, const CPropertiesPane_SpruceT8& pane) {
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(text::kSyncQuestion)) return;
  if (const auto refusal = pane.validate()) {
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  LinkState& link = c.link();
  spruce_t8::buildWriteRequest(link, c.config(), localNow());
  c.sendFrame();
  link.outcome = ExchangeOutcome::Pending;
  link.expectedReply = replyCodeOf(cmd::kWriteConfig);
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = text::kSynchronizing;
  c.host().showProgress(text::kSynchronizing);
}

std::unique_ptr<PaneModel> makeSpruceT8Pane(LinkController& c) {
  auto pane = std::make_unique<CPropertiesPane_SpruceT8>(c.config(), c.settings(), c.link());
  CPropertiesPane_SpruceT8* self = pane.get();
  pane->setActions({[&c] { c.readConfiguration(); }, [&c, self] { writeSpruceT8Configuration(c, *self); }});
  return pane;
}

void registerSpruceT8(LinkController& c) {
  FamilyHooks& row = c.family(17);
  row.onReply = &spruceT8OnReply;
  row.download = &alderDownloadType12;
  row.deleteLogs = &alderDeleteType12;
  row.finishDownload = &alderDownloadEnded;
  // A logger may pause for seconds between packages while it reads its memory.
  row.stallMs = kPackagePauseToleranceMs;
}

}  // namespace ardeno
