/*
 * Runs the input-scaling exchange of type-12 loggers with model codes 51 and 53. Writes mark the
 * exchange pending without a timer, and one handler takes both replies, telling them apart by
 * reply code. The unit symbols go onto the log's channels before a write and after a read.
 */
#include "families/spruce_va/spruce_va_setup.h"

#include <span>

#include "families/common/reply_steps.h"
#include "families/spruce_va/spruce_va_records.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/log_data_set.h"

namespace ardeno {

namespace {

constexpr const char* kReading = "Read Spruce-VA configuration...";
constexpr int kReadTimeoutMs = 1300;

// The unit symbols label the channels of the log; a log started later takes them from the identity.
void showUnitSymbols(LinkController& c) {
  const InputScaling& s = c.config().inputScaling;
  for (std::size_t ch = 0; ch < 4; ++ch) {
    c.data().channelUnit[ch] = s.unitSymbol[ch];
    c.data().channelLabel[ch] = s.unitSymbol[ch];
    c.config().identity.channelUnit[ch] = s.unitSymbol[ch];
    c.config().identity.channelUnitSet[ch] = true;
  }
}

}  // namespace

bool hasInputScaling(const LinkState& link) {
  return link.connected && link.loggerType == 12 && (link.modelCode == 51 || link.modelCode == 53);
}

void readInputScaling(LinkController& c) {
  requestWithProgress(c, cmd::kReadInputScaling, kReadTimeoutMs, 2, kReading);
}

void writeInputScaling(LinkController& c) {
  LinkState& link = c.link();
  // Done before sending, so the labels follow the sent scaling even if no acknowledgement comes.
  showUnitSymbols(c);
  spruce_va::buildInputScalingWrite(link, c.config().inputScaling);
  c.sendFrame();
  link.outcome = ExchangeOutcome::Pending;
  link.expectedReply = replyCodeOf(cmd::kWriteInputScaling);
}

void onInputScalingReply(LinkController& c, std::size_t count) {
  LinkState& link = c.link();
  const std::span<const std::uint8_t> reply(link.rxBuffer.data(), count);
  c.timers().stop(TimerId::Reply);
  // The acknowledgement succeeds on its code alone; its content is not read.
  if (reply[kCommandOffset] == replyCodeOf(cmd::kWriteInputScaling)) {
    link.expectedReply = 0;
    link.outcome = ExchangeOutcome::Succeeded;
    c.host().inputScalingReplied(static_cast<int>(InputScalingReply::Written));
    return;
  }
  // Any other reply counts as a read; a parse failure leaves the exchange pending and the dialog
  // untold.
  c.host().hideProgress();
  if (!spruce_va::parseInputScaling(reply, c.config().inputScaling)) return;
  link.expectedReply = 0;
  link.outcome = ExchangeOutcome::Succeeded;
  showUnitSymbols(c);
  c.host().inputScalingReplied(static_cast<int>(InputScalingReply::Read));
}

}  // namespace ardeno
