#include "families/birch/birch_family.h"

#include "families/alder/alder_family.h"
#include "families/birch/birch_pane.h"
#include "families/birch/birch_records.h"
#include "families/birch/birch_texts.h"
#include "families/common/local_clock.h"
#include "families/common/package_decoder.h"
#include "families/common/package_download.h"
#include "families/common/raw_stream_download.h"
#include "families/common/realtime_reading.h"
#include "families/common/reply_steps.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = birch_text;

constexpr int kDeleteTimeoutMs = 2600;

constexpr ConfigurationWrite kWrite{text::kWriteQuestion, text::kSynchronizing};

void onConfiguration(LinkController& c, std::size_t count) {
  takeConfiguration(
      c, [&c, count] { return birch::parseConfiguration(receivedBlock(c, count), c.link(), c.config()); },
      kBirchPaneId, text::kConfigError, MessagePlace::Dialog);
}

void onPackage(LinkController& c, std::span<const std::uint8_t> package) {
  if (!endsEmptyDownload(c, package)) onWidePackage(c, package);
}

void onRealtimeReading(LinkController& c, std::size_t count) {
  SampleRow row{};
  if (birch::decodeRealtime(receivedBlock(c, count), c.link().modelCode, row)) appendRealtimeReading(c, row);
}

void birchDownload(LinkController& c) {
  if (birch::streamsItsMemory(c.link().modelCode)) {
    startRawStreamDownload(c, text::kBeginDownload);
    return;
  }
  alderDownloadType12(c);
}

// The answer to the download request of a streaming model. The delete waits for the same code,
// so only a running download takes it.
void onDownloadAnswerOfStream(LinkController& c, std::size_t count) {
  if (birch::streamsItsMemory(c.link().modelCode) && c.timers().isRunning(TimerId::Download))
    onDownloadAnswer(c, count);
}

void birchDelete(LinkController& c) {
  if (!c.host().askYesNo(text::kDeleteQuestion, "Delete")) return;
  LinkState& link = c.link();
  buildCommandFrame(link, cmd::kDeleteAll);
  c.sendFrame();
  link.expectedReply = replyCodeOf(cmd::kDelete);
  c.armReplyTimeout(kDeleteTimeoutMs, 2);
}

void birchOnReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  if (count > link.rxBuffer.size()) return;
  // The raw-stream mode shares its value with the reply code of the manual-log delete; only a
  // running download collects a stream.
  if (c.timers().isRunning(TimerId::Download) && collectRawStreamBlock(c, count)) return;
  if (link.expectedReply == replyCodeOf(cmd::kDownload)) {
    takePackages(c, count, static_cast<std::size_t>(wideRecordFormat(link.modelCode).length), &onPackage);
    return;
  }
  if (link.expectedReply == replyCodeOf(cmd::kDownloadManual)) {
    alderOnManualBlock(c, count);
    return;
  }
  if (!isCheckedReply(c, count)) return;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      takeWriteAcknowledgement(c, acknowledged(c, count, birch::kAckLength),
                               {text::kWriteSucceeded, text::kWriteFailed});
      break;
    case kDownloadAnswer:
      onDownloadAnswerOfStream(c, count);
      break;
    case replyCodeOf(cmd::kRealtime):
      onRealtimeReading(c, count);
      break;
    case replyCodeOf(cmd::kDeleteAll):
      // The reply timer stops for every model code: left running, it would send the delete again
      // after the logger had confirmed it, and end with a failure message.
      endWithResult(c, statusOk(c), {text::kDeleted, text::kDeleteFailed}, MessagePlace::Dialog);
      break;
    case replyCodeOf(cmd::kDeleteManual):
      alderOnManualDeleteAcknowledged(c, count);
      break;
    default:
      break;
  }
}

}  // namespace

void writeBirchConfiguration(LinkController& c, const CPropertiesPane_Birch& pane) {
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) return;
  birch::buildWriteRequest(c.link(), c.config(), localNow());
  sendWrite(c, kWrite);
}

std::unique_ptr<PaneModel> makeBirchPane(LinkController& c) {
  return wireSetupPane(c, std::make_unique<CPropertiesPane_Birch>(c.config(), c.settings(), c.link()),
                       &writeBirchConfiguration);
}

void registerBirch(LinkController& c) {
  // The stream of models 70, 71 and 72 is ended by the link with the stream-record decoder that
  // type 7 uses.
  FamilyHooks& row = c.family(19);
  row = packageFamily(&birchOnReply, &birchDownload, &birchDelete);
  // Its manual logs are fetched and deleted with the requests of type 1, and answered alike.
  row.downloadManual = &alderDownloadManual;
  row.deleteManual = &alderDeleteManual;
}

}  // namespace ardeno
