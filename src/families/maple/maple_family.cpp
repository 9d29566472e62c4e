/*
 * Handles the reply traffic of logger types 5 and 6. mapleOnReply first lets the stream collector
 * take download blocks, then dispatches checked replies by the command byte at kCommandOffset.
 * Configuration replies go to onConfiguration, which picks a record layout from the reply length
 * and the link's identify length and model code, parses the record into the shared configuration
 * and reloads a pane. The configVariant and loggerType this leaves behind later decide the write
 * fields and the stream decoder, so the configuration must be read before a write or a download
 * ends.
 */
#include "families/maple/maple_family.h"

#include "families/aspen/aspen_pane.h"
#include "families/common/reply_steps.h"
#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/maple/maple_pane.h"
#include "families/maple/maple_records.h"
#include "families/maple/maple_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = maple_text;

// The model code of the type-18 logger; a fallback record that carries it fills that pane.
constexpr int kAspenModel = 22;
// The reply code of the calibration write, matched in mapleOnReply.
constexpr std::uint8_t kAdjustAcknowledgement = replyCodeOf(cmd::kWriteCalibration);

// The Write button's configuration; the exchange keeps the outcome it had until the acknowledgement.
constexpr ConfigurationWrite kWrite{
    .question = text::kSyncQuestion, .progress = text::kSynchronizing, .marksPending = false};

// Layout C marks the sampling interval as present even when the parse then fails. The temperature
// unit is applied only after a successful parse.
void parseInto(LinkController& c, std::size_t count, maple::Layout layout) {
  LoggerConfig& config = c.config();
  if (layout == maple::Layout::C) config.hasSamplingInterval = true;
  if (!maple::parseRecord(receivedBlock(c, count), layout, config, config.identity)) return;
  maple::applyTemperatureUnit(config.temperatureUnit, config.identity);
}

// The flag is cleared first so that a fallback record sets it only by its own length. Model 22
// always parses with layout A and reloads the type-18 pane; otherwise a 72-byte record uses layout
// B with the sampling interval, and a 71-byte record uses layout A.
void onFallbackRecord(LinkController& c, std::size_t count) {
  LoggerConfig& config = c.config();
  config.hasSamplingInterval = false;
  if (c.link().modelCode == kAspenModel) {
    parseInto(c, count, maple::fallbackLayout(false));
    c.host().reloadPane(kAspenPaneId);
    return;
  }
  if (count == 72) config.hasSamplingInterval = true;
  parseInto(c, count, maple::fallbackLayout(config.hasSamplingInterval));
  c.host().reloadPane(kMaplePaneId);
}

void onConfiguration(LinkController& c, std::size_t count) {
  // The request is ended before the record is judged, so even an ignored record ends it.
  endRequest(c);
  LinkState& link = c.link();
  const maple::RecordChoice choice = maple::chooseRecord(count, link.identifyLength, link.modelCode);
  switch (choice.kind) {
    // A 76-byte record sets no outcome and finishes nothing.
    case maple::RecordChoice::Kind::Ignore:
      return;
    case maple::RecordChoice::Kind::Unknown:
      finishExchange(c, false, {"", text::kConfigLengthError}, MessagePlace::Dialog);
      return;
    case maple::RecordChoice::Kind::Fallback:
      setOutcome(c, true);
      onFallbackRecord(c, count);
      return;
    case maple::RecordChoice::Kind::Parse:
      setOutcome(c, true);
      // Only a 74-byte record, or a 100-byte record from a logger other than the start model, sets
      // makesType6.
      if (choice.makesType6) link.loggerType = 6;
      // Variant 0 leaves the stored configVariant as it was.
      if (choice.variant != 0) c.config().configVariant = choice.variant;
      parseInto(c, count, choice.layout);
      c.host().reloadPane(kMaplePaneId);
      return;
  }
}

void showResult(LinkController& c, ResultTexts texts) {
  endWithResult(c, statusOk(c), texts, MessagePlace::Dialog);
}

}  // namespace

bool onSharedAcknowledgement(LinkController& c, std::size_t count) {
  switch (c.link().rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kWriteConfig):
      stopWaiting(c);
      // An acknowledgement of the wrong length ends the exchange as failed.
      if (!acknowledged(c, count, maple::kAckLength)) {
        finishExchange(c, false, {"", text::kWriteFailed}, MessagePlace::Dialog);
        return true;
      }
      setOutcome(c, true);
      // The logger now records in the unit just written.
      maple::applyTemperatureUnit(c.config().temperatureUnit, c.config().identity);
      // Choosing OK goes on to delete the logs; Cancel leaves them.
      if (c.host().askOkCancel(text::kWriteSucceeded)) c.deleteLogs();
      return true;
    case replyCodeOf(cmd::kDelete):
      showResult(c, {text::kDeleteSucceeded, text::kDeleteFailed});
      return true;
    case replyCodeOf(cmd::kSetClock):
      showResult(c, {text::kClockSucceeded, text::kClockFailed});
      return true;
    default:
      // A code that is none of the shared ones is left to the caller; mapleOnReply drops it.
      return false;
  }
}

void writeMapleConfiguration(LinkController& c, const CPropertiesPane_Maple& pane) {
  // Nothing is built or sent when confirmWrite returns false; the pane's validate is passed in as
  // the check.
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) return;
  const LoggerConfig& config = c.config();
  // The write's optional fields follow the variant the last configuration read left.
  maple::buildWriteRequest(
      c.link(), config, config.identity,
      maple::writeFieldsOf(config.configVariant, config.hasSamplingInterval, c.link().loggerType));
  sendWrite(c, kWrite);
}

void mapleDownload(LinkController& c) {
  startStreamDownload(c, text::kDownloading);
}

namespace {

void mapleOnReply(LinkController& c, std::size_t count) {
  // A block the stream collector takes is not treated as a reply.
  if (collectStreamBlock(c, count)) return;
  if (!isCheckedReply(c, count)) return;
  const std::uint8_t code = c.link().rxBuffer[kCommandOffset];
  if (code == replyCodeOf(cmd::kReadConfig)) {
    onConfiguration(c, count);
  } else if (code == kAdjustAcknowledgement) {
    showResult(c, {text::kAdjustSucceeded, text::kAdjustFailed});
  } else {
    onSharedAcknowledgement(c, count);
  }
}

StreamDecoder mapleDecoder(LinkController& c) {
  // Variant 10 loggers send packages on either type; otherwise type 6 sends segments.
  const bool packages = c.config().configVariant == maple::kVariantRecord72 || c.link().loggerType != 6;
  return packages ? StreamDecoder::PackageB : StreamDecoder::SegmentC;
}

bool mapleStreamWhole(LinkController& c) {
  return streamWhole(c, mapleDecoder(c));
}

}  // namespace

void mapleDownloadEnded(LinkController& c) {
  finishStreamDownload(c, mapleDecoder(c), kStreamSuccess);
}

void registerMaple(LinkController& c) {
  // Both types get the same handlers.
  for (int type : {5, 6})
    c.family(type) = streamFamily(&mapleOnReply, &mapleDownload, &mapleDownloadEnded, &mapleStreamWhole);
}

}  // namespace ardeno
