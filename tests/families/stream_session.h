#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "families/common/local_clock.h"
#include "families/family_registry.h"
#include "in_process_line.h"
#include "link/link_controller.h"
#include "link/port_discovery.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/log_file.h"
#include "sim/recording_host.h"
#include "sim/stream_device.h"

namespace ardeno::test {

// A simulated streamed-download logger on an in-process line and the program's side of it: the
// link controller with the families, its timers on a virtual clock, and a recording Host. The log
// folder lives in a fresh temporary folder.
template <typename Device>
class StreamSession {
 public:
  explicit StreamSession(std::unique_ptr<Device> logger) : device(*logger) {
    char pattern[] = "/tmp/ardeno-stream-XXXXXX";
    folder_ = mkdtemp(pattern);
    settings.dataFolder = folder_ + "/";
    transport.plug(std::move(logger));
    controller = std::make_unique<LinkController>(link, config, *data, settings, transport, loop, host);
    registerFamilies(*controller);
    const auto entry = parsePortChoice(transport.path());
    controller->setPortLister([entry] { return std::vector<PortEntry>{*entry}; });
  }
  ~StreamSession() {
    transport.close();
    controller.reset();
    std::filesystem::remove_all(folder_);
    setLocalClock({});
  }

  bool connect() {
    controller->connect();
    return loop.runUntil([this] { return link.connected; }, std::chrono::seconds(10)) && settle();
  }

  // Runs the loop until no reply or download timer runs (the exchange ended or gave up).
  bool settle(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    loop.runFor(std::chrono::milliseconds(50));
    return loop.runUntil(
        [this] { return !loop.isRunning(TimerId::Reply) && !loop.isRunning(TimerId::Download); }, limit);
  }

  // Downloads and reads the saved file back; nullptr when nothing was saved.
  std::unique_ptr<LogDataSet> downloadAndReadBack(
      std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    controller->download();
    EXPECT_TRUE(settle(limit));
    if (data->currentFilePath.empty()) return nullptr;
    auto saved = std::make_unique<LogDataSet>();
    EXPECT_TRUE(readLogFile(*saved, settings, data->currentFilePath).ok());
    return saved;
  }

  std::string logFolder() const { return folder_ + "/Logfiles"; }

  Device& device;  // owned by the line; read only between exchanges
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

inline sim::DeviceOptions streamDevice(int type, int model, const std::string& serial,
                                       std::map<std::string, std::string> settings = {}) {
  sim::DeviceOptions d;
  d.loggerType = type;
  d.modelCode = model;
  d.serial = serial;
  d.familyOptions = std::move(settings);
  return d;
}

// Every sample of a saved log against what the simulated logger stored: stamp and values (value 3
// of a humidity logger is the dew point of the first two).
inline void expectSamplesAsStored(const LogDataSet& saved, const std::vector<sim::StreamSample>& stored,
                                  int values, bool dewPoint, float (*dew)(const LogDataSet&, float, float)) {
  ASSERT_EQ(saved.sampleCount, stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(std::string(saved.timeStamps[i].begin(), saved.timeStamps[i].end()), stored[i].stamp);
    const float t = static_cast<float>(stored[i].raw[0]) / 10.0f;
    ASSERT_FLOAT_EQ(saved.sampleValues[i][0], t);
    if (values == 2) {
      const float h = static_cast<float>(stored[i].raw[1]) / 10.0f;
      ASSERT_FLOAT_EQ(saved.sampleValues[i][1], h);
      if (dewPoint) {
        ASSERT_FLOAT_EQ(saved.sampleValues[i][2], dew(saved, h, t));
      }
    }
  }
}

}  // namespace ardeno::test
