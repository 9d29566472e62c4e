#include "families/maple/maple_family.h"

#include <span>

#include "families/aspen/aspen_pane.h"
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
constexpr std::uint8_t kAdjustAcknowledgement = replyCodeOf(cmd::kWriteCalibration);

std::span<const std::uint8_t> block(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

void endRequest(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

bool succeeded(LinkController& c) {
  return c.link().rxBuffer[kParameterOffset] == 1;
}

void setOutcome(LinkController& c, bool success) {
  c.link().outcome = success ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
}

void parseInto(LinkController& c, std::size_t count, maple::Layout layout) {
  LoggerConfig& config = c.config();
  if (layout == maple::Layout::C) config.hasSamplingInterval = true;
  if (!maple::parseRecord(block(c, count), layout, config, config.identity)) return;
  maple::applyTemperatureUnit(config.temperatureUnit, config.identity);
}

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
  endRequest(c);
  LinkState& link = c.link();
  link.expectedReply = 0;
  const maple::RecordChoice choice = maple::chooseRecord(count, link.identifyLength, link.modelCode);
  switch (choice.kind) {
    case maple::RecordChoice::Kind::Ignore:
      return;
    case maple::RecordChoice::Kind::Unknown:
      setOutcome(c, false);
      c.host().openMessageDialog(text::kConfigLengthError, true);
      return;
    case maple::RecordChoice::Kind::Fallback:
      setOutcome(c, true);
      onFallbackRecord(c, count);
      return;
    case maple::RecordChoice::Kind::Parse:
      setOutcome(c, true);
      if (choice.makesType6) link.loggerType = 6;
      if (choice.variant != 0) c.config().configVariant = choice.variant;
      parseInto(c, count, choice.layout);
      c.host().reloadPane(kMaplePaneId);
      return;
  }
}

void showResult(LinkController& c, const char* success, const char* failure) {
  endRequest(c);
  setOutcome(c, succeeded(c));
  c.host().openMessageDialog(succeeded(c) ? success : failure, true);
  c.link().expectedReply = 0;
}

}  // namespace

bool onSharedAcknowledgement(LinkController& c, std::size_t count) {
  switch (c.link().rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kWriteConfig):
      endRequest(c);
      if (count != maple::kAckLength || !succeeded(c)) {
        setOutcome(c, false);
        c.host().openMessageDialog(text::kWriteFailed, true);
        return true;
      }
      setOutcome(c, true);
      // The logger now records in the unit just written.
      maple::applyTemperatureUnit(c.config().temperatureUnit, c.config().identity);
      if (c.host().askOkCancel(text::kWriteSucceeded)) c.deleteLogs();
      return true;
    case replyCodeOf(cmd::kDelete):
      showResult(c, text::kDeleteSucceeded, text::kDeleteFailed);
      return true;
    case replyCodeOf(cmd::kSetClock):
      showResult(c, text::kClockSucceeded, text::kClockFailed);
      return true;
    default:
      return false;
  }
}

void mapleOnReply(LinkController& c, std::size_t count) {
  if (collectStreamBlock(c, count)) return;
  if (count < kPlainFrameLength || count > c.link().rxBuffer.size() || !checkReply(block(c, count))) return;
  const std::uint8_t code = c.link().rxBuffer[kCommandOffset];
  if (code == replyCodeOf(cmd::kReadConfig)) {
    onConfiguration(c, count);
  } else if (code == kAdjustAcknowledgement) {
    c.link().outcome = succeeded(c) ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
    showResult(c, text::kAdjustSucceeded, text::kAdjustFailed);
  } else {
    onSharedAcknowledgement(c, count);
  }
}

void writeMapleConfiguration(LinkController& c, const CPropertiesPane_Maple& pane) {
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(text::kSyncQuestion)) return;
  if (const auto refusal = pane.validate()) {
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  LinkState& link = c.link();
  const LoggerConfig& config = c.config();
  maple::buildWriteRequest(
      link, config, config.identity,
      maple::writeFieldsOf(config.configVariant, config.hasSamplingInterval, link.loggerType));
  c.sendFrame();
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = text::kSynchronizing;
  c.host().showProgress(text::kSynchronizing);
  link.expectedReply = 0;
}

void mapleDownload(LinkController& c) {
  startStreamDownload(c, text::kDownloading);
}

namespace {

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
  for (int type : {5, 6}) {
    FamilyHooks& row = c.family(type);
    row.onReply = &mapleOnReply;
    row.download = &mapleDownload;
    row.deleteLogs = &requestDeleteAll;
    row.finishDownload = &mapleDownloadEnded;
    row.downloadWhole = &mapleStreamWhole;
    row.stallMs = kDownloadStallMs;
    row.setClock = &requestSetClock;
  }
}

}  // namespace ardeno
