/*
 * Drives logger type 16: it dispatches its replies, streams and decodes its download, and sends
 * its configuration write. registerSpruceT2 installs four handlers in family slot 16. Each reply
 * goes first to the download stream collector. Only a reply the collector does not take is checked
 * and then dispatched on its command byte. That byte selects configuration read, write
 * acknowledgement, delete or set-clock. The Write button confirms and validates before it builds
 * the request into the link's transmit buffer and sends it.
 */
#include "families/spruce_t2/spruce_t2_family.h"

#include <span>

#include "families/common/reply_steps.h"
#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/spruce_t2/spruce_t2_pane.h"
#include "families/spruce_t2/spruce_t2_records.h"
#include "families/spruce_t2/spruce_t2_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = spruce_t2_text;

// The write waits for the write command's reply code, with a timeoutMs of 3900.
constexpr ConfigurationWrite kWrite{.question = text::kWriteQuestion,
                                    .progress = text::kBeginWrite,
                                    .awaited = replyCodeOf(cmd::kWriteConfig),
                                    .timeoutMs = 3900};

// Every acknowledgement ends in a message box; a refusal is a communication error.
void endAcknowledged(LinkController& c, bool succeeded, const char* success) {
  endWithResult(c, succeeded, {success, text::kCommError}, MessagePlace::Box);
}

void spruceT2Download(LinkController& c) {
  startStreamDownload(c, text::kBeginDownload);
}

void spruceT2StreamEnded(LinkController& c) {
  LinkState& link = c.link();
  StreamDecodeSummary summary;
  // A buffer shorter than 6 bytes is not decoded. It leaves zero samples and a default summary,
  // which is reported the same way as a decoded stream.
  if (link.downloadBuffer.size() >= 6) {
    const spruce_t2::StreamResult r = spruce_t2::decodeStream(link.downloadBuffer, c.data());
    summary.capacityReached = r.capacityReached;
    // A frame head without a record is what an empty logger sends.
    summary.endMissing = !r.whole && !r.damaged && r.records > 0;
    // A damaged stream yields nothing, so it counts as a single damaged package however long it
    // is.
    summary.damagedPackages = r.damaged ? 1 : 0;
    summary.impossibleStamps = r.impossibleStamps;
    summary.records = static_cast<long>(r.records);
  } else {
    c.data().sampleCount = 0;
  }
  finishDecodedStream(c, summary, kSucceededAll);
}

bool spruceT2StreamWhole(LinkController& c) {
  const std::span<const std::uint8_t> stream = c.link().downloadBuffer;
  // The 19-byte stream of an empty logger has no check byte, so it is accepted as whole before the
  // frame search is tried.
  if (stream.size() == spruce_t2::kEmptyStreamLength) return true;
  const std::size_t frame = spruce_t2::wholeFrameLength(stream);
  // The record count comes from the frame length. For example, a 37-byte frame gives (37 - 16 - 5)
  // / 8 = 2 records.
  return streamWhole(c, frame > 0, frame > 0 ? static_cast<long>(spruce_t2::recordsOfFrame(frame)) : 0);
}

void spruceT2OnReply(LinkController& c, std::size_t count) {
  // Download blocks are collected before any reply check, so stream bytes are never dispatched on
  // their command byte.
  if (collectStreamBlock(c, count)) return;
  if (!isCheckedReply(c, count)) return;
  switch (c.link().rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      // The reply is taken whatever its record holds.
      takeConfiguration(
          c,
          [&c, count] {
            spruce_t2::parseConfiguration(receivedBlock(c, count), c.link(), c.config());
            return true;
          },
          kSpruceT2PaneId, "", MessagePlace::Box);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      // A write is accepted only when the reply has the 21-byte acknowledgement length checked by
      // acknowledged().
      endAcknowledged(c, acknowledged(c, count, spruce_t2::kAckLength), text::kWritten);
      break;
    case replyCodeOf(cmd::kDelete):
      // Delete and set-clock are judged by the reply's status alone, not by its length.
      endAcknowledged(c, statusOk(c), text::kDeleted);
      break;
    case replyCodeOf(cmd::kSetClock):
      endAcknowledged(c, statusOk(c), text::kClockSet);
      break;
    default:
      break;
  }
}

}  // namespace

void writeSpruceT2Configuration(LinkController& c, const CPropertiesPane_SpruceT2& pane) {
  // A refused confirmation or a failed validation returns before the transmit buffer is touched.
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) return;
  spruce_t2::buildWriteRequest(c.link(), c.config());
  sendWrite(c, kWrite);
}

std::unique_ptr<PaneModel> makeSpruceT2Pane(LinkController& c) {
  // The pane gets the write function, a clock-sync action and an error-box action.
  return wireSetupPane(
      c, std::make_unique<CPropertiesPane_SpruceT2>(c.config(), c.settings(), c.link()),
      &writeSpruceT2Configuration, [&c] { requestSetClock(c); }, errorBoxAction(c));
}

void registerSpruceT2(LinkController& c) {
  // Download ends are judged by spruceT2StreamWhole, and spruceT2StreamEnded decodes the stream
  // once it has ended.
  c.family(16) =
      streamFamily(&spruceT2OnReply, &spruceT2Download, &spruceT2StreamEnded, &spruceT2StreamWhole);
}

}  // namespace ardeno
