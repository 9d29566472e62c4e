/*
 * Shared steps of reply handling and configuration writes, built on LinkController. Replies are
 * read from rxBuffer. A reply ends the awaited request by stopping the reply timer, hiding the
 * progress and clearing expectedReply, and the exchange outcome is set before its text is shown. A
 * write goes through confirmWrite, then the family builds its frame, then sendWrite marks the
 * exchange pending and awaits the acknowledgement with two re-sends.
 */
#include "families/common/reply_steps.h"

#include "link/frame_codec.h"
#include "logdata/app_settings.h"

namespace ardeno {

std::span<const std::uint8_t> receivedBlock(LinkController& c, std::size_t count) {
  return std::span<const std::uint8_t>(c.link().rxBuffer.data(), count);
}

bool isCheckedReply(LinkController& c, std::size_t count) {
  // The count is checked against rxBuffer before the span is built, so checkReply only sees bytes
  // inside the buffer.
  return count >= kPlainFrameLength && count <= c.link().rxBuffer.size() &&
         checkReply(receivedBlock(c, count));
}

bool statusOk(LinkController& c) {
  // No length check is made here; acknowledged tests the count first, so the byte belongs to a
  // reply of the expected length.
  return c.link().rxBuffer[kParameterOffset] == 1;
}

bool acknowledged(LinkController& c, std::size_t count, std::size_t ackLength) {
  return count == ackLength && statusOk(c);
}

void stopWaiting(LinkController& c) {
  c.timers().stop(TimerId::Reply);
  c.host().hideProgress();
}

void endRequest(LinkController& c) {
  stopWaiting(c);
  c.link().expectedReply = 0;
}

void setOutcome(LinkController& c, bool succeeded) {
  c.link().outcome = succeeded ? ExchangeOutcome::Succeeded : ExchangeOutcome::Failed;
}

void finishExchange(LinkController& c, bool succeeded, ResultTexts texts, MessagePlace place) {
  setOutcome(c, succeeded);
  const char* message = succeeded ? texts.success : texts.failure;
  if (place == MessagePlace::Dialog) {
    c.host().openMessageDialog(message, true);
  } else {
    c.host().showMessage(message, succeeded ? MessageIcon::Information : MessageIcon::Error);
  }
}

void endWithResult(LinkController& c, bool succeeded, ResultTexts texts, MessagePlace place) {
  endRequest(c);
  finishExchange(c, succeeded, texts, place);
}

bool takeConfiguration(LinkController& c, const std::function<bool()>& parse, int paneId, const char* failure,
                       MessagePlace place) {
  endRequest(c);
  if (!parse()) {
    // The empty success text is never shown, because succeeded is false here.
    finishExchange(c, false, {"", failure}, place);
    return false;
  }
  // On success only the outcome is set and no text is shown; the reloaded pane is what the user
  // sees.
  setOutcome(c, true);
  c.host().reloadPane(paneId);
  return true;
}

void takeWriteAcknowledgement(LinkController& c, bool confirmed, ResultTexts texts) {
  endWithResult(c, confirmed, texts, MessagePlace::Dialog);
  // The delete offer follows the dialog that shows the success text.
  if (confirmed && c.settings().showDeleteAfterSync != 0) c.offerDeleteAfterWrite();
}

bool passesChecks(LinkController& c, const ConfigurationWrite& write,
                  const std::optional<std::string>& refusal) {
  if (!refusal) return true;
  // Without refusalFails the outcome is left as it was, so a refused entry neither fails the
  // exchange nor marks it pending.
  if (write.refusalFails) setOutcome(c, false);
  c.host().openMessageDialog(*refusal, true);
  return false;
}

bool confirmWrite(LinkController& c, const ConfigurationWrite& write,
                  const std::function<std::optional<std::string>()>& validate) {
  if (write.needsLogger && !c.canUseSetupPane()) return false;
  if (!c.host().askOkCancel(write.question)) return false;
  // validate runs only after the user has answered OK; an empty function means no checks.
  return !validate || passesChecks(c, write, validate());
}

void awaitWithProgress(LinkController& c, std::uint8_t awaited, int timeoutMs, int resendCount,
                       const char* progress) {
  LinkState& link = c.link();
  link.expectedReply = awaited;
  c.armReplyTimeout(timeoutMs, resendCount);
  link.progressText = progress;
  c.host().showProgress(progress);
}

void requestWithProgress(LinkController& c, std::uint8_t command, int timeoutMs, int resendCount,
                         const char* progress) {
  buildCommandFrame(c.link(), command);
  c.sendFrame();
  // The awaited code is derived from the command with replyCodeOf, so the request and the reply it
  // waits for stay paired.
  awaitWithProgress(c, replyCodeOf(command), timeoutMs, resendCount, progress);
}

void sendWrite(LinkController& c, const ConfigurationWrite& write) {
  c.sendFrame();
  // Pending is set after the frame has gone out and before the acknowledgement is awaited.
  if (write.marksPending) c.link().outcome = ExchangeOutcome::Pending;
  awaitWithProgress(c, write.awaited, write.timeoutMs, 2, write.progress);
}

std::function<void(std::string_view)> errorBoxAction(LinkController& c) {
  // The lambda holds c by reference, so the controller must outlive whatever keeps this action.
  return [&c](std::string_view message) { c.host().showMessage(message, MessageIcon::Error); };
}

}  // namespace ardeno
