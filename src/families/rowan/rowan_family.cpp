/*
 * Wires logger type 21 into the link controller: replies, stream download, deletion, configuration
 * and channel-setup writes, and its pane. rowanOnReply first offers each reply to the raw-stream
 * collector, then checks it and dispatches on its command byte. A successful configuration read is
 * followed by a channel-setup read, and that reply refreshes the setup, the unit texts and the
 * log's channel labels. Writes go out only after their checks pass. Each request sends a frame and
 * arms a reply timeout, and the matching reply handler ends the exchange.
 */
#include "families/rowan/rowan_family.h"

#include <algorithm>

#include "families/birch/birch_pane.h"
#include "families/birch/birch_records.h"
#include "families/common/local_clock.h"
#include "families/common/package_download.h"
#include "families/common/raw_stream_download.h"
#include "families/common/realtime_reading.h"
#include "families/common/reply_steps.h"
#include "families/common/stream_requests.h"
#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_pane.h"
#include "families/rowan/rowan_records.h"
#include "families/rowan/rowan_texts.h"
#include "families/yew/yew_family.h"
#include "families/yew/yew_records.h"
#include "families/yew/yew_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/app_settings.h"

namespace ardeno {

namespace {

namespace text = rowan_text;

// Package replies shorter than 21 bytes are dropped by the dispatcher without any message.
constexpr std::size_t kWidePackageReplyMin = 21;
constexpr std::size_t kBirchConfigurationLength = 100;
// Deleting all logs and writing the channel setup each wait 2600 ms for their reply.
constexpr int kDeleteTimeoutMs = 2600;
constexpr int kChannelSetupWriteTimeoutMs = 2600;
// Each reply code comes from its command code through replyCodeOf, so the switch in rowanOnReply
// pairs replies with the requests that caused them.
constexpr std::uint8_t kConfigurationReply = replyCodeOf(cmd::kReadConfig);
constexpr std::uint8_t kWriteReply = replyCodeOf(cmd::kWriteConfig);
constexpr std::uint8_t kPackageReply = replyCodeOf(cmd::kDownload);
constexpr std::uint8_t kClockReply = replyCodeOf(cmd::kSetClock);
constexpr std::uint8_t kRealtimeReply = replyCodeOf(cmd::kRealtime);
constexpr std::uint8_t kChannelSetupReply = replyCodeOf(cmd::kReadChannelSetup);
constexpr std::uint8_t kChannelSetupWritten = replyCodeOf(cmd::kWriteChannelSetup);
constexpr std::uint8_t kDeleteReply = replyCodeOf(cmd::kDeleteAll);

constexpr ConfigurationWrite kWrite{
    .question = yew_text::kSyncQuestion, .progress = yew_text::kSynchronizing, .refusalFails = true};

// A 100-byte reply is read as a type-19 record and reloads that pane. For any other length, parse
// returns false unless the reply is 98 bytes and takeYewRecord accepts it. takeConfiguration
// receives the length-error text and the message-box place for that case.
void onConfiguration(LinkController& c, std::size_t count) {
  if (count == kBirchConfigurationLength) {
    // The 100-byte record is that of type 19.
    endRequest(c);
    setOutcome(c, birch::parseConfiguration(receivedBlock(c, count), c.link(), c.config()));
    c.host().reloadPane(kBirchPaneId);
    return;
  }
  const auto parse = [&c, count] {
    if (count != rowan::kConfigurationLength || !takeYewRecord(c, count)) return false;
    // The status bar shows the logger's own state as for the loggers whose state is set from
    // here, although no command of this program changes it for this type.
    showYewWorkState(c, c.link().workState);
    return true;
  };
  // The channel setup belongs to the configuration: it is read right after it.
  if (takeConfiguration(c, parse, kRowanPaneId, text::kConfigLengthError, MessagePlace::Box))
    readRowanChannelSetup(c);
}

// A bad status or a reply shorter than 55 bytes ends the exchange with the failure text in a
// dialog. readChannelSetup is not reached on a bad status and changes nothing on a short reply.
void onChannelSetup(LinkController& c, std::size_t count) {
  endRequest(c);
  AppSettings& settings = c.settings();
  if (!statusOk(c) ||
      !rowan::readChannelSetup(receivedBlock(c, count), c.config().channelSetup, settings.customUnitText)) {
    finishExchange(c, false, {"", text::kChannelSetupReadFailed}, MessagePlace::Dialog);
    return;
  }
  setOutcome(c, true);
  // The channels of the log show the units just read.
  LogDataSet& data = c.data();
  // The loop bound is the smaller of the log's channel count and kMaxChannels, so a count above
  // the array size cannot index past it.
  for (std::size_t ch = 0; ch < data.channelCount && ch < kMaxChannels; ++ch)
    setChannelTexts(data, data.channelKind[ch], ch, settings.customUnitText);
  c.host().reloadPane(kChannelSetupPaneId);
}

// A realtime log holds the channels the reading carries: channel 3 is missing from it rather
// than shown as a number made from the check byte.
void onRealtimeReading(LinkController& c, std::size_t count) {
  // Any length other than 29 yields nullopt, and the reading is dropped without a message.
  const auto values = rowan::realtimeValues(receivedBlock(c, count));
  if (!values) return;
  LogDataSet& data = c.data();
  // std::min only lowers the count. A log of 3 channels becomes 2; a log of 1 stays 1.
  data.channelCount = std::min(data.channelCount, rowan::kRealtimeChannels);
  appendRealtimeReading(c, *values);
}

void onPackage(LinkController& c, std::size_t count) {
  // The download timer is stopped first, so a package that arrives does not also trigger that
  // timer's expiry.
  c.timers().stop(TimerId::Download);
  const auto package = receivedBlock(c, count);
  if (!endsEmptyDownload(c, package)) onWidePackage(c, package);
}

void rowanDownload(LinkController& c) {
  startRawStreamDownload(c);
}

// Both the download end and the wholeness check use this same layout, so they split the stream the
// same way.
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
  // Answering No sends nothing and arms no timeout.
  if (!c.host().askYesNo(text::kDeleteQuestion, text::kDeleteCaption)) return;
  LinkState& link = c.link();
  yew::buildDeleteRequest(link);
  c.sendFrame();
  link.expectedReply = kDeleteReply;
  c.armReplyTimeout(kDeleteTimeoutMs, 2);
}

void rowanOnReply(LinkController& c, std::size_t count) {
  // The order matters: a block taken by the raw-stream collector is never checked or dispatched as
  // a command reply.
  if (collectRawStreamBlock(c, count)) return;
  if (!isCheckedReply(c, count)) return;
  switch (c.link().rxBuffer[kCommandOffset]) {
    case kConfigurationReply:
      onConfiguration(c, count);
      return;
    case kWriteReply:
      endWithResult(c, acknowledged(c, count, yew::kAckLength), {text::kWriteSucceeded, text::kWriteFailed},
                    MessagePlace::Dialog);
      return;
    case kPackageReply:
      if (count >= kWidePackageReplyMin) onPackage(c, count);
      return;
    case kDownloadAnswer:
      onDownloadAnswer(c, count);
      return;
    case kClockReply:
      // Type 21 has no manual logs: this code only ever answers Sync Time.
      endWithResult(c, statusOk(c), {text::kClockSet, text::kClockFailed}, MessagePlace::Box);
      return;
    case kRealtimeReply:
      onRealtimeReading(c, count);
      return;
    case kChannelSetupReply:
      onChannelSetup(c, count);
      return;
    case kChannelSetupWritten:
      endWithResult(c, statusOk(c), {text::kChannelSetupWritten, text::kChannelSetupWriteFailed},
                    MessagePlace::Box);
      return;
    case kDeleteReply:
      endWithResult(c, statusOk(c), {text::kDeleteSucceeded, text::kDeleteFailed}, MessagePlace::Dialog);
      return;
    // Unknown reply codes are ignored, which leaves any armed timeout to end the exchange.
    default:
      return;
  }
}

}  // namespace

