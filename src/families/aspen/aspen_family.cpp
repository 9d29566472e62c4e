/*
 * Connects logger type 18 to the link controller. registerAspen installs the reply handler, the
 * maple family's download, the stream-end handler and the whole-stream check as the type's stream
 * hooks, all decoding with package decoder C. Replies go first to stream collection and then must
 * pass the checked-reply test. A configuration reply is parsed into the controller's config; any
 * other checked reply goes to the shared acknowledgement handler.
 */
#include "families/aspen/aspen_family.h"

#include "families/aspen/aspen_pane.h"
#include "families/aspen/aspen_records.h"
#include "families/common/reply_steps.h"
#include "families/common/stream_download.h"
#include "families/common/stream_requests.h"
#include "families/maple/maple_family.h"
#include "families/maple/maple_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = maple_text;

// The Write button's configuration; the exchange keeps the outcome it had until the acknowledgement.
constexpr ConfigurationWrite kWrite{
    .question = text::kSyncQuestion, .progress = text::kSynchronizing, .marksPending = false};

void onConfiguration(LinkController& c, std::size_t count) {
  takeConfiguration(
      c,
      [&c, count] {
        return aspen::parseConfiguration(receivedBlock(c, count), c.config(), c.config().identity);
      },
      kAspenPaneId, text::kConfigLengthError, MessagePlace::Dialog);
}

void aspenOnReply(LinkController& c, std::size_t count) {
  // A block taken by stream collection ends handling here, so stream data is never read as a
  // command reply.
  if (collectStreamBlock(c, count)) return;
  if (!isCheckedReply(c, count)) return;
  if (c.link().rxBuffer[kCommandOffset] == replyCodeOf(cmd::kReadConfig)) {
    onConfiguration(c, count);
  } else {
    onSharedAcknowledgement(c, count);
  }
}

}  // namespace

void writeAspenConfiguration(LinkController& c) {
  if (!confirmWrite(c, kWrite)) return;
  // The identity passed is the configuration's own identity field.
  aspen::buildWriteRequest(c.link(), c.config(), c.config().identity);
  sendWrite(c, kWrite);
}

void aspenDownloadEnded(LinkController& c) {
  finishStreamDownload(c, StreamDecoder::PackageC, kStreamSuccess);
}

namespace {

bool aspenStreamWhole(LinkController& c) {
  return streamWhole(c, StreamDecoder::PackageC);
}

}  // namespace

void registerAspen(LinkController& c) {
  c.family(18) = streamFamily(&aspenOnReply, &mapleDownload, &aspenDownloadEnded, &aspenStreamWhole);
}

}  // namespace ardeno
