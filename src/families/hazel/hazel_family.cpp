/*
 * Runs the link exchanges of logger types 2 and 3. Both types share one family row and are split
 * by logger type when a checked reply arrives. Blocks of a running download are taken before any
 * command reply is looked at. On type 2, a configuration read is followed by a read of the
 * sampling interval, and a write from the pane becomes a chain of write, interval and clock, with
 * each step sent only after the previous one is acknowledged. Type 3 answers each command on its
 * own and offers to delete the logs after a write.
 */
#include "families/hazel/hazel_family.h"

#include "families/common/local_clock.h"
#include "families/common/reply_steps.h"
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

// Time-out of each follow-up step of the type 2 chain; the configuration write itself waits
// kWriteTimeoutMs.
constexpr int kShortTimeoutMs = 1300;
constexpr int kWriteTimeoutMs = 3900;
constexpr int kChainedWrite = 2;  // syncPhase while type 2's write, interval and clock follow each other
// Reply codes of the follow-up steps, which let onType2 tell a chained reply from the reply to a
// first command.
constexpr std::uint8_t kIntervalReply = replyCodeOf(cmd::kReadRefreshInterval);
constexpr std::uint8_t kSetIntervalReply = replyCodeOf(cmd::kSetRefreshInterval);
constexpr std::uint8_t kClockReply = replyCodeOf(cmd::kSetClock);

constexpr ConfigurationWrite kWrite{.question = text::kWriteQuestion,
                                    .progress = text::kBeginWrite,
                                    .awaited = replyCodeOf(cmd::kWriteConfig),
                                    .timeoutMs = kWriteTimeoutMs,
                                    .needsLogger = false};

// Parses the received block into the data set and copies its model code to the link; onType2 goes
// on to the interval read only when this returns true, and takeConfiguration receives
// kConfigError3 together with the parse.
bool onConfiguration(LinkController& c, std::size_t count) {
  const auto parse = [&c, count] {
    if (!hazel::parseConfiguration(receivedBlock(c, count), c.config(), c.config().identity)) return false;
    c.link().modelCode = c.config().identity.modelCode;
    return true;
  };
  return takeConfiguration(c, parse, kHazelPaneId, text::kConfigError3, MessagePlace::Box);
}

void endInBox(LinkController& c, bool succeeded, ResultTexts texts) {
  endWithResult(c, succeeded, texts, MessagePlace::Box);
}

// Sends the frame the preceding build call put into the link, arms the short reply time-out and
// records which reply code the next reply must carry.
void sendChainStep(LinkController& c, std::uint8_t awaited) {
  c.sendFrame();
  c.armReplyTimeout(kShortTimeoutMs, 2);
  c.link().expectedReply = awaited;
}

// ---- type 2 ----------------------------------------------------------------------------------

void onType2(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  // Only writeHazelConfiguration sets this phase, so a write or interval acknowledgement arriving
  // outside it ends the exchange with the communication error.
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
      // The interval sits at byte 16 of a 25-byte reply; a reply of another length or a bad status
      // leaves the configuration as read and the pane not reloaded.
      if (count == hazel::kIntervalReplyLength && statusOk(c)) {
        c.config().samplingInterval = link.rxBuffer[16];
        c.host().reloadPane(kHazelPaneId);
      }
      break;
    case replyCodeOf(cmd::kWriteConfig):
      // A failed acknowledgement ends the chain here, before any interval is sent.
      if (!chained || !acknowledged(c, count, hazel::kAckLength)) {
        endInBox(c, false, {"", text::kCommError});
        break;
      }
      c.timers().stop(TimerId::Reply);
      link.progressText = text::kWriteAcknowledged;
      hazel::buildSetIntervalRequest(link, c.config().samplingInterval);
      sendChainStep(c, kSetIntervalReply);
      link.progressText = text::kBeginWrite;
      c.host().showProgress(text::kBeginWrite);
      break;
    case kSetIntervalReply:
      if (chained && acknowledged(c, count, hazel::kAckLength)) {
        link.progressText = text::kIntervalAcknowledged;
        c.host().showProgress(text::kIntervalAcknowledged);
        // The clock is the last step; its reply ends the chain in the kClockReply case below.
        requestSetClock(c);
      } else {
        // A refused interval ends the chain; it is said rather than left to the time-out.
        endInBox(c, false, {"", text::kCommError});
      }
      break;
    case kClockReply:
      // A clock set on its own (ardeno-cli clock set) is not part of the chained write.
      endInBox(c, statusOk(c), {chained ? text::kAllSynchronized : text::kClockSet, text::kCommError});
      break;
    // A delete ends with plain success or the communication error.
    case replyCodeOf(cmd::kDelete):
      endInBox(c, statusOk(c), {text::kDeleted2, text::kCommError});
      break;
    default:
      break;
  }
}