void writeRowanConfiguration(LinkController& c, const CPropertiesPane_Rowan& pane) {
  // confirmWrite receives the pane's validation as a lambda. Nothing is built or sent when it
  // returns false.
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) return;
  // The write carries the PC's local time at the moment of sending.
  rowan::buildWriteRequest(c.link(), c.config(), localNow());
  sendWrite(c, kWrite);
}

void readRowanChannelSetup(LinkController& c) {
  buildCommandFrame(c.link(), cmd::kReadChannelSetup);
  c.sendFrame();
  // This read also runs right after every accepted configuration reply, so the channel setup
  // always follows the configuration it belongs to.
  c.armReplyTimeout(kReplyTimeoutMs, 2);
}

bool writeRowanChannelSetup(LinkController& c, const rowan::ChannelSetupForm& form) {
  LoggerConfig& config = c.config();
  // takeForm may already have stored the boxes when only a symbol is too long. The setup then
  // stays changed even though passesChecks stops the send.
  if (!passesChecks(c, kWrite, rowan::takeForm(form, config.channelSetup, c.settings().customUnitText)))
    return false;
  rowan::buildChannelSetupWrite(c.link(), config.channelSetup, c.settings().customUnitText);
  c.sendFrame();
  // The outcome is set to Pending after the frame goes out; the channel-setup-written reply
  // settles it.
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
  // The delete hook is added after streamFamily fills the row, so this assignment is the hook the
  // row keeps.
  row = streamFamily(&rowanOnReply, &rowanDownload, &rowanDownloadEnded, &rowanStreamWhole);
  row.deleteLogs = &rowanDelete;
}

}  // namespace ardeno
