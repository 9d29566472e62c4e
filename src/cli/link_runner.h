#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/terminal_host.h"
#include "link/event_loop.h"
#include "link/link_controller.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "link/serial_transport.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno::cli {

// Everything a CLI command needs to talk to a logger: the real serial transport, the poll event
// loop as the controller's thread and timers, the terminal Host, and the link controller with
// every built family registered. Commands call the controller, then run the loop until their
// operation has ended.
class LinkSession {
 public:
  // `port`: a port number or device path; the connect search then tries only that device.
  // Without it, the search walks the discovered serial ports.
  LinkSession(const AppSettings& settings, std::optional<std::string> port, ScriptedAnswers answers = {});
  ~LinkSession();

  LinkController& controller() { return *controller_; }
  LinkState& link() { return link_; }
  LoggerConfig& config() { return config_; }
  LogDataSet& data() { return *data_; }
  AppSettings& settings() { return settings_; }
  TerminalHost& host() { return host_; }
  EventLoop& loop() { return loop_; }

  // Runs the loop until `done` is true or `limit` passes; false on the time limit.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::minutes(10));

  // Runs Connect to its end: identified, or every attempt failed (the failure text was shown).
  bool connect();

  // True while no timer of the link runs: the pending request got its answer or gave up.
  bool idle() const;

 private:
  AppSettings settings_;
  LinkState link_;
  LoggerConfig config_;
  std::unique_ptr<LogDataSet> data_;
  TerminalHost host_;
  EventLoop loop_;
  SerialTransport transport_;
  std::unique_ptr<LinkController> controller_;
};

// Parses "--port P" for the session: a number 1..64 or a device path; `error` is set otherwise.
std::optional<std::string> takePortOption(std::vector<std::string>& args, std::string& error);

}  // namespace ardeno::cli
