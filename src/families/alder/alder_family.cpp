/*
 * Implements the link-level behaviour of logger types 1, 9 and 12: the commands that start
 * downloads and deletes, and the reply handler that routes each received block. registerAlder puts
 * these functions into the controller's family rows. alderOnReply first checks whether a download
 * is running; if one is, the block is cut into fixed-length packages. Otherwise it handles checked
 * replies by their command byte. The shared state is the controller's LinkState: expectedReply
 * marks the awaited answer and is cleared when an exchange ends, and freshConnection lets the
 * input-scaling read happen only once after connecting.
 */
#include "families/alder/alder_family.h"

#include "families/alder/alder_pane.h"
#include "families/alder/alder_records.h"
#include "families/alder/alder_texts.h"
#include "families/common/local_clock.h"
#include "families/common/log_saving.h"
#include "families/common/package_decoder.h"
#include "families/common/package_download.h"
#include "families/common/realtime_reading.h"
#include "families/common/reply_steps.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

namespace text = alder_text;

// A manual package of exactly this length holds no logs; shorter packages are ignored entirely.
constexpr std::size_t kEmptyManualPackage = 26;
// Reply timeout shared by the manual download's watchdog and by the delete requests.
constexpr int kShortRequestTimeoutMs = 1300;

// For these models the delete command is kDeleteAll instead of kDelete, and their delete-all
// acknowledgement also stops the reply timer when the type is 1.
bool deletesAllAtOnce(int modelCode) {
  return modelCode == 50 || modelCode == 51 || modelCode == 53;
}

// The Write button's configuration; the exchange keeps the outcome it had until the acknowledgement.
constexpr ConfigurationWrite kWrite{.question = text::kSyncQuestion,
                                    .progress = text::kSynchronizing,
                                    .awaited = replyCodeOf(cmd::kWriteConfig),
                                    .marksPending = false};

void showFinalText(LinkController& c, const char* message) {
  c.link().progressText = message;
  c.host().updateMessageDialog(message, true);
}

// expectedReply is set to the download's reply code so that takesPackages routes the following
// blocks to package cutting. The package state is reset before any of them can arrive.
void startPackageDownload(LinkController& c, std::uint8_t command) {
  buildCommandFrame(c.link(), command);
  c.sendFrame();
  resetPackageDownload(c);
  c.link().expectedReply = replyCodeOf(command);
}

// The parse step also copies the parsed model code into the link, so that the checks below and
// later record formats use the new model. A failed parse is reported by takeConfiguration in the
// dialog, and nothing further happens.
void onConfiguration(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  const auto parse = [&c, &link, count] {
    if (!alder::parseConfiguration(receivedBlock(c, count), link.loggerType, c.config())) return false;
    link.modelCode = c.config().identity.modelCode;
    return true;
  };
  if (!takeConfiguration(c, parse, kAlderPaneId, text::kConfigLengthError, MessagePlace::Dialog)) return;
  // Type 12 always asks for input scaling; type 1 asks only for models 51 and 53. A configuration
  // of 99 bytes never asks.
  const bool asksInputScaling =
      link.loggerType == 12 || (link.loggerType == 1 && (link.modelCode == 51 || link.modelCode == 53));
  if (count != 99 && asksInputScaling && link.freshConnection) {
    // Cleared first, so only the first configuration after connecting triggers the request.
    link.freshConnection = false;
    if (hasInputScaling(link)) {
      // Its answer is awaited like any other, so that the next request does not cross it.
      readInputScaling(c);
      return;
    }
    // Without stored input scaling, the read request is only sent. Its reply is taken in
    // alderOnReply, and only for type 12.
    buildCommandFrame(link, cmd::kReadInputScaling);
    c.sendFrame();
  }
}

void onAutomaticPackage(LinkController& c, std::span<const std::uint8_t> package) {
  // endsEmptyDownload decides whether the package closes an empty download; any other package is
  // decoded as numbered.
  if (!endsEmptyDownload(c, package)) onNumberedPackage(c, package);
}

void onDeleteAcknowledged(LinkController& c, std::size_t count) {
  // The request ends whatever the length. An acknowledgement of the wrong length finishes no
  // exchange and shows no message.
  endRequest(c);
  if (count != alder::kAckLength) return;
  finishExchange(c, statusOk(c), {kSuccess, text::kDeleteFailed}, MessagePlace::Dialog);
}

// Only the first manual package is taken; the download ends with it.
void onManualPackage(LinkController& c, std::span<const std::uint8_t> package) {
  if (package.size() < kEmptyManualPackage) return;
  if (package.size() == kEmptyManualPackage) {
    // Clearing expectedReply stops takesPackages from cutting further blocks, so the empty
    // download ends here.
    c.timers().stop(TimerId::Download);
    c.link().expectedReply = 0;
    showFinalText(c, text::kNoManualLogs);
    return;
  }
  LinkState& link = c.link();
  // The progress is read out of the link, advanced by decoding, and stored back before the
  // download finishes.
  PackageProgress progress = packageProgress(link);
  // "Show Dew Point" adds dew points only to a log of temperature and humidity.
  const bool dewPoints = c.settings().showDewPoint != 0 && pairsTemperatureWithHumidity(c.data());
  decodeManualPackage(package, manualRecordFormat(link.modelCode, dewPoints), c.data(), progress);
  storePackageProgress(link, progress);
  finishDownload(c);
}

