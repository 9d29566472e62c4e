#include "families/yew/yew_family.h"

#include <span>

#include "families/common/local_clock.h"
#include "families/common/raw_stream_download.h"
#include "families/common/realtime_reading.h"
#include "families/yew/yew_pane.h"
#include "families/yew/yew_records.h"
#include "families/yew/yew_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = yew_text;

constexpr int kStatusPaneWorkState = 4;
constexpr std::size_t kShortestReply = 20;
constexpr std::uint8_t kConfigurationReply = replyCodeOf(cmd::kReadConfig);
constexpr std::uint8_t kWriteReply = replyCodeOf(cmd::kWriteConfig);
constexpr std::uint8_t kStateReply = replyCodeOf(cmd::kSetMode);
constexpr std::uint8_t kRealtimeReply = replyCodeOf(cmd::kRealtime);
constexpr std::uint8_t kDeleteReply = replyCodeOf(cmd::kDeleteAll);

std::span<const std::uint8_t> block(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

bool statusOk(LinkController& c) {
  return c.link().rxBuffer[kParameterOffset] == 1;
}

void endRequest(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

void report(LinkController& c, bool succeeded, const char* success, const char* failure) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  c.host().showMessage(succeeded ? success : failure,
                       succeeded ? MessageIcon::Information : MessageIcon::Error);
}

// The acknowledgements that end an exchange with a text for status 1 and another for any other.
void onAcknowledgement(LinkController& c, const char* success, const char* failure) {
  endRequest(c);
  report(c, statusOk(c), success, failure);
  c.link().expectedReply = 0;
}

void onConfiguration(LinkController& c, std::size_t count) {
  endRequest(c);
  LinkState& link = c.link();
  link.expectedReply = 0;
  std::uint8_t workState = link.workState;
  if (!yew::parseConfiguration(block(c, count), link.modelCode, c.config(), workState)) {
    report(c, false, "", text::kConfigLengthError);
    return;
  }
  link.workState = workState;
  link.modelCode = c.config().identity.modelCode;
  // Every later request goes to the serial number the logger reported.
  std::copy_n(c.config().identity.serialNumber.begin(), kAddressLength, link.deviceAddress.begin());
  link.outcome = ExchangeOutcome::Succeeded;
  c.host().reloadPane(kYewPane);
}

void onStateAcknowledged(LinkController& c, std::size_t count) {
  endRequest(c);
  LinkState& link = c.link();
  link.expectedReply = 0;
  // A logger that refuses the state (status other than 1) stays as it was.
  if (count != yew::kAckLength || !statusOk(c)) {
    report(c, false, "", text::kStateFailed);
    return;
  }
  link.workState = link.requestedWorkState;
  link.outcome = ExchangeOutcome::Succeeded;
  const char* shown = link.workState == kWorkStateLog    ? text::kStatusLog
                      : link.workState == kWorkStateStop ? text::kStatusStop
                                                         : text::kStatusStandby;
  c.host().setStatusText(kStatusPaneWorkState, shown);
  if (link.freshConnection) {
    link.freshConnection = false;
    c.host().showPane(kYewPane);
    c.readConfiguration();
  }
}

void sendConfiguration(LinkController& c) {
  LinkState& link = c.link();
  const LoggerConfig& config = c.config();
  const int model = config.identity.modelCode;
  yew::buildWriteRequest(link, config, yew::writeVariant(model, config.identity.channelCount),
                         yew::hasWideName(model), localNow());
  c.sendFrame();
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = text::kSynchronizing;
  c.host().showProgress(text::kSynchronizing);
  link.expectedReply = 0;
}

// Sends the configuration when the write's rules pass; otherwise shows why and sends nothing.
void writeChecked(LinkController& c, const std::optional<std::string>& refusal) {
  if (refusal) {
    c.link().outcome = ExchangeOutcome::Failed;
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  sendConfiguration(c);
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

}  // namespace

void yewOnReply(LinkController& c, std::size_t count) {
  if (collectRawStreamBlock(c, count)) return;
  if (count < kShortestReply || count > c.link().rxBuffer.size()) return;
  if (!checkReply(block(c, count))) return;
  const std::uint8_t code = c.link().rxBuffer[kCommandOffset];
  switch (code) {
    case kConfigurationReply:
      onConfiguration(c, count);
      return;
    case kWriteReply:
      endRequest(c);
      report(c, count == yew::kAckLength && statusOk(c), text::kWriteSucceeded, text::kWriteFailed);
      return;
    case kStateReply:
      onStateAcknowledged(c, count);
      return;
    case kDownloadAnswer:
      onDownloadAnswer(c, count);
      return;
    case kRealtimeReply:
      if (const auto values = yew::realtimeValues(block(c, count), c.data()))
        appendRealtimeReading(c, *values);
      return;
    case kDeleteReply:
      onAcknowledgement(c, text::kDeleteSucceeded, text::kDeleteFailed);
      return;
    default:
      return;
  }
}

void sendYewWorkState(LinkController& c, std::uint8_t state) {
  LinkState& link = c.link();
  yew::buildStateRequest(link, state);
  c.sendFrame();
  link.requestedWorkState = state;
  link.expectedReply = kStateReply;
  c.armReplyTimeout(kReplyTimeoutMs, 2);
}

void yewDelete(LinkController& c) {
  if (!c.host().askYesNo(text::kDeleteQuestion, text::kDeleteCaption)) return;
  LinkState& link = c.link();
  yew::buildDeleteRequest(link);
  c.sendFrame();
  link.rxCount = 0;
  c.armReplyTimeout(kReplyTimeoutMs, 0);
  link.expectedReply = kDeleteReply;
}

void writeYewConfiguration(LinkController& c, const CPropertiesPane_Yew& pane) {
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(text::kSyncQuestion)) return;
  writeChecked(c, pane.validate());
}

void setYewClock(LinkController& c) {
  writeChecked(c, yew::validateWrite(yew::entriesOf(c.config())));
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
