// How received blocks and timer expiries reach the identification, the service replies and the
// families' handlers, and how a download ends.

#include "link/link_controller.h"

#include <algorithm>

#include "link/controller_support.h"
#include "link/frame_codec.h"
#include "link/link_texts.h"
#include "link/service/service_replies.h"

namespace ardeno {

namespace {

constexpr std::size_t kMinReplyBlock = 10;
// Models of other types whose download ends in the stream decoder of type 7.
constexpr int kStreamModels[] = {57, 70, 71, 72, 77, 129};
constexpr int kType19StreamModels[] = {70, 71, 72};

}  // namespace

// ---- Blocks --------------------------------------------------------------------------------------

void LinkController::onBlock(std::span<const std::uint8_t> block) {
  const std::size_t count = std::min(block.size(), link_.rxBuffer.size());
  std::copy_n(block.begin(), count, link_.rxBuffer.begin());
  link_.rxCount = count;
  onReceive(count);
}

void LinkController::onPortError() {
  // Before identification a failing port is a missing reply: the connect time-out moves on.
  if (link_.connected) {
    onPortLost();
  } else {
    transport_.requestStop();
  }
}

void LinkController::stopPendingRequest() {
  timers_.stop(TimerId::Reply);
  timers_.stop(TimerId::Download);
  link_.expectedReply = 0;
  host_.hideProgress();
}

void LinkController::onPortLost() {
  const bool downloading = timers_.isRunning(TimerId::Download);
  transport_.requestStop();
  link_.connected = false;
  // The pending request can no longer be answered; left armed, its time-out would start a
  // connect search on a port that is gone and follow the unplugged message with a second one.
  stopPendingRequest();
  // A download still ends and releases the message dialog. What arrived is handled as if the
  // logger had stopped sending; when nothing did, there is nothing to decode, and a logger that
  // was pulled out is not an empty logger.
  if (downloading && link_.receivedTotal == 0) {
    link_.downloadIncomplete = true;
    link_.progressText = text::kDownloadLinkLost;
    host_.updateMessageDialog(link_.progressText, true);
  } else if (downloading) {
    finishDownloadByType();
  }
  if (link_.realtimeActive && realtime_.stop != nullptr) realtime_.stop(*this);
  host_.showMessage(text::kCableUnplugged, MessageIcon::Error);
}

bool LinkController::downloadRuns() const {
  return timers_.isRunning(TimerId::Download) || link_.expectedReply == replyCodeOf(cmd::kDownload);
}

void LinkController::onReceive(std::size_t count) {
  if (link_.traceEnabled)
    host_.traceFrame(std::span<const std::uint8_t>(link_.rxBuffer.data(), count), false);
  // Replies sent back to back (a late or repeated answer and the awaited one, or two answers
  // without a pause) arrive as one block. Outside a download, whose handlers frame their own
  // bytes, each whole frame is handled on its own; the same frame twice is one answer sent twice.
  if (!downloadRuns() && count <= link_.rxBuffer.size()) {
    const std::vector<std::uint8_t> block(link_.rxBuffer.begin(),
                                          link_.rxBuffer.begin() + static_cast<std::ptrdiff_t>(count));
    if (link_.realtimeActive) link_.realtimeAnswerArrived = true;
    auto frames = framesOfBlock(block);
    // While sampling in realtime only short answers come; noise around them is dropped as a
    // download drops stray bytes between its packages.
    if (link_.realtimeActive && frames.size() == 1) {
      auto checked = checkedFramesIn(block);
      if (!checked.empty()) frames = std::move(checked);
    }
    if (frames.size() > 1 || frames.front().size() != count) {
      handleFrames(frames);
      return;
    }
  }
  handleBlock(count);
}

void LinkController::handleFrames(const std::vector<std::span<const std::uint8_t>>& frames) {
  std::span<const std::uint8_t> previous;
  for (const std::span<const std::uint8_t> frame : frames) {
    if (std::equal(frame.begin(), frame.end(), previous.begin(), previous.end())) continue;
    previous = frame;
    std::copy(frame.begin(), frame.end(), link_.rxBuffer.begin());
    link_.rxCount = frame.size();
    handleBlock(frame.size());
  }
}

void LinkController::handleBlock(std::size_t count) {
  if (!link_.connected) {
    identify(count);
    return;
  }
  // Port errors arrive through onPortError(), so every block here is data, whatever its length.
  // A short block is ignored unless a download runs, where it may be the end of a longer reply.
  if (count < kMinReplyBlock && !downloadRuns()) return;
  // The replies to the service dialogs' requests are alike for every family that has them.
  const std::uint8_t code = link_.rxBuffer[kCommandOffset];
  if (link_.expectedReply == code && routesToServiceReply(link_.loggerType, code) &&
      onServiceReply(*this, count))
    return;
  switch (link_.loggerType) {
    case 8:
    case 10:
    case 13:
      return;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 16:
    case 17:
    case 18:
    case 19:
    case 21: {
      const FamilyHooks* hooks = hooksOrNull(link_.loggerType);
      if (hooks->onReply != nullptr) hooks->onReply(*this, count);
      return;
    }
    default:
      host_.showMessage(text::kUnknownLoggerType, MessageIcon::Error);
      return;
  }
}

// ---- Timers ------------------------------------------------------------------------------------

void LinkController::armReplyTimeout(int periodMs, int resendCount, const char* unanswered) {
  link_.resendCount = resendCount;
  unansweredText_ = unanswered;
  timers_.start(TimerId::Reply, periodMs);
}

void LinkController::armDownloadWatchdog(int resendCount, int periodMs) {
  link_.resendCount = resendCount;
  link_.silentMs = 0;
  watchdogPeriodMs_ = periodMs;
  timers_.start(TimerId::Download, periodMs);
}

void LinkController::onTimer(TimerId id) {
  switch (id) {
    case TimerId::Download:
      onDownloadWatchdog();
      break;
    case TimerId::Reply:
      onReplyTimeout();
      break;
    case TimerId::Realtime:
      if (realtime_.tick != nullptr) realtime_.tick(*this);
      break;
  }
}

void LinkController::onDownloadWatchdog() {
  if (link_.dataArrived) {
    link_.dataArrived = false;
    link_.silentMs = 0;
    return;
  }
  if (link_.receivedTotal < 1 && link_.resendCount != 0) {
    if (link_.resendCount > 0) --link_.resendCount;
    sendFrame();
    return;
  }
  link_.silentMs += watchdogPeriodMs_;
  const FamilyHooks* hooks = hooksOrNull(downloadEndRow());
  if (link_.receivedTotal > 0 && hooks != nullptr && link_.silentMs < hooks->stallMs) {
    // A logger may pause between packages for longer than one period; only a log that is whole
    // ends at the first silence.
    const bool whole = hooks->downloadWhole != nullptr && hooks->downloadWhole(*this);
    if (!whole) return;
  }
  endDownload();
}

void LinkController::endDownload() {
  timers_.stop(TimerId::Download);
  link_.expectedReply = 0;
  finishDownloadByType();
}

int LinkController::downloadEndRow() const {
  const int type = link_.loggerType;
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 12:
    case 16:
    case 17:
    case 21:
      return type;
    case 19:
      // The streaming models end like type 7; the others send packages, also models 57 and 129
      // when no package arrived whole: the bytes of a package cut short are package records, which
      // model 129's stream records do not match, and a download that got nothing ends alike.
      if (isOneOf(link_.modelCode, kType19StreamModels)) return 7;
      return type;
    default:
      return type == 7 || isOneOf(link_.modelCode, kStreamModels) ? 7 : type;
  }
}

