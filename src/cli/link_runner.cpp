/*
 * Builds and tears down a LinkSession and parses the --port option for it.
 */
#include "cli/link_runner.h"

#include "cli/cli_settings.h"
#include "families/family_registry.h"
#include "link/port_discovery.h"

namespace ardeno::cli {

// Members are built in header order; controller_ comes last, so the references it takes to link_,
// config_, data_, settings_, transport_, loop_ and host_ are to members already built.
LinkSession::LinkSession(const AppSettings& settings, std::optional<std::string> port,
                         ScriptedAnswers answers)
    : settings_(settings),
      data_(std::make_unique<LogDataSet>()),
      host_(answers),
      transport_(loop_),
      controller_(
          std::make_unique<LinkController>(link_, config_, *data_, settings_, transport_, loop_, host_)) {
  registerFamilies(*controller_);
  if (port) {
    const auto entry = parsePortChoice(*port);
    // With a port choice the controller's port lister returns only that one entry, so connecting
    // tries no other device.
    if (entry) controller_->setPortLister([entry] { return std::vector<PortEntry>{*entry}; });
  }
}

// The transport is closed before the controller that uses it is destroyed.
LinkSession::~LinkSession() {
  transport_.close();
  controller_.reset();
}

bool LinkSession::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return loop_.runUntil(done, limit);
}

bool LinkSession::idle() const {
  return !loop_.isRunning(TimerId::Reply) && !loop_.isRunning(TimerId::Download);
}

bool LinkSession::connect() {
  controller_->connect();
  // No limit is passed, so the default of ten minutes applies; the search ends when a logger is
  // identified or the reply timer has stopped.
  runUntil([this] { return link_.connected || !loop_.isRunning(TimerId::Reply); });
  return link_.connected;
}

std::optional<std::string> takePortOption(std::vector<std::string>& args, std::string& error) {
  auto port = takeOption(args, "--port", error);
  // An unparsable choice returns nothing and sets `error`; an absent option returns nothing with
  // `error` as takeOption left it.
  if (port && !parsePortChoice(*port)) {
    error = "--port takes a port number 1..64 or a device path, not '" + *port + "'";
    return std::nullopt;
  }
  return port;
}

}  // namespace ardeno::cli
