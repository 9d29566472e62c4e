#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "families/family_registry.h"
#include "in_process_line.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "link/port_discovery.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "sim/alder_device.h"
#include "sim/recording_host.h"

namespace ardeno::test {

// A simulated packet-protocol logger on an in-process line, and the program's side of it: the
// link controller with the families, its timers on a virtual clock, and a recording Host. The log
// folder lives in a fresh temporary folder.
class AlderSession {
 public:
  AlderSession(sim::DeviceOptions device, sim::AlderOptions alder)
      : AlderSession(std::make_unique<sim::AlderDevice>(device, alder)) {}
  // Any simulated logger that answers package by package.
  explicit AlderSession(std::unique_ptr<sim::DeviceModel> logger) {
    char pattern[] = "/tmp/ardeno-alder-XXXXXX";
    folder_ = mkdtemp(pattern);
    settings.dataFolder = folder_ + "/";
    transport.plug(std::move(logger));
    controller = std::make_unique<LinkController>(link, config, *data, settings, transport, loop, host);
    registerFamilies(*controller);
    const auto entry = parsePortChoice(transport.path());
    controller->setPortLister([entry] { return std::vector<PortEntry>{*entry}; });
  }
  ~AlderSession() {
    transport.close();
    controller.reset();
    std::filesystem::remove_all(folder_);
  }

  // Connects; identification reads the configuration, which has ended when no timer runs. A type-12
  // logger is then sent a request that expects no answer here; the pause keeps the next request
  // from reaching the simulated logger in the same burst.
  bool connect() {
    controller->connect();
    const bool done = loop.runUntil([this] { return link.connected; }, std::chrono::seconds(10)) && settle();
    loop.runFor(std::chrono::milliseconds(100));
    return done;
  }

  // Runs the loop until no reply or download timer runs (the exchange ended or gave up).
  bool settle(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    loop.runFor(std::chrono::milliseconds(50));
    return loop.runUntil(
        [this] { return !loop.isRunning(TimerId::Reply) && !loop.isRunning(TimerId::Download); }, limit);
  }

  void send(std::uint8_t command) {
    buildCommandFrame(link, command);
    controller->sendFrame();
  }

  std::string logFolder() const { return folder_ + "/Logfiles"; }
  const std::string& folder() const { return folder_; }

  AppSettings settings;
  LinkState link;
  LoggerConfig config;
  std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
  sim::RecordingHost host;
  VirtualLoop loop;
  InProcessLine transport{loop};
  std::unique_ptr<LinkController> controller;

 private:
  std::string folder_;
};

inline sim::DeviceOptions device(int type, int model) {
  sim::DeviceOptions d;
  d.loggerType = type;
  d.modelCode = model;
  d.serial = "AL00012345";
  return d;
}

}  // namespace ardeno::test
