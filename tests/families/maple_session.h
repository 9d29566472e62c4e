#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "families/family_registry.h"
#include "in_process_line.h"
#include "link/link_controller.h"
#include "link/port_discovery.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "sim/recording_host.h"

namespace ardeno::test {

// A simulated logger of types 5, 6 or 18 on an in-process line, and the program's side of it:
// the link controller with the families, its timers on a virtual clock, and a recording Host. What the logger holds is checked through the program, as a user would: by
// reading it back.
template <typename Device>
class MapleLineSession {
 public:
  MapleLineSession(sim::DeviceOptions options, auto familyOptions) {
    char pattern[] = "/tmp/ardeno-maple-XXXXXX";
    folder_ = mkdtemp(pattern);
    settings.dataFolder = folder_ + "/";
    transport.plug(std::make_unique<Device>(options, familyOptions));
    controller = std::make_unique<LinkController>(link, config, *data, settings, transport, loop, host);
    registerFamilies(*controller);
    const auto entry = parsePortChoice(transport.path());
    controller->setPortLister([entry] { return std::vector<PortEntry>{*entry}; });
  }
  ~MapleLineSession() {
    transport.close();
    controller.reset();
    std::filesystem::remove_all(folder_);
  }

  // Connects; identification reads the configuration, which has ended when no timer runs.
  bool connect() {
    controller->connect();
    return loop.runUntil([this] { return link.connected; }, std::chrono::seconds(10)) && settle();
  }

  // Runs the loop until no reply or download timer runs (the exchange ended or gave up).
  bool settle(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    loop.runFor(std::chrono::milliseconds(50));
    return loop.runUntil(
        [this] { return !loop.isRunning(TimerId::Reply) && !loop.isRunning(TimerId::Download); }, limit);
  }

  std::string lastDialog() const { return host.dialogTexts.empty() ? "" : host.dialogTexts.back(); }
  std::string logFolder() const { return folder_ + "/Logfiles"; }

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

inline sim::DeviceOptions loggerOf(int type, int model, std::string serial = "MP00012345") {
  sim::DeviceOptions d;
  d.loggerType = type;
  d.modelCode = model;
  d.serial = std::move(serial);
  return d;
}

}  // namespace ardeno::test
