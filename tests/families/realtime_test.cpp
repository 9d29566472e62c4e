// Realtime sampling end to end: the simulated logger on a pseudo-terminal, the real serial
// transport, and timer 3 on a virtual clock, so sampling intervals take no real time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "families/common/local_clock.h"
#include "families/family_registry.h"
#include "link/event_loop.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "link/link_texts.h"
#include "link/port_discovery.h"
#include "link/realtime.h"
#include "link/serial_transport.h"
#include "logdata/log_file.h"
#include "sim/alder_device.h"
#include "sim/device_model.h"
#include "sim/logger_server.h"
#include "sim/recording_host.h"
#include "sim/scripted_transport.h"
#include "sim/virtual_clock.h"

namespace ardeno {
namespace {

using namespace std::chrono_literals;

// The computer's clock as the realtime readings see it.
class FixedClock {
 public:
  // Sets 2026-03-14 23:58:00: tm_year counts from 1900 and tm_mon from 0, and the seconds stay 0
  // from the value-initialised tm. It then installs a clock function that returns a copy of now_
  // on each read.
  FixedClock() {
    now_.tm_year = 126;
    now_.tm_mon = 2;
    now_.tm_mday = 14;
    now_.tm_hour = 23;
    now_.tm_min = 58;
    // The lambda captures this, so the object must stay alive and in place while readings are
    // taken. The destructor removes the function again by passing an empty one.
    setLocalClock([this] { return now_; });
  }
  ~FixedClock() { setLocalClock({}); }
  // Only day, hour and minute change; year, month and seconds stay, so set(15, 0, 0) means
  // 2026-03-15 00:00:00.
  void set(int day, int hour, int minute) {
    now_.tm_mday = day;
    now_.tm_hour = hour;
    now_.tm_min = minute;
  }

 private:
  std::tm now_{};
};

// A logger of types 1, 9 or 12 that samples every 5 s.
std::unique_ptr<sim::DeviceModel> packetLogger(int type, int model, sim::DeviceOptions device,
                                               sim::AlderOptions alder) {
  // Overwrites type, model, serial and sampling interval in whatever options are passed, so every
  // log file of these loggers begins with RT00000007.
  device.loggerType = type;
  device.modelCode = model;
  device.serial = "RT00000007";
  alder.samplingInterval = 5;
  return std::make_unique<sim::AlderDevice>(device, alder);
}

// Blocks from the pseudo-terminal arrive through the poll loop; the link's timers are virtual.
struct RealtimeSession {
  RealtimeSession(int type, int model, sim::DeviceOptions device = {}, sim::AlderOptions alder = {})
      : RealtimeSession(packetLogger(type, model, std::move(device), alder)) {}
  // Any simulated logger; its sampling interval should be 5 s.
  explicit RealtimeSession(std::unique_ptr<sim::DeviceModel> logger) {
    // The folder and server come first, then the controller, which takes references to members
    // declared before it.
    char pattern[] = "/tmp/ardeno-realtime-XXXXXX";
    folder = mkdtemp(pattern);
    settings.dataFolder = folder + "/";
    server = std::make_unique<sim::LoggerServer>(std::move(logger));
    server->start();
    controller = std::make_unique<LinkController>(link, config, *data, settings, transport, clock, host);
    registerFamilies(*controller);
    const auto entry = parsePortChoice(server->path());
    // The port lister offers only the server's pseudo-terminal, so connect() finds that one
    // logger.
    controller->setPortLister([entry] { return std::vector<PortEntry>{*entry}; });
    link.traceEnabled = true;  // the trace shows every request sent
  }
  ~RealtimeSession() {
    // The transport closes and the controller is destroyed while the server still runs; the server
    // stops before its folder is removed.
    transport.close();
    controller.reset();
    server->stop();
    std::filesystem::remove_all(folder);
  }

  bool connect() {
    controller->connect();
    // Waits up to 10 s of real time. Being connected is not enough: the configuration with a
    // nonzero sampling interval must have arrived too.
    if (!loop.runUntil([this] { return link.connected && config.samplingInterval != 0; }, 10s)) return false;
    loop.runFor(300ms);  // type 12 is sent the input-scaling request; its answer goes by unused
    return true;
  }

  // The readings that arrive within a short real-time wait.
  bool readingsReach(std::uint32_t count) {
    // Waits for the count to equal `count`, not just reach it; a count that passes it returns
    // false after 5 s.
    return loop.runUntil([&] { return data->sampleCount == count; }, 5s);
  }