// Blocks of a running download are cut into packages by their own lengths, whatever the blocks.
bool takesPackages(const LinkState& link, std::size_t count) {
  // The block must fit the receive buffer. Manual-download blocks are cut into packages only for
  // type 1.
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
    // The package length depends on the model and the Show Dew Point setting, so both must match
    // the logger's record layout.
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
  endRequest(c);
  // The message depends first on the length and then on the outcome. For example, a correct-length
  // block with a failed status gives kManualDeleteFailed.
  const bool deleted = acknowledged(c, count, alder::kAckLength);
  setOutcome(c, deleted);
  const char* message = count != alder::kAckLength ? text::kManualDeleteWrongLength
                        : deleted                  ? kSuccess
                                                   : text::kManualDeleteFailed;
  c.host().openMessageDialog(message, true);
}

namespace {

void onRealtimeReading(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  // A 31-byte block is a reading for any type; a 37-byte block counts only for type 12.
  const bool wide = link.loggerType == 12 && count == 37;
  if (count != 31 && !wide) return;
  if (wide && !link.realtimeActive) {
    // A type-12 logger may start streaming readings by itself; the link follows it.
    link.realtimeActive = true;
    link.workState = kWorkStateRealtime;
    c.startLoggerLog();
  }
  SampleRow row{};
  // A reading that fails to decode is dropped without ending realtime.
  if (!alder::decodeRealtime(receivedBlock(c, count), link.loggerType, link.modelCode, c.data(), row)) return;
  appendRealtimeReading(c, row);
}

void onDeleteAllAcknowledged(LinkController& c) {
  LinkState& link = c.link();
  // For type 1 models other than 50, 51 and 53, the reply timer is left running.
  if (link.loggerType != 1 || deletesAllAtOnce(link.modelCode)) c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
  finishExchange(c, statusOk(c), {text::kDeleteAllSucceeded, text::kDeleteAllFailed}, MessagePlace::Dialog);
  link.expectedReply = 0;
}

void alderOnReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  // This check comes before isCheckedReply, so package blocks of a running download bypass the
  // reply checks.
  if (takesPackages(link, count)) {
    onDownloadBlock(c, count);
    return;
  }
  if (!isCheckedReply(c, count)) return;
  const int type = link.loggerType;
  // Replies are told apart by the byte at kCommandOffset, which holds the reply code of the
  // request.
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      takeWriteAcknowledgement(
          c, acknowledged(c, count, alder::kAckLength),
          {type == 12 ? text::kWriteSucceeded12 : text::kWriteSucceeded, text::kWriteFailed});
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

}  // namespace

void alderDownload(LinkController& c) {
  // Same as alderDownloadType12 except for the dialog text.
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
  // Models 50, 51 and 53 erase through kDeleteAll; the others erase through kDelete. Each answer
  // goes to its own handler in alderOnReply.
  const std::uint8_t command = deletesAllAtOnce(c.link().modelCode) ? cmd::kDeleteAll : cmd::kDelete;
  // The logger may be busy erasing its memory, so the request is repeated until it answers.
  requestWithProgress(c, command, kShortRequestTimeoutMs, -1, text::kDeleteAuto);
}

void alderDeleteManual(LinkController& c) {
  requestWithProgress(c, cmd::kDeleteManual, kShortRequestTimeoutMs, 2, text::kDeleteManual);
}

void alderDeleteType12(LinkController& c) {
  // This one asks its own question. Answering no sends nothing.
  if (!c.host().askYesNo(text::kDeleteAllQuestion12, "Delete")) return;
  LinkState& link = c.link();
  buildCommandFrame(link, cmd::kDeleteAll);
  c.sendFrame();
  c.armReplyTimeout(kShortRequestTimeoutMs, 0);
  // Lets onDeleteAllAcknowledged clear this again once the acknowledgement arrives.
  link.expectedReply = replyCodeOf(cmd::kDeleteAll);
}

void writeAlderConfiguration(LinkController& c, const CPropertiesPane_Alder& pane) {
  // The pane's validation runs inside confirmWrite. On refusal nothing is built or sent.
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) return;
  // The request carries the PC's local time along with the configuration.
  alder::buildWriteRequest(c.link(), c.config(), localNow());
  sendWrite(c, kWrite);
}

std::unique_ptr<PaneModel> makeAlderPane(LinkController& c) {
  return wireSetupPane(c, std::make_unique<CPropertiesPane_Alder>(c.config(), c.settings(), c.link()),
                       &writeAlderConfiguration);
}

void registerAlder(LinkController& c) {
  FamilyHooks& type1 = c.family(1);
  // Types 1, 9 and 12 share alderOnReply. Only type 1 gets manual download and delete, and type 12
  // has its own download and delete commands.
  type1 = packageFamily(&alderOnReply, &alderDownload, &alderDelete);
  type1.downloadManual = &alderDownloadManual;
  type1.deleteManual = &alderDeleteManual;
  c.family(9) = packageFamily(&alderOnReply, &alderDownload, &alderDelete);
  c.family(12) = packageFamily(&alderOnReply, &alderDownloadType12, &alderDeleteType12);
}

}  // namespace ardeno
