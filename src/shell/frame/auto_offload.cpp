/*
 * Watches the port list once a second and, when a port appears that was absent on the previous
 * look while nothing is connected or exchanging, connects to it; a 200 ms step timer then carries
 * the offload on. look() starts the sequence and sets phase_ to Connecting, step() turns
 * Connecting into Downloading and, after the download, checks the saved file and offers Delete,
 * and finish() returns to Idle and stops the step timer. known_ is replaced on every look, so a
 * port counts as new only during the one look in which it first shows up.
 */
#include "shell/frame/auto_offload.h"

#include <filesystem>

#include "logdata/log_folder.h"
#include "logdata/saved_log_check.h"

namespace ardeno {

namespace {

std::set<std::string> pathsOf(const std::vector<PortEntry>& ports) {
  std::set<std::string> paths;
  for (const PortEntry& port : ports) paths.insert(port.path);
  return paths;
}

}  // namespace

AutoOffload::AutoOffload(LinkController& link, PortList ports, Busy busy, QObject* parent)
    : QObject(parent), link_(link), ports_(std::move(ports)), busy_(std::move(busy)) {
  look_.setInterval(1000);
  step_.setInterval(200);
  connect(&look_, &QTimer::timeout, this, &AutoOffload::look);
  connect(&step_, &QTimer::timeout, this, &AutoOffload::step);
}

void AutoOffload::setEnabled(bool on) {
  if (on == enabled()) return;
  if (!on) {
    look_.stop();
    step_.stop();
    phase_ = Phase::Idle;
    return;
  }
  known_ = pathsOf(ports_());
  look_.start();
}

void AutoOffload::look() {
  const std::vector<PortEntry> ports = ports_();
  // known_ is replaced before the busy checks, so a port plugged in while something else runs is
  // already known on the next look and is never offloaded.
  const std::set<std::string> before = std::exchange(known_, pathsOf(ports));
  if (phase_ != Phase::Idle || link_.link().connected || busy_()) return;
  for (const PortEntry& port : ports) {
    if (before.count(port.path) != 0 || !link_.choosePort(port.path)) continue;
    link_.link().configuredPortFailed = false;  // the new port is tried first
    link_.connect();
    phase_ = Phase::Connecting;
    step_.start();
    return;
  }
}

void AutoOffload::step() {
  if (busy_()) return;
  const LinkState& state = link_.link();
  if (phase_ == Phase::Connecting) {
    // Connected and the configuration read that identification starts has ended.
    if (!state.connected || !link_.canDownload()) return finish();
    link_.download();
    phase_ = Phase::Downloading;
    return;
  }
  const LogDataSet& data = link_.data();
  std::error_code error;
  // A filesystem error from is_regular_file is ignored and simply makes the download count as
  // incomplete.
  const bool complete = state.connected && !state.downloadIncomplete && !state.downloadCut &&
                        !data.currentFilePath.empty() && !isIncompleteLogName(data.currentFilePath) &&
                        std::filesystem::is_regular_file(data.currentFilePath, error) && data.sampleCount > 0;
  if (complete && savedLogDifference(data, link_.settings()).empty()) {
    // The Delete command asks its usual question, and only once the download's messages are closed.
    link_.host().afterDialogsClosed([this] {
      if (link_.canDelete()) link_.deleteLogs();
    });
  }
  finish();
}

void AutoOffload::finish() {
  phase_ = Phase::Idle;
  step_.stop();
}

}  // namespace ardeno
