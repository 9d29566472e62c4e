/*
 * Sends the delete-all and set-clock requests of the stream families and fills a family's hook row
 * with them and the shared stall time.
 */
#include "families/common/stream_requests.h"

#include "families/common/local_clock.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "link/link_texts.h"

namespace ardeno {

namespace {
constexpr int kDeleteTimeoutMs = 2600;
constexpr int kClockTimeoutMs = 1300;
}  // namespace

void requestDeleteAll(LinkController& c) {
  // On No, nothing is sent and no timeout is armed.
  if (!c.host().askYesNo(text::kDeleteAllQuestion, text::kDeleteCaption)) return;
  LinkState& link = c.link();
  buildCommandFrame(link, cmd::kDelete);
  c.sendFrame();
  link.expectedReply = replyCodeOf(cmd::kDelete);
  c.armReplyTimeout(kDeleteTimeoutMs, 2);
}

void requestSetClock(LinkController& c) {
  LinkState& link = c.link();
  buildClockFrame(link, localNow());
  c.sendFrame();
  c.armReplyTimeout(kClockTimeoutMs, 2);
  // expectedReply is cleared here, so a reply code awaited before no longer applies while the
  // clock request is pending.
  link.expectedReply = 0;
}

FamilyHooks streamFamily(ReplyHandler onReply, LinkAction download, LinkAction finishDownload,
                         LinkCheck downloadWhole) {
  FamilyHooks row;
  row.onReply = onReply;
  row.download = download;
  row.deleteLogs = &requestDeleteAll;
  row.finishDownload = finishDownload;
  row.downloadWhole = downloadWhole;
  row.stallMs = kDownloadStallMs;
  row.setClock = &requestSetClock;
  return row;
}

}  // namespace ardeno
