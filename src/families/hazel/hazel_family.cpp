#include "families/hazel/hazel_family.h"

#include <span>

#include "families/common/local_clock.h"
#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/hazel/hazel_pane.h"
#include "families/hazel/hazel_records.h"
#include "families/hazel/hazel_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = hazel_text;

constexpr int kShortTimeoutMs = 1300;
constexpr int kWriteTimeoutMs = 3900;
constexpr int kChainedWrite = 2;  // syncPhase while type 2's write, interval and clock follow each other
constexpr std::uint8_t kIntervalReply = replyCodeOf(cmd::kReadRefreshInterval);
constexpr std::uint8_t kSetIntervalReply = replyCodeOf(cmd::kSetRefreshInterval);
constexpr std::uint8_t kClockReply = replyCodeOf(cmd::kSetClock);

std::span<const std::uint8_t> block(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

bool acknowledged(LinkController& c, std::size_t count) {
  return count == hazel::kAckLength && c.link().rxBuffer[kParameterOffset] == 1;
}

void endExchange(LinkController& c, bool succeeded) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
}

void stopAndHide(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

void report(LinkController& c, bool succeeded, const char* success, const char* failure) {
  endExchange(c, succeeded);
  c.host().showMessage(succeeded ? success : failure,
                       succeeded ? MessageIcon::Information : MessageIcon::Error);
}

bool onConfiguration(LinkController& c, std::size_t count) {
  stopAndHide(c);
  LinkState& link = c.link();
  link.expectedReply = 0;
  if (!hazel::parseConfiguration(block(c, count), c.config(), c.config().identity)) {
    report(c, false, "", text::kConfigError3);
    return false;
  }
  link.modelCode = c.config().identity.modelCode;
  endExchange(c, true);
  c.host().reloadPane(kHazelPaneId);
  return true;
}

void sendChainStep(LinkController& c, std::uint8_t awaited) {
  c.sendFrame();
  c.armReplyTimeout(kShortTimeoutMs, 2);
  c.link().expectedReply = awaited;
}

// ---- type 2 ----------------------------------------------------------------------------------

void onType2(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  const bool chained = link.syncPhase == kChainedWrite;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      // The sampling interval is kept apart from the record and read right after it.
      if (onConfiguration(c, count)) {
        hazel::buildReadIntervalRequest(link);
        sendChainStep(c, kIntervalReply);
      }
      break;
    case kIntervalReply:
      c.timers().stop(TimerId::Reply);
      link.expectedReply = 0;
      if (count == hazel::kIntervalReplyLength && link.rxBuffer[kParameterOffset] == 1) {
        c.config().samplingInterval = link.rxBuffer[16];
        c.host().reloadPane(kHazelPaneId);
      }
      break;
    case replyCodeOf(cmd::kWriteConfig):
      c.timers().stop(TimerId::Reply);
      if (!chained || !acknowledged(c, count)) {
        c.host().hideProgress();
        link.expectedReply = 0;
        report(c, false, "", text::kCommError);
        break;
      }
      link.progressText = text::kWriteAcknowledged;
      hazel::buildSetIntervalRequest(link, c.config().samplingInterval);
      sendChainStep(c, kSetIntervalReply);
      link.progressText = text::kBeginWrite;
      c.host().showProgress(text::kBeginWrite);
      break;
    case kSetIntervalReply:
      if (chained && acknowledged(c, count)) {
        link.progressText = text::kIntervalAcknowledged;
        c.host().showProgress(text::kIntervalAcknowledged);
        requestSetClock(c);
      } else {
        // A refused interval ends the chain; it is said rather than left to the time-out.
        stopAndHide(c);
        link.expectedReply = 0;
        report(c, false, "", text::kCommError);
      }
      break;
    case kClockReply:
      stopAndHide(c);
      link.expectedReply = 0;
      if (chained) {
        report(c, link.rxBuffer[kParameterOffset] == 1, text::kAllSynchronized, text::kCommError);
      } else {
        // A clock set on its own (ardeno-cli clock set) is not part of the chained write.
        report(c, link.rxBuffer[kParameterOffset] == 1, text::kClockSet, text::kCommError);
      }
      break;
    case replyCodeOf(cmd::kDelete):
      stopAndHide(c);
      link.expectedReply = 0;
      report(c, link.rxBuffer[kParameterOffset] == 1, text::kDeleted2, text::kCommError);
      break;
    default:
      break;
  }
}

