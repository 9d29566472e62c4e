/*
 * Runs the link exchanges of logger type 4: a configuration read, a write followed by the clock
 * once acknowledged, deletes, and downloads streamed as segments or packages depending on the
 * model. Download blocks are taken before any command reply is looked at.
 */
#include "families/larch/larch_family.h"

#include "families/common/reply_steps.h"
#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/larch/larch_pane.h"
#include "families/larch/larch_records.h"
#include "families/larch/larch_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = larch_text;

constexpr int kSegmentModel = 23;  // the model whose download is a segment stream

constexpr ConfigurationWrite kWrite{.question = text::kWriteQuestion,
                                    .progress = text::kBeginWrite,
                                    .awaited = replyCodeOf(cmd::kWriteConfig),
                                    .needsLogger = false};

// Nothing follows a read here, so the parse result is left to takeConfiguration alone.
void onConfiguration(LinkController& c, std::size_t count) {
  const auto parse = [&c, count] {
    if (!larch::parseConfiguration(receivedBlock(c, count), c.config(), c.config().identity)) return false;
    c.link().modelCode = c.config().identity.modelCode;
    return true;
  };
  takeConfiguration(c, parse, kLarchPaneId, text::kConfigError, MessagePlace::Box);
}

void larchDownload(LinkController& c) {
  startStreamDownload(c, text::kBeginDownload);
}

StreamDecoder larchDecoder(LinkController& c) {
  // The choice depends on the link's modelCode, which a configuration read sets, so a download
  // decodes by whatever model the link last holds.
  return c.link().modelCode == kSegmentModel ? StreamDecoder::SegmentA : StreamDecoder::PackageA;
}

void larchStreamEnded(LinkController& c) {
  finishStreamDownload(c, larchDecoder(c), kSucceededAll);
}

bool larchStreamWhole(LinkController& c) {
  return streamWhole(c, larchDecoder(c));
}

void larchOnReply(LinkController& c, std::size_t count) {
  if (collectStreamBlock(c, count)) return;
  if (!isCheckedReply(c, count)) return;
  switch (c.link().rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      // A written configuration is followed by the clock, without a message of its own.
      if (acknowledged(c, count, larch::kAckLength)) {
        endRequest(c);
        requestSetClock(c);
      } else {
        // A refused write ends here and the clock is not set.
        endWithResult(c, false, {"", text::kWriteError}, MessagePlace::Box);
      }
      break;
    case replyCodeOf(cmd::kDelete):
      // A failed delete shows kTimeError, the same text as a failed clock set.
      endWithResult(c, statusOk(c), {text::kDeleted, text::kTimeError}, MessagePlace::Box);
      break;
    case replyCodeOf(cmd::kSetClock):
      endWithResult(c, statusOk(c), {text::kClockSet, text::kTimeError}, MessagePlace::Box);
      break;
    default:
      break;
  }
}

}  // namespace

void writeLarchConfiguration(LinkController& c, const CPropertiesPane_Larch& pane) {
  // The checks run before the frame is built, so a declined or failed write builds no write frame.
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) return;
  larch::buildWriteRequest(c.link(), c.config(), c.config().identity);
  sendWrite(c, kWrite);
}

std::unique_ptr<PaneModel> makeLarchPane(LinkController& c) {
  // Wired without the error-box action that the type 2 and 3 pane receives.
  return wireSetupPane(c, std::make_unique<CPropertiesPane_Larch>(c.config(), c.config().identity, c.link()),
                       &writeLarchConfiguration);
}

void registerLarch(LinkController& c) {
  // Type 4 is the only row this family fills.
  c.family(4) = streamFamily(&larchOnReply, &larchDownload, &larchStreamEnded, &larchStreamWhole);
}

}  // namespace ardeno
