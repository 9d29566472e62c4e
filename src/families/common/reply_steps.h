#pragma once

// The steps every family's reply handler and Write button take, so that a family's handler holds
// only its codes, its records, its texts and its exceptions.
//
// A reply ends the request it answers (endRequest), then ends the exchange with one of two texts
// (finishExchange) in the message dialog the request opened or in a message box: loggers and
// scripts see the outcome, the user sees the text. The configuration reply and the write
// acknowledgement add their own steps around that.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/link_controller.h"

namespace ardeno {

class PaneModel;

// Where an exchange's last text is shown.
enum class MessagePlace { Dialog, Box };

// The text for a logger that did what was asked, and the one for a logger that did not.
struct ResultTexts {
  const char* success;
  const char* failure;
};

// The block just received, as far as it was filled.
std::span<const std::uint8_t> receivedBlock(LinkController& link, std::size_t count);

// A reply no shorter than a plain frame whose frame checks.
bool isCheckedReply(LinkController& link, std::size_t count);

// The status byte of an acknowledgement is 1: the logger did what was asked.
bool statusOk(LinkController& link);

// An acknowledgement of its own length whose status is 1.
bool acknowledged(LinkController& link, std::size_t count, std::size_t ackLength);

// The awaited reply came: the re-sends stop and the progress goes.
void stopWaiting(LinkController& link);

// stopWaiting, and no reply is awaited any more.
void endRequest(LinkController& link);

void setOutcome(LinkController& link, bool succeeded);

// Sets the outcome and shows the text that says it.
void finishExchange(LinkController& link, bool succeeded, ResultTexts texts, MessagePlace place);

// An acknowledgement that ends its request and the exchange at once.
void endWithResult(LinkController& link, bool succeeded, ResultTexts texts, MessagePlace place);

// The configuration reply: the request ends and `parse` takes the record. A record it refuses ends
// the exchange with `failure`; a record it takes ends it as succeeded and reloads the pane.
// `parse` also adopts what the family keeps from the record (model code, address, state).
bool takeConfiguration(LinkController& link, const std::function<bool()>& parse, int paneId,
                       const char* failure, MessagePlace place);

// The write acknowledgement of the loggers that offer to delete their logs after a write: the
// exchange ends in the dialog, and a confirmed write offers the delete when the settings ask for
// it.
void takeWriteAcknowledgement(LinkController& link, bool confirmed, ResultTexts texts);

// Awaits the reply `awaited`: the request is re-sent `resendCount` times (-1: until it is answered)
// every `timeoutMs`, and `progress` is shown until the reply comes.
void awaitWithProgress(LinkController& link, std::uint8_t awaited, int timeoutMs, int resendCount,
                       const char* progress);

// Sends the plain request `command` and awaits its reply as awaitWithProgress does.
void requestWithProgress(LinkController& link, std::uint8_t command, int timeoutMs, int resendCount,
                         const char* progress);

// How a family's Write button sends its configuration.
struct ConfigurationWrite {
  const char* question;      // asked before anything is checked or sent
  const char* progress;      // shown while the acknowledgement is awaited
  std::uint8_t awaited = 0;  // the reply code awaited; 0 where the reply is told apart by its code
  int timeoutMs = kConfigReplyTimeoutMs;
  // With no logger on the line the write would be lost, and its time-out would start a connect
  // search that reconnects the logger behind the user's back.
  bool needsLogger = true;
  bool marksPending = true;   // the exchange is pending until the acknowledgement
  bool refusalFails = false;  // refused entries end the exchange as failed
};

// Checks the entries: a refusal is shown in the dialog and nothing is sent. True when none.
bool passesChecks(LinkController& link, const ConfigurationWrite& write,
                  const std::optional<std::string>& refusal);

// Asks the question, then checks the entries `validate` returns (none without it). True when the
// write may be built and sent.
bool confirmWrite(LinkController& link, const ConfigurationWrite& write,
                  const std::function<std::optional<std::string>()>& validate = {});

// Sends the write request the family built and waits for its acknowledgement.
void sendWrite(LinkController& link, const ConfigurationWrite& write);

// The action of a pane that reports a refused entry in an error box.
std::function<void(std::string_view)> errorBoxAction(LinkController& link);

// A setup pane wired to the link: Read reads the configuration, Write runs the family's write with
// the pane's entries, and the pane's further actions follow in their order.
template <class Pane, class... More>
std::unique_ptr<PaneModel> wireSetupPane(LinkController& c, std::unique_ptr<Pane> pane,
                                         void (*write)(LinkController&, const Pane&), More... more) {
  Pane* self = pane.get();
  pane->setActions(
      {[&c] { c.readConfiguration(); }, [&c, self, write] { write(c, *self); }, std::move(more)...});
  return pane;
}

}  // namespace ardeno
