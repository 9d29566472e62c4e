#include "families/rowan/rowan_family.h"

#include <algorithm>
#include <span>

#include "families/birch/birch_pane.h"
#include "families/birch/birch_records.h"
#include "families/common/local_clock.h"
#include "families/common/package_download.h"
#include "families/common/raw_stream_download.h"
#include "families/common/realtime_reading.h"
#include "families/common/stream_requests.h"
#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_pane.h"
#include "families/rowan/rowan_records.h"
#include "families/rowan/rowan_texts.h"
#include "families/yew/yew_records.h"
#include "families/yew/yew_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/app_settings.h"

namespace ardeno {

namespace {

namespace text = rowan_text;

constexpr int kStatusPaneWorkState = 4;
constexpr std::size_t kShortestReply = 20;
constexpr std::size_t kWidePackageReplyMin = 21;
constexpr std::size_t kBirchConfigurationLength = 100;
constexpr int kDeleteTimeoutMs = 2600;
constexpr int kChannelSetupWriteTimeoutMs = 2600;
constexpr std::uint8_t kConfigurationReply = replyCodeOf(cmd::kReadConfig);
constexpr std::uint8_t kWriteReply = replyCodeOf(cmd::kWriteConfig);
constexpr std::uint8_t kPackageReply = replyCodeOf(cmd::kDownload);
constexpr std::uint8_t kClockReply = replyCodeOf(cmd::kSetClock);
constexpr std::uint8_t kRealtimeReply = replyCodeOf(cmd::kRealtime);
constexpr std::uint8_t kChannelSetupReply = replyCodeOf(cmd::kReadChannelSetup);
constexpr std::uint8_t kChannelSetupWritten = replyCodeOf(cmd::kWriteChannelSetup);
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
  c.link().expectedReply = 0;
}

void setOutcome(LinkController& c, bool succeeded) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
}

// Ends an exchange in the message dialog.
void finishInDialog(LinkController& c, bool succeeded, const char* success, const char* failure) {
  setOutcome(c, succeeded);
  c.host().openMessageDialog(succeeded ? success : failure, true);
}

// Ends an exchange in a message box.
void finishInBox(LinkController& c, bool succeeded, const char* success, const char* failure) {
  setOutcome(c, succeeded);
  c.host().showMessage(succeeded ? success : failure,
                       succeeded ? MessageIcon::Information : MessageIcon::Error);
}

void onConfiguration(LinkController& c, std::size_t count) {
  endRequest(c);
  LinkState& link = c.link();
  if (count == kBirchConfigurationLength) {
    // The 100-byte record is that of type 19.
    setOutcome(c, birch::parseConfiguration(block(c, count), link, c.config()));
    c.host().reloadPane(kBirchPaneId);
    return;
  }
  std::uint8_t workState = link.workState;
  if (count != rowan::kConfigurationLength ||
      !yew::parseConfiguration(block(c, count), link.modelCode, c.config(), workState)) {
    finishInBox(c, false, "", text::kConfigLengthError);
    return;
  }
  // The logger's own state; the status bar shows it as for the loggers whose state is set from
  // here, although no command of this program changes it for this type.
  link.workState = workState;
  c.host().setStatusText(kStatusPaneWorkState, workState == kWorkStateLog    ? yew_text::kStatusLog
                                               : workState == kWorkStateStop ? yew_text::kStatusStop
                                                                             : yew_text::kStatusStandby);
  link.modelCode = c.config().identity.modelCode;
  // Every later request goes to the serial number the logger reported.
  std::copy_n(c.config().identity.serialNumber.begin(), kAddressLength, link.deviceAddress.begin());
  setOutcome(c, true);
  c.host().reloadPane(kRowanPaneId);
  // The channel setup belongs to the configuration: it is read right after it.
  readRowanChannelSetup(c);
}

void onChannelSetup(LinkController& c, std::size_t count) {
  endRequest(c);
  AppSettings& settings = c.settings();
  if (!statusOk(c) ||
      !rowan::readChannelSetup(block(c, count), c.config().channelSetup, settings.customUnitText)) {
    finishInDialog(c, false, "", text::kChannelSetupReadFailed);
    return;
  }
  setOutcome(c, true);
  // The channels of the log show the units just read.
  LogDataSet& data = c.data();
  for (std::size_t ch = 0; ch < data.channelCount && ch < kMaxChannels; ++ch)
    setChannelTexts(data, data.channelKind[ch], ch, settings.customUnitText);
  c.host().reloadPane(kChannelSetupPaneId);
}

// A realtime log holds the channels the reading carries: channel 3 is missing from it rather
// than shown as a number made from the check byte.
void onRealtimeReading(LinkController& c, std::size_t count) {
  const auto values = rowan::realtimeValues(block(c, count));
  if (!values) return;
  LogDataSet& data = c.data();
  data.channelCount = std::min(data.channelCount, rowan::kRealtimeChannels);
  appendRealtimeReading(c, *values);
}

void onPackage(LinkController& c, std::size_t count) {
  c.timers().stop(TimerId::Download);
  const auto package = block(c, count);
  if (!endsEmptyDownload(c, package)) onWidePackage(c, package);
}