// ---- type 3 ----------------------------------------------------------------------------------

void onType3(LinkController& c, std::size_t count) {
  switch (c.link().rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      // Type 3 has no interval step, so the result of onConfiguration is not needed.
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      if (!acknowledged(c, count, hazel::kAckLength)) {
        endInBox(c, false, {"", text::kWriteError3});
        break;
      }
      // The write is ended as a success before the question, so declining leaves it finished;
      // accepting starts a delete whose reply comes to the kDelete case below.
      endRequest(c);
      setOutcome(c, true);
      if (c.host().askOkCancel(text::kWrittenAskDelete)) requestDeleteAll(c);
      break;
    case replyCodeOf(cmd::kDelete):
      endInBox(c, statusOk(c), {text::kDeleted3, text::kDeleteError3});
      break;
    case kClockReply:
      endInBox(c, statusOk(c), {text::kClockSet, text::kClockError3});
      break;
    default:
      break;
  }
}

void hazelDownload(LinkController& c) {
  startStreamDownload(c, text::kBeginDownload);
}

StreamDecoder hazelDecoder(LinkController& c) {
  // Type 2 downloads as a package stream and type 3 as a segment stream; the end of a stream and
  // its completeness check use the same choice.
  return c.link().loggerType == 2 ? StreamDecoder::PackageA : StreamDecoder::SegmentB;
}

void hazelStreamEnded(LinkController& c) {
  finishStreamDownload(c, hazelDecoder(c), kSucceededAll);
}

bool hazelStreamWhole(LinkController& c) {
  return streamWhole(c, hazelDecoder(c));
}

void hazelOnReply(LinkController& c, std::size_t count) {
  // A block of a running download is consumed here and never reaches the command switches.
  if (collectStreamBlock(c, count)) return;
  if (!isCheckedReply(c, count)) return;
  if (c.link().loggerType == 2) {
    onType2(c, count);
  } else {
    onType3(c, count);
  }
}

}  // namespace

void writeHazelConfiguration(LinkController& c, const CPropertiesPane_Hazel& pane) {
  // The checks receive the current local time, so a start time already past fails; the frame is
  // built only after the user confirms and every check passes.
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(localNow()); })) return;
  LinkState& link = c.link();
  hazel::buildWriteRequest(link, c.config(), c.config().identity);
  // Marks the chain for type 2; onType3 never reads syncPhase.
  link.syncPhase = kChainedWrite;
  sendWrite(c, kWrite);
}

std::unique_ptr<PaneModel> makeHazelPane(LinkController& c) {
  auto pane =
      std::make_unique<CPropertiesPane_Hazel>(c.config(), c.config().identity, c.settings(), c.link());
  return wireSetupPane(c, std::move(pane), &writeHazelConfiguration, errorBoxAction(c));
}

void registerHazel(LinkController& c) {
  // Both types get the same handlers; hazelOnReply and hazelDecoder tell them apart by loggerType.
  for (int type : {2, 3})
    c.family(type) = streamFamily(&hazelOnReply, &hazelDownload, &hazelStreamEnded, &hazelStreamWhole);
}

}  // namespace ardeno