void LinkController::finishDownloadByType() {
  const int total = link_.receivedTotal;
  auto finishWith = [this](int row) {
    host_.updateMessageDialog(link_.progressText, true);
    const FamilyHooks* hooks = hooksOrNull(row);
    if (hooks != nullptr && hooks->finishDownload != nullptr) hooks->finishDownload(*this);
  };
  auto noLogs = [this] {
    link_.progressText = text::kNoLogsFound;
    host_.updateMessageDialog(link_.progressText, true);
  };
  auto received = [this, total] { link_.progressText = printfText(text::kReceivedTotal, total); };

  const int type = link_.loggerType;
  switch (type) {
    case 2:
    case 4:
      if (total <= 21) return noLogs();
      received();
      return finishWith(type);
    case 3:
      if (total < 1) return noLogs();
      received();
      return finishWith(type);
    case 16:
      if (total == 19) return noLogs();
      received();
      return finishWith(type);
    case 21:
      if (total > 21) return finishWith(type);
      return noLogs();
    case 1:
    case 9:
    case 12:
    case 17:
      // Package downloads end themselves after the last package; the family reports a logger
      // that never answered or fell silent part way.
      return finishWith(type);
    default:
      break;
  }
  if (type == 19) return finishWith(downloadEndRow());
  if (type == 7 || isOneOf(link_.modelCode, kStreamModels)) return finishWith(7);
  if (type == 5 || type == 6 || type == 18) return finishWith(type);
}

}  // namespace ardeno
