/*
 * Runs the offload of one logger through a LinkSession of its own. Offload::run chains identify,
 * download, readBack, store, clear and setClock, and stops at the first step that returns false;
 * each failure emits one `failed` event whose reason is flattened to a single line. SerialClaims
 * is shared by all workers and guarded by a mutex, so a port whose logger reports a serial already
 * held elsewhere is refused during identify. Until clear, the scripted answers decline every
 * question; clear alone turns yes on and restores the cautious set afterwards.
 */
#include "cli/watch/offload_worker.h"

#include <filesystem>

#include "cli/connected_logger.h"
#include "cli/link_runner.h"
#include "logdata/log_folder.h"
#include "logdata/saved_log_check.h"
#include "store/database_writer.h"

namespace ardeno::cli {

bool SerialClaims::claim(const std::string& serial, const std::string& port, std::string& holder) {
  const std::lock_guard lock(mutex_);
  // try_emplace inserts only for an unknown serial, and the same port claiming again succeeds. For
  // example, with serial A held by ttyACM0, a claim from ttyACM1 returns false and sets holder to
  // ttyACM0.
  const auto [it, fresh] = portOf_.try_emplace(serial, port);
  if (fresh || it->second == port) return true;
  holder = it->second;
  return false;
}

void SerialClaims::release(const std::string& port) {
  const std::lock_guard lock(mutex_);
  // Removes every serial this port holds, found by value because the map is keyed by serial.
  std::erase_if(portOf_, [&port](const auto& entry) { return entry.second == port; });
}

namespace {

// Upper bound on the download wait before the download is ended from this side.
constexpr auto kDownloadLimit = std::chrono::minutes(10);

// A message of the link as one line: without the line breaks dialog texts start with.
std::string oneLine(std::string text) {
  // Leading CR, LF and spaces are cut, and an all-blank text becomes empty. Inner breaks become
  // spaces: a line break, "Saved", a line break, "Done" gives "Saved Done".
  const auto start = text.find_first_not_of("\r\n ");
  text.erase(0, start == std::string::npos ? text.size() : start);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

class Offload {
 public:
  // Keeps references to the caller's port, options, events, claims and stop flag, so it must not
  // outlive offloadLogger's arguments.
  Offload(const std::string& port, const AppSettings& settings, const OffloadOptions& options,
          WatchEvents& events, SerialClaims& claims, const std::atomic<bool>& stopping)
      : port_(port),
        options_(options),
        events_(events),
        claims_(claims),
        stopping_(stopping),
        session_(settings, port, cautiousAnswers()) {
    // Stdout carries the events; the link's own texts go with the diagnostics.
    session_.host().setOutput(stderr);
    // Quiet also keeps progress texts off stderr.
    session_.host().setQuiet(true);
  }

  // Runs on every exit from run, whether it succeeded or failed.
  ~Offload() { session_.controller().disconnect(); }

  bool run() {
    if (!identify() || !download()) return false;
    // With no samples there is no file to check, store or clear, so those steps are skipped; the
    // clock is still set if asked.
    if (session_.data().sampleCount == 0) return setClock();  // an empty logger: nothing to keep
    return readBack() && store() && clear() && setClock();
  }

 private:
  // Until the clear step, every question of the link gets the answer that deletes nothing.
  static ScriptedAnswers cautiousAnswers() {
    ScriptedAnswers answers;
    answers.yesNo = false;
    answers.okCancel = false;
    // Auto for the download mode means the download never stops at its mode question.
    answers.downloadMode = DownloadMode::Auto;
    answers.deleteMode = DeleteMode::Auto;
    return answers;
  }

  void emit(const char* name, const std::string& file = {}, std::optional<std::size_t> samples = {},
            const std::string& reason = {}) {
    // serial_ is still empty for events sent before identify reads it, such as a failed connect.
    events_.emit({name, port_, serial_, file, samples, reason});
  }

  bool failed(const std::string& reason) {
    // Reports the file path the session holds, which may be empty, and always returns false so
    // that a step can return failed(...) directly.
    emit("failed", session_.data().currentFilePath, {}, oneLine(reason));
    return false;
  }

  bool stopped(const char* before) { return failed(std::string("stopped by a signal before ") + before); }

  bool linkLost() { return !session_.link().connected; }

  // The link's last message, or `otherwise` when it showed none.
  std::string shownOr(const std::string& otherwise) {
    const std::string shown = lastShownText(session_);
    return shown.empty() ? otherwise : shown;
  }

  bool identify() {
    if (!session_.connect()) return failed(shownOr("no logger answered on this port"));
    const DeviceAddress& address = session_.link().deviceAddress;
    serial_.assign(address.begin(), address.end());
    // The address may be NUL-padded. The serial ends at the first NUL, or keeps every byte when
    // there is none.
    serial_ = serial_.substr(0, serial_.find('\0'));
    emit("identified");
    waitForExchange(session_, 10);
    // The configuration read may leave a request without answer on its way (type 12's input
    // scaling); the download must not reach the logger in the same burst.
    session_.loop().runFor(std::chrono::milliseconds(150));
    if (linkLost()) return failed("the link to the logger was lost while its configuration was read");
    std::string holder;
    // The claim is not released here; the watcher releases it when this port goes away.
    if (!claims_.claim(serial_, port_, holder))
      return failed("a logger with the same serial number is plugged in on " + holder);
    // Type 8 answers through the row of type 7; a type whose row handles no reply is one this
    // program does not know, whatever the connect search made of its identify reply.
    const int type = session_.link().loggerType;
    if (session_.controller().family(type == 8 ? 7 : type).onReply == nullptr)
      return failed("logger type " + std::to_string(type) + " (model " + std::to_string(session_.link().modelCode) +
                    ") is not one this program knows");
    if (!session_.controller().canDownload())
      return failed("logger type " + std::to_string(type) + " offers no download now");
    return true;
  }

  bool download() {
    // A stop seen here sends no download request at all.
    if (stopping_) return stopped("the download");
    session_.controller().download();
    session_.loop().runFor(std::chrono::milliseconds(20));
    // True only when the session went idle within the limit. A stop that ends the wait early
    // leaves it false unless the session also became idle.
    const bool ended =
        session_.runUntil([this] { return session_.idle() || stopping_; }, kDownloadLimit) && session_.idle();
    if (!ended && !linkLost()) {
      // A signal, or a logger that never ends: what arrived is kept under its incomplete name.
      session_.controller().endDownload();
      waitForExchange(session_, 5);
    }
    const LogDataSet& data = session_.data();
    std::error_code error;
    // Saved means a regular file exists at currentFilePath. A filesystem error counts as not
    // saved.
    const bool saved = !data.currentFilePath.empty() && std::filesystem::is_regular_file(data.currentFilePath, error);
    if (!saved) {
      // Checks run in order: lost link, stop, time-out, then the logger's own message, so the most
      // specific cause is reported.
      if (linkLost()) return failed("the link to the logger was lost during the download");
      if (stopping_) return stopped("the download ended");
      if (!ended) return failed("the logger did not finish its download within 10 minutes");
      const std::string result = lastShownText(session_);
      if (result == "No logs." || result == "No logs were found.") {
        // A logger with no logs counts as success: a saved event with 0 samples, no file, and the
        // message as its reason.
        emit("saved", {}, 0, result);
        return true;
      }
      return failed(shownOr("nothing was saved"));
    }
    // Sent before the completeness checks, so a partial file is still announced, followed by its
    // failed event.
    emit("saved", data.currentFilePath, data.sampleCount);
    if (linkLost()) return failed("the link to the logger was lost during the download; the saved log is incomplete");
    if (stopping_ && !ended) return stopped("the download ended; the saved log is incomplete");
    if (session_.link().downloadCut || session_.link().downloadIncomplete || isIncompleteLogName(data.currentFilePath))
      return failed("the saved log is incomplete, not every log of the logger arrived");
    return true;
  }

  // The file on disk, read as any reader would, holds what arrived.
  bool readBack() {
    const std::string difference = savedLogDifference(session_.data(), session_.settings());
    // An empty difference means the file read back matches what arrived.
    return difference.empty() || failed(difference);
  }

  bool store() {
    if (!options_.database) return true;
    if (stopping_) return stopped("the database write");
    const auto job = prepareDatabaseJob(session_.data(), session_.settings());
    // No job means the database cannot be reached, reported with kNoOdbc.
    if (!job) return failed(kNoOdbc);
    // Both callbacks ignore their arguments and let the write go on until stopping_ is set.
    const auto goOn = [this](auto...) { return !stopping_.load(); };
    const DatabaseWriteResult result = writeDatabaseRows(*job, goOn, goOn);
    const std::string message = databaseWriteMessage(result);
    // Rows already present count as done. Total 100 with 60 written and 40 already there passes;
    // 60 and 39 fails.
    if (!result.connected || result.written + result.alreadyThere != result.total) return failed(message);
    emit("stored", session_.data().currentFilePath, result.total, message);
    return true;
  }

  bool clear() {
    if (!options_.clear) return true;
    if (stopping_) return stopped("clearing the logger; its memory is untouched");
    if (!session_.controller().canDelete()) return failed("the logger offers no delete now; its memory is untouched");
    ScriptedAnswers answers = cautiousAnswers();
    answers.yesNo = true;  // the log is safely stored: the delete's question is answered here
    session_.host().setAnswers(answers);
    // Reset to Pending so that an outcome left from an earlier exchange is not read as this
    // delete's.
    session_.link().outcome = ExchangeOutcome::Pending;
    session_.controller().deleteLogs();
    const bool ended = waitForExchange(session_, 60);
    // The cautious answers come back right after the wait, whatever the delete did.
    session_.host().setAnswers(cautiousAnswers());
    if (linkLost()) return failed("the link to the logger was lost during the delete");
    if (!ended || session_.link().outcome != ExchangeOutcome::Succeeded)
      return failed(shownOr("the logger did not confirm the delete"));
    emit("cleared", session_.data().currentFilePath);
    return true;
  }

  bool setClock() {
    if (!options_.syncClock) return true;
    if (stopping_) return stopped("setting the clock");
    if (!session_.controller().canSetClock())
      return failed("logger type " + std::to_string(session_.link().loggerType) +
                    " takes the computer's time only with a configuration write ('config write')");
    // Reset for the same reason as in clear: only this exchange's outcome may count.
    session_.link().outcome = ExchangeOutcome::Pending;
    session_.controller().setClock();
    const bool ended = waitForExchange(session_, 30);
    if (linkLost()) return failed("the link to the logger was lost while its clock was set");
    if (!ended || session_.link().outcome != ExchangeOutcome::Succeeded)
      return failed(shownOr("the logger did not confirm the clock"));
    emit("clock-set");
    return true;
  }

  // serial_ holds the logger's number once identify has read it.
  const std::string& port_;
  const OffloadOptions& options_;
  WatchEvents& events_;
  SerialClaims& claims_;
  const std::atomic<bool>& stopping_;
  LinkSession session_;
  std::string serial_;
};

}  // namespace

bool offloadLogger(const std::string& port, const AppSettings& settings, const OffloadOptions& options,
                   WatchEvents& events, SerialClaims& claims, const std::atomic<bool>& stopping) {
  // The Offload's destructor disconnects before this function returns.
  Offload offload(port, settings, options, events, claims, stopping);
  return offload.run();
}

}  // namespace ardeno::cli