// ---- type 3 ----------------------------------------------------------------------------------

void onType3(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  const bool ok = link.rxBuffer[kParameterOffset] == 1;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      stopAndHide(c);
      link.expectedReply = 0;
      if (!acknowledged(c, count)) {
        report(c, false, "", text::kWriteError3);
        break;
      }
      endExchange(c, true);
      if (c.host().askOkCancel(text::kWrittenAskDelete)) requestDeleteAll(c);
      break;
    case replyCodeOf(cmd::kDelete):
      stopAndHide(c);
      report(c, ok, text::kDeleted3, text::kDeleteError3);
      link.expectedReply = 0;
      break;
    case kClockReply:
      stopAndHide(c);
      report(c, ok, text::kClockSet, text::kClockError3);
      link.expectedReply = 0;
      break;
    default:
      break;
  }
}

void hazelDownload(LinkController& c) {
  startStreamDownload(c, text::kBeginDownload);
}

StreamDecoder hazelDecoder(LinkController& c) {
  return c.link().loggerType == 2 ? StreamDecoder::PackageA : StreamDecoder::SegmentB;
}

void hazelStreamEnded(LinkController& c) {
  finishStreamDownload(c, hazelDecoder(c), kSucceededAll);
}

bool hazelStreamWhole(LinkController& c) {
  return streamWhole(c, hazelDecoder(c));
}

}  // namespace

void hazelOnReply(LinkController& c, std::size_t count) {
  if (collectStreamBlock(c, count)) return;
  if (count < kPlainFrameLength || count > c.link().rxBuffer.size() || !checkReply(block(c, count))) return;
  if (c.link().loggerType == 2) {
    onType2(c, count);
  } else {
    onType3(c, count);
  }
}

void writeHazelConfiguration(LinkController& c, const CPropertiesPane_Hazel& pane) {
  if (!c.host().askOkCancel(text::kWriteQuestion)) return;
  if (const auto refusal = pane.validate(localNow())) {
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  LinkState& link = c.link();
  hazel::buildWriteRequest(link, c.config(), c.config().identity);
  c.sendFrame();
  link.syncPhase = kChainedWrite;
  link.outcome = ExchangeOutcome::Pending;
  c.armReplyTimeout(kWriteTimeoutMs, 2);
  link.progressText = text::kBeginWrite;
  c.host().showProgress(text::kBeginWrite);
  link.expectedReply = replyCodeOf(cmd::kWriteConfig);
}

std::unique_ptr<PaneModel> makeHazelPane(LinkController& c) {
  auto pane = std::make_unique<CPropertiesPane_Hazel>(c.config(), c.config().identity, c.settings(), c.link());
  CPropertiesPane_Hazel* self = pane.get();
  pane->setActions({[&c] { c.readConfiguration(); }, [&c, self] { writeHazelConfiguration(c, *self); },
                    [&c](std::string_view message) { c.host().showMessage(message, MessageIcon::Error); }});
  return pane;
}

void registerHazel(LinkController& c) {
  for (int type : {2, 3}) {
    FamilyHooks& row = c.family(type);
    row.onReply = &hazelOnReply;
    row.download = &hazelDownload;
    row.deleteLogs = &requestDeleteAll;
    row.finishDownload = &hazelStreamEnded;
    row.downloadWhole = &hazelStreamWhole;
    row.stallMs = kDownloadStallMs;
    row.setClock = &requestSetClock;
  }
}

}  // namespace ardeno
