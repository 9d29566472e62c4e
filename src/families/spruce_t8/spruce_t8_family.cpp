/*
 * Drives logger type 17: it handles the replies for its package download, configuration read and
 * write, realtime readings and delete-all. While a download reply is awaited, every reply is split
 * into 20-byte records without a check. Otherwise a checked reply is dispatched on its command
 * byte. Download and delete requests reuse the type-12 functions of the alder family. The write
 * carries the PC's local time, unlike the type-16 write.
 */
#include "families/spruce_t8/spruce_t8_family.h"

#include "families/alder/alder_family.h"
#include "families/common/local_clock.h"
#include "families/common/package_download.h"
#include "families/common/realtime_reading.h"
#include "families/common/reply_steps.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "families/spruce_t8/spruce_t8_records.h"
#include "families/spruce_t8/spruce_t8_texts.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"

namespace ardeno {

namespace {

namespace text = spruce_t8_text;

constexpr std::size_t kRecordLength = 20;  // stamp and eight 16-bit tenths

// No timeout is given here, so the write uses ConfigurationWrite's default.
constexpr ConfigurationWrite kWrite{text::kSyncQuestion, text::kSynchronizing,
                                    replyCodeOf(cmd::kWriteConfig)};

void onConfiguration(LinkController& c, std::size_t count) {
  takeConfiguration(
      c, [&c, count] { return spruce_t8::parseConfiguration(receivedBlock(c, count), c.link(), c.config()); },
      kSpruceT8PaneId, text::kFailed, MessagePlace::Dialog);
}

void onPackage(LinkController& c, std::span<const std::uint8_t> package) {
  // A package that ends an empty download is not handed on as a numbered package.
  if (!endsEmptyDownload(c, package)) onNumberedPackage(c, package);
}

void onRealtimeReading(LinkController& c, std::size_t count) {
  SampleRow row{};
  // Decoding uses the configured channel count, and a reading that fails to decode is dropped.
  if (spruce_t8::decodeRealtime(receivedBlock(c, count), c.config().identity.channelCount, row))
    appendRealtimeReading(c, row);
}

void spruceT8OnReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  // A count larger than the receive buffer is ignored before any reply is read.
  if (count > link.rxBuffer.size()) return;
  // This test runs before the reply check, so download packages are never dispatched on a command
  // byte.
  if (link.expectedReply == replyCodeOf(cmd::kDownload)) {
    takePackages(c, count, kRecordLength, &onPackage);
    return;
  }
  if (!isCheckedReply(c, count)) return;
  switch (link.rxBuffer[kCommandOffset]) {
    case replyCodeOf(cmd::kReadConfig):
      onConfiguration(c, count);
      break;
    case replyCodeOf(cmd::kWriteConfig):
      takeWriteAcknowledgement(c, acknowledged(c, count, spruce_t8::kAckLength),
                               {text::kWriteSucceeded, text::kWriteFailed});
      break;
    case replyCodeOf(cmd::kRealtime):
      onRealtimeReading(c, count);
      break;
    case replyCodeOf(cmd::kDeleteAll):
      endWithResult(c, statusOk(c), {text::kDeleted, text::kFailed}, MessagePlace::Dialog);
      break;
    default:
      break;
  }
}

}  // namespace

void writeSpruceT8Configuration(LinkController& c, const CPropertiesPane_SpruceT8& pane) {
  if (!confirmWrite(c, kWrite, [&pane] { return pane.validate(); })) return;
  // The local time is taken at the moment of the write and built into the request.
  spruce_t8::buildWriteRequest(c.link(), c.config(), localNow());
  sendWrite(c, kWrite);
}

std::unique_ptr<PaneModel> makeSpruceT8Pane(LinkController& c) {
  return wireSetupPane(c, std::make_unique<CPropertiesPane_SpruceT8>(c.config(), c.settings(), c.link()),
                       &writeSpruceT8Configuration);
}

void registerSpruceT8(LinkController& c) {
  // Type 17 takes its download and delete requests from type 12.
  c.family(17) = packageFamily(&spruceT8OnReply, &alderDownloadType12, &alderDeleteType12);
}

}  // namespace ardeno
