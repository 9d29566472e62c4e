#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "link/service/service_fields.h"

namespace ardeno {

// The link controller meets the world through these three small interfaces. Each has a real
// implementation (termios, QTimer / a poll loop, Qt dialogs or terminal prompts) and a test one.

// ---- Hand-over to the controller's thread ---------------------------------------------------
// A transport that reads on a thread of its own hands every block and port error to the
// controller's thread through post(). The CLI and the tests use the poll loop of event_loop.h;
// the desktop program queues the function on the Qt event loop. post() may be called from any
// thread; the function runs later on the controller's thread, in posting order.
class EventPoster {
 public:
  virtual ~EventPoster() = default;
  virtual void post(std::function<void()> fn) = 0;
};

// ---- Transport -------------------------------------------------------------------------------
// Delivers received blocks (split by a 130 ms quiet gap, at most 1536 bytes, a lone byte dropped)
// and port errors on the controller's thread.
class TransportListener {
 public:
  virtual ~TransportListener() = default;
  virtual void onBlock(std::span<const std::uint8_t> block) = 0;
  virtual void onPortError() = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual void setListener(TransportListener* listener) = 0;
  // Opens the device at the given rate (8N1, RTS asserted, no flow control) and starts reading.
  // Closes a previously open device first. False (and nothing reported) when it cannot be opened;
  // a failure after opening arrives as onPortError().
  virtual bool open(const std::string& devicePath, int baud) = 0;
  // Writes the frame. Input already received is delivered as usual, not discarded.
  virtual bool write(std::span<const std::uint8_t> frame) = 0;
  // Stops delivering blocks; the port stays open until close() or the next open().
  virtual void requestStop() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
};

// ---- Timers ----------------------------------------------------------------------------------
enum class TimerId { Download = 1, Reply = 2, Realtime = 3 };

class Timers {
 public:
  virtual ~Timers() = default;
  // (Re)starts a periodic timer; the callback given to setHandler runs at every expiry.
  virtual void start(TimerId id, int periodMs) = 0;
  virtual void stop(TimerId id) = 0;
  virtual bool isRunning(TimerId id) const = 0;
  virtual void setHandler(std::function<void(TimerId)> handler) = 0;
};

// ---- Host ------------------------------------------------------------------------------------
enum class MessageIcon { Error, Information, Warning };
enum class DownloadMode { Auto, Manual, Exit };
enum class DeleteMode { Auto, Manual, Cancel };
enum class ChartTitle { FileName = 20, Realtime = 30 };

// What the user sees and answers. Calls that only show something return at once; questions return
// the answer. The modal message dialog is opened without blocking the caller: the serial exchange
// goes on and replaces its text while it is open.
class Host {
 public:
  virtual ~Host() = default;

  // Message box with an icon; caption empty means the program's name.
  virtual void showMessage(std::string_view text, MessageIcon icon, std::string_view caption = {}) = 0;

  // The message dialog: opened with a text, its buttons enabled or not; updateMessageDialog
  // replaces the text and, when enableButtons is true, enables OK and Cancel.
  virtual void openMessageDialog(std::string_view text, bool buttonsEnabled) = 0;
  virtual void updateMessageDialog(std::string_view text, bool enableButtons) = 0;

  // Questions.
  virtual bool askYesNo(std::string_view text, std::string_view caption) = 0;
  virtual bool askOkCancel(std::string_view text) = 0;  // the message dialog used as a question
  virtual DownloadMode chooseDownloadMode() = 0;
  virtual DeleteMode chooseDeleteMode() = 0;

  // Runs `next` once every dialog now open has been closed (at once where none is), so that a
  // question following an outcome never opens over its message, and the key that closes the
  // message cannot answer the question.
  virtual void afterDialogsClosed(std::function<void()> next) { next(); }

  // The modeless progress window.
  virtual void showProgress(std::string_view text) = 0;
  virtual void hideProgress() = 0;

  // Panes, chart, file list, trace.
  virtual void hideAllPanes() = 0;
  virtual void showPane(int paneId) = 0;
  virtual void reloadPane(int paneId) = 0;  // the pane refills its items from the configuration
  virtual void redrawChart(ChartTitle title) = 0;
  virtual void refreshFileList() = 0;
  virtual void setStatusText(int statusPane, std::string_view text) = 0;
  virtual void traceFrame(std::span<const std::uint8_t> bytes, bool sent) = 0;

  // A reply filled the service fields (link/service/service_fields.h) that the open service
  // dialog of that kind shows. Hosts without service dialogs ignore it.
  virtual void serviceFieldsArrived(ServiceDialog /*dialog*/) {}

  // The input setup dialog, when one is open, hears that its read or write was answered
  // (LoggerConfig::inputScaling holds what the logger sent). 177: read, 179: written.
  virtual void inputScalingReplied(int /*reply*/) {}
};

}  // namespace ardeno
