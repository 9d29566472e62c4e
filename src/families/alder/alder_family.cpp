#include "families/alder/alder_family.h"

#include <span>

#include "families/alder/alder_pane.h"
#include "families/alder/alder_records.h"
#include "families/alder/alder_texts.h"
#include "families/common/local_clock.h"
#include "families/common/log_saving.h"
#include "families/common/package_decoder.h"
#include "families/common/package_download.h"
#include "families/common/realtime_reading.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

namespace text = alder_text;

constexpr std::size_t kEmptyManualPackage = 26;
constexpr int kShortRequestTimeoutMs = 1300;
constexpr int kPackagePauseToleranceMs = 10000;

bool deletesAllAtOnce(int modelCode) {
  return modelCode == 50 || modelCode == 51 || modelCode == 53;
}

std::span<const std::uint8_t> block(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

void stopReplyTimer(LinkController& c, bool hideProgress) {
  c.timers().stop(TimerId::Reply);
  if (hideProgress) c.host().hideProgress();
}

void showFinalText(LinkController& c, const char* message) {
  c.link().progressText = message;
  c.host().updateMessageDialog(message, true);
}

void startPackageDownload(LinkController& c, std::uint8_t command) {
  buildCommandFrame(c.link(), command);
  c.sendFrame();
  resetPackageDownload(c);
  c.link().expectedReply = replyCodeOf(command);
}

void onConfiguration(LinkController& c, std::size_t count) {
  stopReplyTimer(c, true);
  LinkState& link = c.link();
  link.expectedReply = 0;
  if (!alder::parseConfiguration(block(c, count), link.loggerType, c.config())) {
    link.outcome = ExchangeOutcome::Failed;
    c.host().openMessageDialog(text::kConfigLengthError, true);
    return;
  }
  link.outcome = ExchangeOutcome::Succeeded;
  link.modelCode = c.config().identity.modelCode;
  c.host().reloadPane(kAlderPaneId);
  const bool asksInputScaling =
      link.loggerType == 12 || (link.loggerType == 1 && (link.modelCode == 51 || link.modelCode == 53));
  if (count != 99 && asksInputScaling && link.freshConnection) {
    link.freshConnection = false;
    if (hasInputScaling(link)) {
      // Its answer is awaited like any other, so that the next request does not cross it.
      readInputScaling(c);
      return;
    }
    buildCommandFrame(link, cmd::kReadInputScaling);
    c.sendFrame();
  }
}

void onWriteAcknowledged(LinkController& c, std::size_t count) {
  stopReplyTimer(c, true);
  c.link().expectedReply = 0;
  const LinkState& link = c.link();
  if (count != alder::kAckLength || link.rxBuffer[15] != 1) {
    c.link().outcome = ExchangeOutcome::Failed;
    c.host().openMessageDialog(text::kWriteFailed, true);
    return;
  }
  c.link().outcome = ExchangeOutcome::Succeeded;
  c.host().openMessageDialog(link.loggerType == 12 ? text::kWriteSucceeded12 : text::kWriteSucceeded, true);
  if (c.settings().showDeleteAfterSync != 0) c.offerDeleteAfterWrite();
}

void onAutomaticPackage(LinkController& c, std::span<const std::uint8_t> package) {
  if (!endsEmptyDownload(c, package)) onNumberedPackage(c, package);
}

void onDeleteAcknowledged(LinkController& c, std::size_t count) {
  stopReplyTimer(c, true);
  c.link().expectedReply = 0;
  if (count != alder::kAckLength) return;
  const bool deleted = c.link().rxBuffer[15] == 1;
  c.link().outcome = deleted ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  c.host().openMessageDialog(deleted ? kSuccess : text::kDeleteFailed, true);
}

// Only the first manual package is taken; the download ends with it.
void onManualPackage(LinkController& c, std::span<const std::uint8_t> package) {
  if (package.size() < kEmptyManualPackage) return;
  if (package.size() == kEmptyManualPackage) {
    c.timers().stop(TimerId::Download);
    c.link().expectedReply = 0;
    showFinalText(c, text::kNoManualLogs);
    return;
  }
  LinkState& link = c.link();
  PackageProgress progress = packageProgress(link);
  // "Show Dew Point" adds dew points only to a log of temperature and humidity.
  const bool dewPoints = c.settings().showDewPoint != 0 && pairsTemperatureWithHumidity(c.data());
  decodeManualPackage(package, manualRecordFormat(link.modelCode, dewPoints), c.data(), progress);
  storePackageProgress(link, progress);
  finishDownload(c);
}

// Blocks of a running download are cut into packages by their own lengths, whatever the blocks.
bool takesPackages(const LinkState& link, std::size_t count) {
  return count <= link.rxBuffer.size() &&
         (link.expectedReply == replyCodeOf(cmd::kDownload) ||
          (link.expectedReply == replyCodeOf(cmd::kDownloadManual) && link.loggerType == 1));
}

void onDownloadBlock(LinkController& c, std::size_t count) {
  const LinkState& link = c.link();
  const bool showDewPoint = c.settings().showDewPoint != 0;
  if (link.expectedReply == replyCodeOf(cmd::kDownloadManual)) {
    alderOnManualBlock(c, count);
  } else {
    takePackages(c, count,
                 static_cast<std::size_t>(downloadRecordFormat(link.modelCode, showDewPoint).length),
                 &onAutomaticPackage);
  }
}

}  // namespace