void rowanDownload(LinkController& c) {
  startRawStreamDownload(c);
}

constexpr StreamRecordLayout kRowanRecords{StreamRecordKind::Rowan, 12};

void rowanDownloadEnded(LinkController& c) {
  // A download leaves the logger logging, standing by or stopped as it was.
  const std::uint8_t loggerState = c.link().workState;
  finishRawStreamDownload(c, kRowanRecords);
  c.link().workState = loggerState;
}

bool rowanStreamWhole(LinkController& c) {
  return rawStreamWhole(c, kRowanRecords);
}

void rowanDelete(LinkController& c) {
  if (!c.host().askYesNo(text::kDeleteQuestion, text::kDeleteCaption)) return;
  LinkState& link = c.link();
  yew::buildDeleteRequest(link);
  c.sendFrame();
  link.expectedReply = kDeleteReply;
  c.armReplyTimeout(kDeleteTimeoutMs, 2);
}

void sendConfiguration(LinkController& c) {
  LinkState& link = c.link();
  rowan::buildWriteRequest(link, c.config(), localNow());
  c.sendFrame();
  link.outcome = ExchangeOutcome::Pending;
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = yew_text::kSynchronizing;
  c.host().showProgress(yew_text::kSynchronizing);
  link.expectedReply = 0;
}

}  // namespace

void rowanOnReply(LinkController& c, std::size_t count) {
  if (collectRawStreamBlock(c, count)) return;
  if (count < kShortestReply || count > c.link().rxBuffer.size()) return;
  if (!checkReply(block(c, count))) return;
  switch (c.link().rxBuffer[kCommandOffset]) {
    case kConfigurationReply:
      onConfiguration(c, count);
      return;
    case kWriteReply:
      endRequest(c);
      finishInDialog(c, count == yew::kAckLength && statusOk(c), text::kWriteSucceeded, text::kWriteFailed);
      return;
    case kPackageReply:
      if (count >= kWidePackageReplyMin) onPackage(c, count);
      return;
    case kDownloadAnswer:
      onDownloadAnswer(c, count);
      return;
    case kClockReply:
      // Type 21 has no manual logs: this code only ever answers Sync Time.
      endRequest(c);
      finishInBox(c, statusOk(c), text::kClockSet, text::kClockFailed);
      return;
    case kRealtimeReply:
      onRealtimeReading(c, count);
      return;
    case kChannelSetupReply:
      onChannelSetup(c, count);
      return;
    case kChannelSetupWritten:
      endRequest(c);
      finishInBox(c, statusOk(c), text::kChannelSetupWritten, text::kChannelSetupWriteFailed);
      return;
    case kDeleteReply:
      endRequest(c);
      finishInDialog(c, statusOk(c), text::kDeleteSucceeded, text::kDeleteFailed);
      return;
    default:
      return;
  }
}

void writeRowanConfiguration(LinkController& c, const CPropertiesPane_Rowan& pane) {
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(yew_text::kSyncQuestion)) return;
  if (const auto refusal = pane.validate()) {
    setOutcome(c, false);
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  sendConfiguration(c);
}

void readRowanChannelSetup(LinkController& c) {
  buildCommandFrame(c.link(), cmd::kReadChannelSetup);
  c.sendFrame();
  c.armReplyTimeout(kReplyTimeoutMs, 2);
}

bool writeRowanChannelSetup(LinkController& c, const rowan::ChannelSetupForm& form) {
  LoggerConfig& config = c.config();
  if (const auto refusal = rowan::takeForm(form, config.channelSetup, c.settings().customUnitText)) {
    setOutcome(c, false);
    c.host().openMessageDialog(*refusal, true);
    return false;
  }
  rowan::buildChannelSetupWrite(c.link(), config.channelSetup, c.settings().customUnitText);
  c.sendFrame();
  c.link().outcome = ExchangeOutcome::Pending;
  c.armReplyTimeout(kChannelSetupWriteTimeoutMs, 2);
  return true;
}

std::unique_ptr<PaneModel> makeRowanPane(LinkController& c) {
  // The Write button needs the pane it belongs to, which exists only after the actions are made.
  auto self = std::make_shared<CPropertiesPane_Rowan*>(nullptr);
  auto pane = std::make_unique<CPropertiesPane_Rowan>(
      c.config(), c.settings(), c.link(),
      YewPaneActions{[&c] { c.readConfiguration(); }, [&c, self] { writeRowanConfiguration(c, **self); },
                     [&c] { requestSetClock(c); }});
  *self = pane.get();
  return pane;
}

void registerRowan(LinkController& c) {
  FamilyHooks& row = c.family(21);
  row.onReply = &rowanOnReply;
  row.download = &rowanDownload;
  row.deleteLogs = &rowanDelete;
  row.finishDownload = &rowanDownloadEnded;
  row.downloadWhole = &rowanStreamWhole;
  row.stallMs = kDownloadStallMs;
  row.setClock = &requestSetClock;
}

}  // namespace ardeno
