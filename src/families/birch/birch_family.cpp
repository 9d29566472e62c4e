#include "families/birch/birch_family.h"

#include <span>

#include "families/alder/alder_family.h"
#include "families/birch/birch_pane.h"
#include "families/birch/birch_records.h"
#include "families/birch/birch_texts.h"
#include "families/common/local_clock.h"
#include "families/common/package_decoder.h"
#include "families/common/package_download.h"
#include "families/common/raw_stream_download.h"
#include "families/common/realtime_reading.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = birch_text;

constexpr std::size_t kShortestReply = 20;
constexpr int kDeleteTimeoutMs = 2600;
constexpr int kPackagePauseToleranceMs = 10000;

std::span<const std::uint8_t> block(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

void stopAndHide(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

void finish(LinkController& c, bool succeeded, const char* message) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  c.host().openMessageDialog(message, true);
}

void onConfiguration(LinkController& c, std::size_t count) {
  stopAndHide(c);
  c.link().expectedReply = 0;
  if (!birch::parseConfiguration(block(c, count), c.link(), c.config())) {
    finish(c, false, text::kConfigError);
    return;
  }
  c.link().outcome = ExchangeOutcome::Succeeded;
  c.host().reloadPane(kBirchPaneId);
}

void onWriteAcknowledged(LinkController& c, std::size_t count) {
  stopAndHide(c);
  c.link().expectedReply = 0;
  if (count != birch::kAckLength || c.link().rxBuffer[kParameterOffset] != 1) {
    finish(c, false, text::kWriteFailed);
    return;
  }
  finish(c, true, text::kWriteSucceeded);
  if (c.settings().showDeleteAfterSync != 0) c.offerDeleteAfterWrite();
}

void onPackage(LinkController& c, std::span<const std::uint8_t> package) {
  if (!endsEmptyDownload(c, package)) onWidePackage(c, package);
}

void onDeleteAcknowledged(LinkController& c) {
  // The reply timer stops for every model code: left running, it would send the delete again
  // after the logger had confirmed it, and end with a failure message.
  stopAndHide(c);
  c.link().expectedReply = 0;
  const bool deleted = c.link().rxBuffer[kParameterOffset] == 1;
  finish(c, deleted, deleted ? text::kDeleted : text::kDeleteFailed);
}

void onRealtimeReading(LinkController& c, std::size_t count) {
  SampleRow row{};
  if (birch::decodeRealtime(block(c, count), c.link().modelCode, row)) appendRealtimeReading(c, row);
}

void birchDownload(LinkController& c) {
  if (birch::streamsItsMemory(c.link().modelCode)) {
    startRawStreamDownload(c, text::kBeginDownload);
    return;
  }
  alderDownloadType12(c);
}

// The answer to the download request of a streaming model. The delete waits for the same code,
// so only a running download takes it.
void onDownloadAnswerOfStream(LinkController& c, std::size_t count) {
  if (birch::streamsItsMemory(c.link().modelCode) && c.timers().isRunning(TimerId::Download))
    onDownloadAnswer(c, count);
}

void birchDelete(LinkController& c) {
  if (!c.host().askYesNo(text::kDeleteQuestion, "Delete")) return;
  LinkState& link = c.link();
  buildCommandFrame(link, cmd::kDeleteAll);
  c.sendFrame();
  link.expectedReply = replyCodeOf(cmd::kDelete);
  c.armReplyTimeout(kDeleteTimeoutMs, 2);
}

}  // namespace

void birchOnReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  if (count > link.rxBuffer.size()) return;
  // The raw-stream mode shares its value with the reply code of the manual-log delete; only a
  // running download collects a stream.
  if (c.timers().isRunning(TimerId::Download) && collectRawStreamBlock(c, count)) return;
  if (link.expectedReply == replyCodeOf(cmd::kDownload)) {
    takePackages(c, count, static_cast<std::size_t>(wideRecordFormat(link.modelCode).length), &onPackage);
    return;
  }
  if (link.expectedReply == replyCodeOf(cmd::kDownloadManual)) {
    alderOnManualBlock(c, count);
    return;
  }
  if (count < kShortestReply || !checkReply(block(c, count))) return;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      onWriteAcknowledged(c, count);
      break;
    case kDownloadAnswer:
      onDownloadAnswerOfStream(c, count);
      break;
    case replyCodeOf(cmd::kRealtime):
      onRealtimeReading(c, count);
      break;
    case replyCodeOf(cmd::kDeleteAll):
      onDeleteAcknowledged(c);
      break;
    case replyCodeOf(cmd::kDeleteManual):
      alderOnManualDeleteAcknowledged(c, count);
      break;
    default:
      break;
  }
}

void writeBirchConfiguration(LinkController& c, const CPropertiesPane_Birch& pane) {
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(text::kWriteQuestion)) return;
  if (const auto refusal = pane.validate()) {
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  LinkState& link = c.link();
  birch::buildWriteRequest(link, c.config(), localNow());
  c.sendFrame();
  link.outcome = ExchangeOutcome::Pending;
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = text::kSynchronizing;
  c.host().showProgress(text::kSynchronizing);
  link.expectedReply = 0;
}

std::unique_ptr<PaneModel> makeBirchPane(LinkController& c) {
  auto pane = std::make_unique<CPropertiesPane_Birch>(c.config(), c.settings(), c.link());
  CPropertiesPane_Birch* self = pane.get();
  pane->setActions({[&c] { c.readConfiguration(); }, [&c, self] { writeBirchConfiguration(c, *self); }});
  return pane;
}

void registerBirch(LinkController& c) {
  FamilyHooks& row = c.family(19);
  row.onReply = &birchOnReply;
  row.download = &birchDownload;
  row.deleteLogs = &birchDelete;
  // Its manual logs are fetched and deleted with the requests of type 1, and answered alike.
  row.downloadManual = &alderDownloadManual;
  row.deleteManual = &alderDeleteManual;
  // The end of a package download; the stream of models 70, 71 and 72 is ended by the link with the
  // stream-record decoder that type 7 uses.
  row.finishDownload = &alderDownloadEnded;
  // A logger may pause for seconds between packages while it reads its memory.
  row.stallMs = kPackagePauseToleranceMs;
}

}  // namespace ardeno