void alderOnManualBlock(LinkController& c, std::size_t count) {
  const bool showDewPoint = c.settings().showDewPoint != 0;
  takePackages(c, count,
               static_cast<std::size_t>(manualRecordFormat(c.link().modelCode, showDewPoint).length),
               &onManualPackage);
}

void alderOnManualDeleteAcknowledged(LinkController& c, std::size_t count) {
  stopReplyTimer(c, true);
  c.link().expectedReply = 0;
  const bool deleted = count == alder::kAckLength && c.link().rxBuffer[15] == 1;
  c.link().outcome = deleted ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  const char* message = count != alder::kAckLength ? text::kManualDeleteWrongLength
                        : deleted                  ? kSuccess
                                                   : text::kManualDeleteFailed;
  c.host().openMessageDialog(message, true);
}

namespace {

void onRealtimeReading(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  const bool wide = link.loggerType == 12 && count == 37;
  if (count != 31 && !wide) return;
  if (wide && !link.realtimeActive) {
    // A type-12 logger may start streaming readings by itself; the link follows it.
    link.realtimeActive = true;
    link.workState = kWorkStateRealtime;
    c.startLoggerLog();
  }
  SampleRow row{};
  if (!alder::decodeRealtime(block(c, count), link.loggerType, link.modelCode, c.data(), row)) return;
  appendRealtimeReading(c, row);
}

void onDeleteAllAcknowledged(LinkController& c) {
  LinkState& link = c.link();
  if (link.loggerType != 1 || deletesAllAtOnce(link.modelCode)) c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
  const bool deleted = link.rxBuffer[15] == 1;
  link.outcome = deleted ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
  c.host().openMessageDialog(deleted ? text::kDeleteAllSucceeded : text::kDeleteAllFailed, true);
  link.expectedReply = 0;
}

}  // namespace

void alderOnReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  if (takesPackages(link, count)) {
    onDownloadBlock(c, count);
    return;
  }
  if (count > link.rxBuffer.size()) return;
  if (count < kPlainFrameLength || !checkReply(block(c, count))) return;
  const int type = link.loggerType;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      onWriteAcknowledged(c, count);
      break;
    case replyCodeOf(cmd::kDownload):
    case replyCodeOf(cmd::kDownloadManual):
      break;  // packages count only while their download runs
    case replyCodeOf(cmd::kDelete):
      onDeleteAcknowledged(c, count);
      break;
    case replyCodeOf(cmd::kDeleteManual):
      if (type == 1) alderOnManualDeleteAcknowledged(c, count);
      break;
    case replyCodeOf(cmd::kRealtime):
      onRealtimeReading(c, count);
      break;
    case replyCodeOf(cmd::kDeleteAll):
      onDeleteAllAcknowledged(c);
      break;
    case replyCodeOf(cmd::kWriteInputScaling):
    case replyCodeOf(cmd::kReadInputScaling):
      // Only type 12 takes the input setup's replies, whatever their status and length.
      if (type == 12) onInputScalingReply(c, count);
      break;
    default:
      break;
  }
}

void alderDownload(LinkController& c) {
  startPackageDownload(c, cmd::kDownload);
  c.armDownloadWatchdog(2);
  c.host().openMessageDialog(text::kDownloading, false);
}