  // Counts every 20-byte frame sent with the realtime command, read from the trace that
  // traceEnabled turns on.
  int realtimeRequests() const {
    int n = 0;
    for (const auto& frame : host.trace)
      if (frame.sent && frame.bytes.size() == 20 && frame.bytes[kCommandOffset] == cmd::kRealtime) ++n;
    return n;
  }

  std::vector<std::string> logFiles() const {
    std::vector<std::string> names;
    const std::string logs = folder + "/Logfiles";
    if (std::filesystem::exists(logs))
      for (const auto& entry : std::filesystem::directory_iterator(logs))
        names.push_back(entry.path().filename());
    // Sorted so the list compares with expected vectors whatever the directory order.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<LogDataSet> readBack(const std::string& name) const {
    auto saved = std::make_unique<LogDataSet>();
    EXPECT_TRUE(readLogFile(*saved, settings, folder + "/Logfiles/" + name).ok());
    return saved;
  }

  std::string folder;
  AppSettings settings;
  LinkState link;
  LoggerConfig config;
  std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
  sim::RecordingHost host;
  sim::VirtualClock clock;
  EventLoop loop;
  SerialTransport transport{loop};
  std::unique_ptr<sim::LoggerServer> server;
  // Declared last, so it is destroyed before the members it refers to; the destructor resets it
  // earlier still.
  std::unique_ptr<LinkController> controller;
};

TEST(Realtime, ReadingsArriveAtTheSamplingIntervalUntilStopSavesThem) {
  struct Case {
    int type;
    int model;
    bool wide;  // the 37-byte reading in ten-thousandths
  };
  // Type 1 model 4, and type 12 model 54 with both reading sizes.
  for (const Case c : {Case{1, 4, false}, Case{12, 54, false}, Case{12, 54, true}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.wide ? " wide" : ""));
    FixedClock wallClock;
    sim::AlderOptions alder;
    alder.wideRealtime = c.wide;
    RealtimeSession s(c.type, c.model, {}, alder);
    ASSERT_TRUE(s.connect());
    s.data->sampleCount = 9;  // a downloaded log in the window goes
    ASSERT_TRUE(s.controller->canStartRealtime());
    ASSERT_TRUE(startRealtime(*s.controller));
    // Starting empties the data set, including the nine samples set just before.
    EXPECT_EQ(s.data->sampleCount, 0u);
    EXPECT_EQ(s.link.workState, kWorkStateRealtime);
    // The timer period is the 5 s sampling interval in milliseconds.
    EXPECT_EQ(s.clock.periodOf(TimerId::Realtime), 5000);
    EXPECT_TRUE(s.host.progressVisible);
    EXPECT_EQ(s.host.progressText, kSamplingInRealtime);
    EXPECT_FALSE(s.controller->canDownload() || s.controller->canDelete() || s.controller->canProperty() ||
                 s.controller->canDisconnect() || s.controller->canConnect() ||
                 s.controller->canStartRealtime());
    EXPECT_TRUE(s.controller->canStopRealtime());
    EXPECT_EQ(s.realtimeRequests(), 1);  // the first request goes at once
    ASSERT_TRUE(s.readingsReach(1));
    EXPECT_FALSE(s.host.progressVisible);

    // The next request goes at 5000 ms after the previous one, not at 4999.
    s.clock.advance(4999);
    EXPECT_EQ(s.realtimeRequests(), 1);
    s.clock.advance(1);
    EXPECT_EQ(s.realtimeRequests(), 2);
    // The wall clock turns to 23:59 between readings. The first reading keeps 23:58:00 and the
    // third is stamped 23:59:00, so the stamps follow FixedClock.
    wallClock.set(14, 23, 59);
    ASSERT_TRUE(s.readingsReach(2));
    s.clock.advance(5000);
    ASSERT_TRUE(s.readingsReach(3));
    EXPECT_EQ(stampText(s.data->timeStamps[0]), "20260314235800");
    EXPECT_EQ(stampText(s.data->timeStamps[2]), "20260314235900");
    EXPECT_FLOAT_EQ(s.data->sampleValues[2][0], sim::alderRawValue(602, 0) / 10.0f);
    EXPECT_EQ(s.host.redraws.back(), ChartTitle::Realtime);

    s.host.fileListRefreshes = 0;
    stopRealtime(*s.controller);
    EXPECT_FALSE(s.clock.isRunning(TimerId::Realtime));
    EXPECT_FALSE(s.link.realtimeActive);
    EXPECT_EQ(s.link.workState, kWorkStateIdle);
    // The name carries the date and minute of the last reading, 23:59, not the 23:58 the session
    // started at. The cable-loss test, with all readings at 23:58, saves _2358.
    ASSERT_EQ(s.logFiles(), std::vector<std::string>{"RT00000007_20260314_2359.ardx"});
    EXPECT_EQ(s.readBack("RT00000007_20260314_2359.ardx")->sampleCount, 3u);
    EXPECT_GE(s.host.fileListRefreshes, 1);
    EXPECT_EQ(s.data->reloadMark, 4u);
    EXPECT_EQ(s.host.redraws.back(), ChartTitle::FileName);
    // Twenty more seconds of virtual time send nothing; the request count stays at the 3 made
    // before Stop.
    s.clock.advance(20000);
    EXPECT_EQ(s.realtimeRequests(), 3) << "no request after Stop";
    EXPECT_TRUE(s.host.messages.empty());
  }
}

TEST(Realtime, DayChangeSavesThePreviousDayAndStartsANewLogWithTheNewReading) {
  FixedClock wallClock;
  RealtimeSession s(1, 4);
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(startRealtime(*s.controller));
  ASSERT_TRUE(s.readingsReach(1));
  wallClock.set(14, 23, 59);
  s.clock.advance(5000);
  ASSERT_TRUE(s.readingsReach(2));
  EXPECT_TRUE(s.logFiles().empty());

  // The day changes before this tick. Its reading opens a new log of one sample, after the two
  // readings of the 14th were saved under the minute of the last one.
  wallClock.set(15, 0, 0);
  s.clock.advance(5000);
  ASSERT_TRUE(s.readingsReach(1));
  ASSERT_EQ(s.logFiles(), std::vector<std::string>{"RT00000007_20260314_2359.ardx"});
  EXPECT_EQ(s.readBack("RT00000007_20260314_2359.ardx")->sampleCount, 2u);
  EXPECT_EQ(stampText(s.data->timeStamps[0]), "20260315000000");
  EXPECT_FLOAT_EQ(s.data->sampleValues[0][0], sim::alderRawValue(602, 0) / 10.0f);

  wallClock.set(15, 0, 1);
  s.clock.advance(5000);
  ASSERT_TRUE(s.readingsReach(2));
  // Stop saves the second day's log, named after its last reading at 00:01.
  stopRealtime(*s.controller);
  EXPECT_EQ(s.logFiles(),
            (std::vector<std::string>{"RT00000007_20260314_2359.ardx", "RT00000007_20260315_0001.ardx"}));
}

TEST(Realtime, DayChangeWhoseSaveFailsKeepsTheReadings) {
  FixedClock wallClock;
  RealtimeSession s(1, 4);
  ASSERT_TRUE(s.connect());
  // The log folder cannot be made: a file stands where it would go.
  std::ofstream(s.folder + "/Logfiles") << "not a folder";
  ASSERT_TRUE(startRealtime(*s.controller));
  ASSERT_TRUE(s.readingsReach(1));
  wallClock.set(15, 0, 0);
  s.clock.advance(5000);
  // With the save failed, the data set keeps the 14th's reading and adds the 15th's: two samples
  // instead of a new log of one.
  ASSERT_TRUE(s.readingsReach(2));
  EXPECT_EQ(stampText(s.data->timeStamps[0]), "20260314235800");
  EXPECT_EQ(stampText(s.data->timeStamps[1]), "20260315000000");
  ASSERT_FALSE(s.host.dialogTexts.empty());
  EXPECT_NE(s.host.dialogTexts.back().find("Save Failed"), std::string::npos);
}

TEST(Realtime, StopWithoutAReadingSavesNothing) {
  sim::DeviceOptions device;
  device.fault = sim::Fault::Silent;
  device.faultFrom = 3;  // identify and configuration are answered, readings are not
  RealtimeSession s(1, 4, device);
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(startRealtime(*s.controller));
  // Two ticks in 10 s; with the request made at the start, that is three requests, none answered.
  s.clock.advance(10000);
  s.loop.runFor(300ms);
  EXPECT_EQ(s.realtimeRequests(), 3) << "an unanswered tick is not repeated";
  EXPECT_EQ(s.data->sampleCount, 0u);
  s.host.fileListRefreshes = 0;
  stopRealtime(*s.controller);
  EXPECT_TRUE(s.logFiles().empty());
  // Stop refreshes the file list once even with nothing to save.
  EXPECT_EQ(s.host.fileListRefreshes, 1);
  EXPECT_FALSE(s.host.progressVisible);
  EXPECT_EQ(s.link.workState, kWorkStateIdle);
}

TEST(Realtime, CableLossStopsSamplingAndSavesTheReadings) {
  FixedClock wallClock;
  sim::DeviceOptions device;
  device.fault = sim::Fault::Vanish;
  device.faultFrom = 5;  // identify, configuration, two readings; then the logger is gone
  RealtimeSession s(1, 4, device);
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(startRealtime(*s.controller));
  ASSERT_TRUE(s.readingsReach(1));
  s.clock.advance(5000);
  ASSERT_TRUE(s.readingsReach(2));
  s.clock.advance(5000);
  // The third tick finds the logger gone; the link must drop within 5 s of real time.
  ASSERT_TRUE(s.loop.runUntil([&] { return !s.link.connected; }, 5s));
  EXPECT_FALSE(s.link.realtimeActive);
  EXPECT_EQ(s.link.workState, kWorkStateIdle);
  EXPECT_FALSE(s.clock.isRunning(TimerId::Realtime));
  // The two readings are saved without Stop, under _2358 because the wall clock never moved.
  ASSERT_EQ(s.logFiles(), std::vector<std::string>{"RT00000007_20260314_2358.ardx"});
  EXPECT_EQ(s.readBack("RT00000007_20260314_2358.ardx")->sampleCount, 2u);
  EXPECT_EQ(s.host.messageTexts(), std::vector<std::string>{text::kCableUnplugged});
}

// Loggers of the two reading layouts that go through the same tick: type 1 (31 bytes) and
// type 17 (37 bytes, eight channels).
std::vector<std::unique_ptr<sim::DeviceModel>> loggersOfBothLayouts(const sim::DeviceOptions& faults) {
  // Both loggers get the same fault options. The type-17 logger is made through makeDeviceModel,
  // with its family's sampling option set to 5.
  sim::DeviceOptions thermocouples = faults;
  thermocouples.loggerType = 17;
  thermocouples.modelCode = 50;
  thermocouples.serial = "RT00000017";
  thermocouples.familyOptions = {{"sampling", "5"}};
  std::vector<std::unique_ptr<sim::DeviceModel>> loggers;
  loggers.push_back(packetLogger(1, 4, faults, {}));
  loggers.push_back(sim::makeDeviceModel(thermocouples));
  return loggers;
}

TEST(Realtime, AnswersHeldBackByAStallAddOneReadingPerTick) {
  sim::DeviceOptions device;
  device.lateMs = 400;
  for (auto& logger : loggersOfBothLayouts(device)) {
    SCOPED_TRACE(logger->options().loggerType);
    RealtimeSession s(std::move(logger));
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(startRealtime(*s.controller));
    ASSERT_TRUE(s.readingsReach(1));
    // Injected after the first reading, so only later answers are held back.
    s.server->injectFault(sim::Fault::Late);
    // The logger holds this tick's answer back; the next tick asks again before it comes, so both
    // answers arrive within that tick.
    s.clock.advance(5000);
    s.loop.runFor(100ms);
    s.clock.advance(5000);
    s.loop.runFor(1500ms);
    // Three requests were made, one at the start and two ticks, yet there are only two readings.
    // The held-back answer and the next one arrive together and add one reading, not two.
    EXPECT_EQ(s.realtimeRequests(), 3);
    EXPECT_EQ(s.data->sampleCount, 2u);
    s.server->injectFault(sim::Fault::None);
    s.clock.advance(5000);
    // With answers on time again, the next tick adds its reading as usual.
    s.loop.runFor(500ms);
    EXPECT_EQ(s.data->sampleCount, 3u);
    // A held-back answer is not counted as unreadable.
    EXPECT_FALSE(s.link.realtimeUnreadableReported);
  }
}

TEST(Realtime, NoiseAroundEachAnswerIsSkipped) {
  for (auto& logger : loggersOfBothLayouts({})) {
    SCOPED_TRACE(logger->options().loggerType);
    RealtimeSession s(std::move(logger));
    ASSERT_TRUE(s.connect());
    // Injected before starting, so every answer, the first included, comes with noise around it.
    s.server->injectFault(sim::Fault::Garbage);
    ASSERT_TRUE(startRealtime(*s.controller));
    ASSERT_TRUE(s.readingsReach(1));
    for (std::uint32_t n = 2; n <= 4; ++n) {
      s.clock.advance(5000);
      ASSERT_TRUE(s.readingsReach(n));
    }
    EXPECT_FLOAT_EQ(s.data->sampleValues[3][0], sim::alderRawValue(603, 0) / 10.0f);
    EXPECT_FALSE(s.link.realtimeUnreadableReported);
  }
}

TEST(Realtime, ARunOfUnreadableAnswersIsReportedUntilAReadingComes) {
  RealtimeSession s(1, 4);
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(startRealtime(*s.controller));
  ASSERT_TRUE(s.readingsReach(1));
  s.server->injectFault(sim::Fault::BadCheckByte);
  auto tick = [&s] {
    s.clock.advance(5000);
    s.loop.runFor(300ms);
  };
  const auto shown = std::pair{0, std::string(kRealtimeAnswersUnreadable)};
  // A tick is judged when the next one starts: three ticks of unreadable answers, then the fourth.
  for (int n = 0; n < kUnreadableRealtimeTicks; ++n) tick();
  EXPECT_FALSE(s.link.realtimeUnreadableReported);
  tick();
  EXPECT_TRUE(s.link.realtimeUnreadableReported);
  ASSERT_FALSE(s.host.statusTexts.empty());
  EXPECT_EQ(s.host.statusTexts.back(), shown);
  // The report also shows as the progress text, and no reading is added: the count stays at the
  // one from before the fault.
  EXPECT_TRUE(s.host.progressVisible);
  EXPECT_EQ(s.host.progressText, kRealtimeAnswersUnreadable);
  EXPECT_EQ(s.data->sampleCount, 1u);
  tick();
  // A further unreadable tick does not repeat the status text.
  EXPECT_EQ(std::count(s.host.statusTexts.begin(), s.host.statusTexts.end(), shown), 1) << "said once";

  s.server->injectFault(sim::Fault::None);
  // One readable answer clears the report: the status text is set empty and the progress is
  // hidden.
  tick();
  EXPECT_EQ(s.data->sampleCount, 2u);
  EXPECT_FALSE(s.link.realtimeUnreadableReported);
  EXPECT_EQ(s.host.statusTexts.back(), (std::pair{0, std::string()}));
  EXPECT_FALSE(s.host.progressVisible);
}

TEST(Realtime, SilentTicksAreNotUnreadableAnswers) {
  sim::DeviceOptions device;
  device.fault = sim::Fault::Silent;
  device.faultFrom = 3;
  RealtimeSession s(1, 4, device);
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(startRealtime(*s.controller));
  // Six unanswered ticks set no report and no status text, since only answers that arrive can be
  // judged unreadable.
  for (int n = 0; n < 6; ++n) s.clock.advance(5000);
  s.loop.runFor(300ms);
  EXPECT_FALSE(s.link.realtimeUnreadableReported);
  EXPECT_TRUE(s.host.statusTexts.empty());
}

TEST(Realtime, NotOfferedForLoggersWithoutReadings) {
  // Type and model pairs that startRealtime refuses. Each gets a fresh controller on a scripted
  // transport and is marked connected by hand.
  for (const auto& [type, model] : {std::pair{2, 4}, std::pair{1, 23}, std::pair{9, 97}}) {
    LinkState link;
    LoggerConfig config;
    auto data = std::make_unique<LogDataSet>();
    AppSettings settings;
    sim::ScriptedTransport transport;
    sim::VirtualClock clock;
    sim::RecordingHost host;
    LinkController controller(link, config, *data, settings, transport, clock, host);
    registerFamilies(controller);
    link.connected = true;
    link.loggerType = type;
    link.modelCode = static_cast<std::uint16_t>(model);
    // Refused before anything is sent: no bytes written, no timer started, realtime not active.
    EXPECT_FALSE(startRealtime(controller)) << type << "/" << model;
    EXPECT_TRUE(transport.written.empty());
    EXPECT_FALSE(link.realtimeActive);
    EXPECT_FALSE(clock.isRunning(TimerId::Realtime));
  }
}

}  // namespace
}  // namespace ardeno
