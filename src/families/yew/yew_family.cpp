/*
 * Wires logger family 7 into the link controller: registerYew fills its row with the reply
 * dispatcher, raw-stream download, delete, clock and work-state hooks. yewOnReply lets a running
 * download take raw blocks first, drops unchecked replies, then dispatches on the reply code. A
 * work state is requested by sendYewWorkState and applied only when acknowledged; the first
 * acknowledgement after connecting also opens the pane and reads the configuration, whose record
 * sets the model code and the device address later requests use. The pane's Write button and the
 * clock both end in sendConfiguration.
 */
#include "families/yew/yew_family.h"

#include <algorithm>

#include "families/common/local_clock.h"
#include "families/common/raw_stream_download.h"
#include "families/common/realtime_reading.h"
#include "families/common/reply_steps.h"
#include "families/yew/yew_pane.h"
#include "families/yew/yew_records.h"
#include "families/yew/yew_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = yew_text;

// Slot of the host's status text that showYewWorkState sets.
constexpr int kStatusPaneWorkState = 4;
constexpr std::uint8_t kConfigurationReply = replyCodeOf(cmd::kReadConfig);
constexpr std::uint8_t kWriteReply = replyCodeOf(cmd::kWriteConfig);
constexpr std::uint8_t kStateReply = replyCodeOf(cmd::kSetMode);
constexpr std::uint8_t kRealtimeReply = replyCodeOf(cmd::kRealtime);
constexpr std::uint8_t kDeleteReply = replyCodeOf(cmd::kDeleteAll);

// The Write button's configuration; the exchange keeps the outcome it had until the acknowledgement.
constexpr ConfigurationWrite kWrite{.question = text::kSyncQuestion,
                                    .progress = text::kSynchronizing,
                                    .marksPending = false,
                                    .refusalFails = true};

void endInBox(LinkController& c, bool succeeded, ResultTexts texts) {
  endWithResult(c, succeeded, texts, MessagePlace::Box);
}

void onStateAcknowledged(LinkController& c, std::size_t count) {
  // A logger that refuses the state (status other than 1) stays as it was.
  if (!acknowledged(c, count, yew::kAckLength)) {
    endInBox(c, false, {"", text::kStateFailed});
    return;
  }
  endRequest(c);
  LinkState& link = c.link();
  // The state becomes current only on acknowledgement, taken from what sendYewWorkState recorded.
  link.workState = link.requestedWorkState;
  setOutcome(c, true);
  showYewWorkState(c, link.workState);
  if (link.freshConnection) {
    // Cleared before reading so later state acknowledgements neither reopen the pane nor reread.
    link.freshConnection = false;
    c.host().showPane(kYewPane);
    c.readConfiguration();
  }
}

void sendConfiguration(LinkController& c) {
  const LoggerConfig& config = c.config();
  const int model = config.identity.modelCode;
  // The variant comes from the model code and the identity's channel count; the clock is the local
  // time at sending.
  yew::buildWriteRequest(c.link(), config, yew::writeVariant(model, config.identity.channelCount),
                         yew::hasWideName(model), localNow());
  sendWrite(c, kWrite);
}

void yewDownload(LinkController& c) {
  startRawStreamDownload(c);
}

void yewDownloadEnded(LinkController& c) {
  finishRawStreamDownload(c, streamRecordLayout(c.link().modelCode, c.data()));
}

bool yewStreamWhole(LinkController& c) {
  return rawStreamWhole(c, streamRecordLayout(c.link().modelCode, c.data()));
}

void yewProperty(LinkController& c) {
  sendYewWorkState(c, kWorkStateIdle);
}