void alderDownloadType12(LinkController& c) {
  startPackageDownload(c, cmd::kDownload);
  c.armDownloadWatchdog(2);
  c.host().openMessageDialog(text::kBeginDownload, false);
}

void alderDownloadManual(LinkController& c) {
  startPackageDownload(c, cmd::kDownloadManual);
  // Re-sent like every short request, but watched like a download: a package that stops half way
  // ends with its own message and the dialog released.
  c.armDownloadWatchdog(2, kShortRequestTimeoutMs);
  c.host().openMessageDialog(text::kDownloadManual, false);
}

void alderDelete(LinkController& c) {
  LinkState& link = c.link();
  const std::uint8_t command = deletesAllAtOnce(link.modelCode) ? cmd::kDeleteAll : cmd::kDelete;
  buildCommandFrame(link, command);
  c.sendFrame();
  link.expectedReply = replyCodeOf(command);
  // The logger may be busy erasing its memory, so the request is repeated until it answers.
  c.armReplyTimeout(kShortRequestTimeoutMs, -1);
  link.progressText = text::kDeleteAuto;
  c.host().showProgress(text::kDeleteAuto);
}

void alderDeleteManual(LinkController& c) {
  LinkState& link = c.link();
  buildCommandFrame(link, cmd::kDeleteManual);
  c.sendFrame();
  link.expectedReply = replyCodeOf(cmd::kDeleteManual);
  c.armReplyTimeout(kShortRequestTimeoutMs, 2);
  link.progressText = text::kDeleteManual;
  c.host().showProgress(text::kDeleteManual);
}

void alderDeleteType12(LinkController& c) {
  if (!c.host().askYesNo(text::kDeleteAllQuestion12, "Delete")) return;
  LinkState& link = c.link();
  buildCommandFrame(link, cmd::kDeleteAll);
  c.sendFrame();
  c.armReplyTimeout(kShortRequestTimeoutMs, 0);
  link.expectedReply = replyCodeOf(cmd::kDeleteAll);
}

void alderDownloadEnded(LinkController& c) {
  endStalledPackageDownload(c);
}

void writeAlderConfiguration(LinkController& c, const CPropertiesPane_Alder& pane) {
  // With no logger on the line the write would be lost, and its time-out would start a connect
  // search that reconnects the logger behind the user's back.
  if (!c.canUseSetupPane()) return;
  if (!c.host().askOkCancel(text::kSyncQuestion)) return;
  if (const auto refusal = pane.validate()) {
    c.host().openMessageDialog(*refusal, true);
    return;
  }
  LinkState& link = c.link();
  alder::buildWriteRequest(link, c.config(), localNow());
  c.sendFrame();
  link.expectedReply = replyCodeOf(cmd::kWriteConfig);
  c.armReplyTimeout(kConfigReplyTimeoutMs, 2);
  link.progressText = text::kSynchronizing;
  c.host().showProgress(text::kSynchronizing);
}

std::unique_ptr<PaneModel> makeAlderPane(LinkController& c) {
  auto pane = std::make_unique<CPropertiesPane_Alder>(c.config(), c.settings(), c.link());
  CPropertiesPane_Alder* self = pane.get();
  pane->setActions({[&c] { c.readConfiguration(); }, [&c, self] { writeAlderConfiguration(c, *self); }});
  return pane;
}

void registerAlder(LinkController& c) {
  for (int type : {1, 9, 12}) {
    FamilyHooks& row = c.family(type);
    row.onReply = &alderOnReply;
    row.finishDownload = &alderDownloadEnded;
    // A logger may pause for seconds between packages while it reads its memory.
    row.stallMs = kPackagePauseToleranceMs;
  }
  FamilyHooks& type1 = c.family(1);
  type1.download = &alderDownload;
  type1.downloadManual = &alderDownloadManual;
  type1.deleteLogs = &alderDelete;
  type1.deleteManual = &alderDeleteManual;
  FamilyHooks& type9 = c.family(9);
  type9.download = &alderDownload;
  type9.deleteLogs = &alderDelete;
  FamilyHooks& type12 = c.family(12);
  type12.download = &alderDownloadType12;
  type12.deleteLogs = &alderDeleteType12;
}

}  // namespace ardeno