void yewOnReply(LinkController& c, std::size_t count) {
  // A block the running download takes ends handling here, before the framed-reply check.
  if (collectRawStreamBlock(c, count)) return;
  if (!isCheckedReply(c, count)) return;
  switch (c.link().rxBuffer[kCommandOffset]) {
    case kConfigurationReply:
      // takeConfiguration gets takeYewRecord as its reader, the pane to show and the length-error
      // text for the box.
      takeConfiguration(
          c, [&c, count] { return takeYewRecord(c, count); }, kYewPane, text::kConfigLengthError,
          MessagePlace::Box);
      return;
    case kWriteReply:
      stopWaiting(c);
      finishExchange(c, acknowledged(c, count, yew::kAckLength), {text::kWriteSucceeded, text::kWriteFailed},
                     MessagePlace::Box);
      return;
    case kStateReply:
      onStateAcknowledged(c, count);
      return;
    case kDownloadAnswer:
      onDownloadAnswer(c, count);
      return;
    case kRealtimeReply:
      // Realtime values are appended only when the block yields some.
      if (const auto values = yew::realtimeValues(receivedBlock(c, count), c.data()))
        appendRealtimeReading(c, *values);
      return;
    case kDeleteReply:
      endInBox(c, statusOk(c), {text::kDeleteSucceeded, text::kDeleteFailed});
      return;
    // Unknown reply codes are ignored.
    default:
      return;
  }
}

}  // namespace

void sendYewWorkState(LinkController& c, std::uint8_t state) {
  LinkState& link = c.link();
  yew::buildStateRequest(link, state);
  c.sendFrame();
  link.requestedWorkState = state;
  link.expectedReply = kStateReply;
  c.armReplyTimeout(kReplyTimeoutMs, 2);
}

void yewDelete(LinkController& c) {
  // A No sends nothing.
  if (!c.host().askYesNo(text::kDeleteQuestion, text::kDeleteCaption)) return;
  LinkState& link = c.link();
  yew::buildDeleteRequest(link);
  c.sendFrame();
  // The receive count is cleared before the delete reply arrives.
  link.rxCount = 0;
  c.armReplyTimeout(kReplyTimeoutMs, 0);
  link.expectedReply = kDeleteReply;
}

void writeYewConfiguration(LinkController& c, const CPropertiesPane_Yew& pane) {
  if (confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) sendConfiguration(c);
}

void setYewClock(LinkController& c) {
  // Checks the configuration's own entries rather than the pane's, so the clock can be set without
  // the pane; the time travels in the write that sendConfiguration builds.
  if (passesChecks(c, kWrite, yew::validateWrite(yew::entriesOf(c.config())))) sendConfiguration(c);
}

bool takeYewRecord(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  std::uint8_t workState = link.workState;
  // Parsed into a copy of the work state, so a rejected record leaves link.workState as it was.
  if (!yew::parseConfiguration(receivedBlock(c, count), link.modelCode, c.config(), workState)) return false;
  link.workState = workState;
  // The model code follows the record, as the parse stored it in the identity.
  link.modelCode = c.config().identity.modelCode;
  // Every later request goes to the serial number the logger reported.
  std::copy_n(c.config().identity.serialNumber.begin(), kAddressLength, link.deviceAddress.begin());
  return true;
}

void showYewWorkState(LinkController& c, std::uint8_t workState) {
  c.host().setStatusText(kStatusPaneWorkState, workState == kWorkStateLog    ? text::kStatusLog
                                               : workState == kWorkStateStop ? text::kStatusStop
                                                                             : text::kStatusStandby);
}

std::unique_ptr<PaneModel> makeYewPane(LinkController& c) {
  // The Write button needs the pane it belongs to, which exists only after the actions are made.
  auto self = std::make_shared<CPropertiesPane_Yew*>(nullptr);
  auto pane = std::make_unique<CPropertiesPane_Yew>(
      c.config(), c.settings(), c.link(),
      YewPaneActions{[&c] { c.readConfiguration(); }, [&c, self] { writeYewConfiguration(c, **self); }, {}});
  *self = pane.get();
  return pane;
}

void registerYew(LinkController& c) {
  FamilyHooks& row = c.family(7);
  row.onReply = &yewOnReply;
  row.download = &yewDownload;
  row.deleteLogs = &yewDelete;
  row.property = &yewProperty;
  row.finishDownload = &yewDownloadEnded;
  row.downloadWhole = &yewStreamWhole;
  row.stallMs = kDownloadStallMs;
  row.setClock = &setYewClock;
  row.sendWorkState = &sendYewWorkState;
}

}  // namespace ardeno
