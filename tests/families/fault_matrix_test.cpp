// The link's fault matrix: one program (real serial transport, poll event loop, link controller
// with every family, recording host) against simulated loggers on pseudo-terminals. Each row first
// downloads a healthy log, then lets the logger misbehave during one kind of exchange, and checks
// what the user is told, that nothing claims success without a log on disk, that the log saved
// before is untouched, what became of the samples that did arrive, and that the same program then
// connects to a fresh logger and downloads from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "families/alder/alder_texts.h"
#include "families/common/log_saving.h"
#include "families/common/package_download.h"
#include "families/common/pane_model.h"
#include "families/common/stream_download.h"
#include "families/family_registry.h"
#include "families/setup_panes.h"
#include "link/event_loop.h"
#include "link/link_controller.h"
#include "link/link_texts.h"
#include "link/port_discovery.h"
#include "link/realtime.h"
#include "link/serial_transport.h"
#include "link/service/service_requests.h"
#include "link/service/service_texts.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/log_file.h"
#include "sim/logger_server.h"
#include "sim/recording_host.h"

namespace ardeno {
namespace {

using namespace std::chrono_literals;

enum class Exchange { Connect, ReadConfig, WriteConfig, Download, Realtime, ServiceRead };

struct Row {
  const char* name;
  int type;
  int model;
  std::map<std::string, std::string> settings;  // the simulated logger's family settings
  Exchange exchange;
  sim::Fault fault;
  // Texts the user must see (message boxes and dialog), in order; {port} stands for the logger's port.
  std::vector<std::string> shown;
  bool savesLog = false;  // the download or realtime run ends with its log on disk
  int samplesKept = -1;   // samples in the data set afterwards; -1: the exchange makes no log
  std::optional<ExchangeOutcome> outcome = std::nullopt;  // how a read or write says it ended
  std::chrono::milliseconds listenAfter = 300ms;          // for replies that arrive after the end
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.name;
}

// The samples a healthy download of the row's simulated logger gives: its "logs" setting, else the
// simulator's default (300 for the streamed-download loggers, 250 for the others).
int storedSamples(const Row& row) {
  if (const auto logs = row.settings.find("logs"); logs != row.settings.end()) return std::stoi(logs->second);
  return row.type >= 2 && row.type <= 6 ? 300 : 250;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FaultMatrix : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ardeno-faults-XXXXXX";
    folder_ = mkdtemp(pattern);
    settings.dataFolder = folder_ + "/";
    registerFamilies(controller);
    controller.setPortLister([this] { return std::vector<PortEntry>{*parsePortChoice(server->path())}; });
  }
  void TearDown() override {
    transport.close();
    server.reset();
    std::filesystem::remove_all(folder_);
  }

  void startLogger() {
    const Row& row = GetParam();
    sim::DeviceOptions device;
    device.loggerType = row.type;
    device.modelCode = row.model;
    device.serial = "FM00000017";
    device.familyOptions = row.settings;
    device.lateMs = kLateMs;
    server.reset();  // the earlier logger is unplugged first
    server = std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(device));
    server->start();
    // The next Connect tries the port that worked last first. Once its logger is gone, another
    // program's pseudo-terminal may have taken over its name, so the new logger's port is chosen.
    EXPECT_TRUE(controller.choosePort(server->path()));
  }

  bool timersIdle() const { return !loop.isRunning(TimerId::Reply) && !loop.isRunning(TimerId::Download); }

  bool connect() {
    controller.connect();
    const bool connected =
        loop.runUntil([this] { return link.connected || !host.messages.empty(); }, 15s) && link.connected;
    return connected && loop.runUntil([this] { return timersIdle(); }, 15s) && (loop.runFor(100ms), true);
  }

  // Downloads from a healthy logger: the log is saved and read back whole.
  void downloadWhole() {
    host.dialogTexts.clear();
    controller.download();
    loop.runFor(50ms);
    ASSERT_TRUE(loop.runUntil([this] { return timersIdle(); }, 60s));
    ASSERT_FALSE(host.dialogTexts.empty());
    EXPECT_NE(host.dialogTexts.back().find("Succe"), std::string::npos) << host.dialogTexts.back();
    ASSERT_FALSE(data->currentFilePath.empty());
    LogDataSet saved;
    ASSERT_TRUE(readLogFile(saved, settings, data->currentFilePath).ok());
    EXPECT_EQ(saved.sampleCount, static_cast<std::uint32_t>(storedSamples(GetParam())));
  }

  // The row's exchange, with the fault injected just before the request it is about.
  void runExchange() {
    const Row& row = GetParam();
    switch (row.exchange) {
      case Exchange::Connect:
        server->injectFault(row.fault);
        controller.connect();
        return;
      case Exchange::ReadConfig:
        server->injectFault(row.fault);
        controller.readConfiguration();
        return;
      case Exchange::WriteConfig: {
        const auto pane = makeSetupPane(setupPaneOf(link.loggerType), controller);
        pane->load(false);
        pane->load(true);
        server->injectFault(row.fault);
        pane->pressButton(kButtonWrite);
        return;
      }
      case Exchange::Download:
        server->injectFault(row.fault);
        controller.download();
        return;
      case Exchange::Realtime:
        ASSERT_TRUE(startRealtime(controller));
        // A few readings arrive before the logger fails.
        ASSERT_TRUE(loop.runUntil([this] { return data->sampleCount >= 2; }, 10s));
        server->injectFault(row.fault);
        return;
      case Exchange::ServiceRead:
        server->injectFault(row.fault);
        ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GprsRead));
        return;
    }
  }

  static constexpr int kLateMs = 2450;  // the reply ends just before the 2600 ms re-send

  std::string folder_;
  AppSettings settings;
  LinkState link;
  LoggerConfig config;
  std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
  EventLoop loop;
  SerialTransport transport{loop};
  // Also keeps message boxes and dialog texts together, in the order shown.
  struct TextRecorder : sim::RecordingHost {
    std::vector<std::string> shown;
    void showMessage(std::string_view text, MessageIcon icon, std::string_view caption) override {
      sim::RecordingHost::showMessage(text, icon, caption);
      shown.emplace_back(text);
    }
    void openMessageDialog(std::string_view text, bool buttonsEnabled) override {
      sim::RecordingHost::openMessageDialog(text, buttonsEnabled);
      shown.emplace_back(text);
    }
    void updateMessageDialog(std::string_view text, bool enableButtons) override {
      sim::RecordingHost::updateMessageDialog(text, enableButtons);
      if (shown.empty() || shown.back() != text) shown.emplace_back(text);
    }
  } host;
  LinkController controller{link, config, *data, settings, transport, loop, host};
  std::unique_ptr<sim::LoggerServer> server;
};

bool contains(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Whether `expected` appears in `texts` in this order (other texts may come between).
bool inOrder(const std::vector<std::string>& texts, const std::vector<std::string>& expected) {
  auto at = texts.begin();
  for (const std::string& e : expected) {
    at = std::find(at, texts.end(), e);
    if (at == texts.end()) return false;
    ++at;
  }
  return true;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "[" + t + "]\n";
  return out;
}

TEST_P(FaultMatrix, UserIsToldSavedLogsSurviveAndTheProgramConnectsAgain) {
  const Row& row = GetParam();
  host.shown.clear();

  // A log downloaded earlier from this logger.
  startLogger();
  ASSERT_TRUE(connect()) << joined(host.shown);
  ASSERT_NO_FATAL_FAILURE(downloadWhole());
  const std::string earlierLog = data->currentFilePath;
  const std::vector<std::uint8_t> earlierBytes = fileBytes(earlierLog);
  ASSERT_FALSE(earlierBytes.empty());
  if (row.exchange == Exchange::Connect) controller.disconnect();

  // The exchange that goes wrong.
  host.messages.clear();
  host.shown.clear();
  link.outcome = ExchangeOutcome::Pending;
  std::vector<std::string> expected = row.shown;
  for (std::string& text : expected) {
    if (const auto at = text.find("{port}"); at != std::string::npos) text.replace(at, 6, server->path());
  }
  ASSERT_NO_FATAL_FAILURE(runExchange());
  const bool ended = loop.runUntil(
      [&] {
        return timersIdle() && !loop.isRunning(TimerId::Realtime) && !link.realtimeActive &&
               inOrder(host.shown, expected);
      },
      60s);
  loop.runFor(row.listenAfter);
  const std::vector<std::string> shown = host.shown;
  ASSERT_TRUE(ended) << "the exchange never ended; shown:\n" << joined(shown);
  EXPECT_TRUE(inOrder(shown, expected)) << joined(shown);
  EXPECT_TRUE(host.dialogButtonsEnabled || !host.dialogOpen) << "the message dialog stays locked";
  // A logger that was pulled out is not an empty logger.
  if (server->vanished()) {
    EXPECT_FALSE(contains(shown, "No logs")) << joined(shown);
  }

  // Success only with the log on disk, and then the whole of what the data set holds. A download or
  // a realtime run starts a log that names no file until it is saved; the other exchanges leave
  // the earlier log in the data set.
  const bool makesLog = row.exchange == Exchange::Download || row.exchange == Exchange::Realtime;
  const bool newLog = makesLog && !data->currentFilePath.empty();
  EXPECT_EQ(newLog, row.savesLog) << data->currentFilePath;
  if (contains(shown, "Succe")) {
    EXPECT_TRUE(newLog) << joined(shown);
  }
  if (newLog) {
    LogDataSet saved;
    ASSERT_TRUE(readLogFile(saved, settings, data->currentFilePath).ok());
    EXPECT_EQ(saved.sampleCount, data->sampleCount);
  }
  if (row.samplesKept >= 0) {
    EXPECT_EQ(data->sampleCount, static_cast<std::uint32_t>(row.samplesKept));
    // What arrived before the failure can still be saved by hand.
    if (!newLog && row.samplesKept > 0) {
      const std::string byHand = folder_ + "/by_hand.ardx";
      ASSERT_TRUE(writeLogFile(*data, byHand).ok());
      LogDataSet saved;
      ASSERT_TRUE(readLogFile(saved, settings, byHand).ok());
      EXPECT_EQ(saved.sampleCount, data->sampleCount);
    }
  }
  if (row.outcome) {
    EXPECT_EQ(link.outcome, *row.outcome);
  }
  EXPECT_EQ(fileBytes(earlierLog), earlierBytes) << "the log saved before was changed";

  // The same program, a fresh logger: Connect and a whole download work.
  if (link.connected) controller.disconnect();
  startLogger();
  host.messages.clear();
  host.shown.clear();
  ASSERT_TRUE(connect()) << joined(host.shown);
  EXPECT_TRUE(host.messages.empty()) << joined(host.shown);
  ASSERT_NO_FATAL_FAILURE(downloadWhole());
  EXPECT_EQ(fileBytes(earlierLog), earlierBytes) << "the log saved before was changed";
}

// Cut downloads stop half way through their bytes. Type 1: the first package (1426 bytes) and 363
// bytes of the second have arrived. Type 2: the first package and 49 records of the second.
const std::string kCutInSecondPackage =
    "\r\nThe logger stopped sending in the middle of a package (363 bytes of it arrived). The 100 samples "
    "received were saved as an incomplete log.";
const std::string kOnePackageMissing =
    "1 package(s) of the download never arrived; the saved log has a gap where they belong.";
const std::map<std::string, std::string> kSampleEverySecond = {{"sampling", "1"}};
const std::map<std::string, std::string> kThreePackages = {{"logs", "300"}, {"per-group", "100"}};

using sim::Fault;

const Row kRows[] = {
    // The logger vanishes during each kind of exchange.
    // Connect tries the port that worked last, then the ports it finds; the logger's port is gone.
    {"ConnectVanishes",
     1,
     4,
     {},
     Exchange::Connect,
     Fault::Vanish,
     {std::string(text::kPortsNotOpenedStart) + "{port}" + text::kPortsNotOpenedEnd}},
    {"ConfigReadVanishes", 1, 4, {}, Exchange::ReadConfig, Fault::Vanish, {text::kCableUnplugged}},
    {"ConfigWriteVanishes",
     1,
     4,
     {},
     Exchange::WriteConfig,
     Fault::Vanish,
     {text::kCableUnplugged},
     false,
     -1,
     ExchangeOutcome::Pending},
    {"PackageDownloadVanishes",
     1,
     4,
     {},
     Exchange::Download,
     Fault::VanishMidway,
     {kCutInSecondPackage, text::kCableUnplugged},
     true,
     100},
    {"StreamDownloadVanishes",
     2,
     13,
     kThreePackages,
     Exchange::Download,
     Fault::VanishMidway,
     {kStreamEndedEarly, text::kCableUnplugged},
     true,
     149},
    // Nothing of the stream has arrived when the logger is pulled out.
    {"StreamDownloadVanishesBeforeAnyData",
     2,
     13,
     kThreePackages,
     Exchange::Download,
     Fault::Vanish,
     {text::kDownloadLinkLost, text::kCableUnplugged},
     false,
     0},
    {"RealtimeVanishes",
     1,
     4,
     kSampleEverySecond,
     Exchange::Realtime,
     Fault::Vanish,
     {text::kCableUnplugged},
     true,
     2},
    {"ServiceReadVanishes", 19, 64, {}, Exchange::ServiceRead, Fault::Vanish, {text::kCableUnplugged}},

    // Replies that are wrong.
    {"ConfigReadWithWrongCheckByte",
     1,
     4,
     {},
     Exchange::ReadConfig,
     Fault::BadCheckByte,
     {text::kLoggerNotFound},
     false,
     -1,
     ExchangeOutcome::Pending},
    {"ConfigReadOfWrongLength",
     1,
     4,
     {},
     Exchange::ReadConfig,
     Fault::WrongLength,
     {alder_text::kConfigLengthError},
     false,
     -1,
     ExchangeOutcome::Failed},
    {"ConfigWriteAcknowledgedWithWrongLength",
     1,
     4,
     {},
     Exchange::WriteConfig,
     Fault::WrongLength,
     {alder_text::kWriteFailed},
     false,
     -1,
     ExchangeOutcome::Failed},
    {"ServiceReadWithWrongCheckByte",
     19,
     64,
     {},
     Exchange::ServiceRead,
     Fault::BadCheckByte,
     {text::kServiceReadUnanswered}},
    // A block longer than 200 bytes is taken whatever its check byte says.
    {"LongPackageWithWrongCheckByte",
     1,
     4,
     {},
     Exchange::Download,
     Fault::BadCheckByte,
     {kSuccess},
     true,
     250},
    {"DuplicatedPackage", 1, 4, {}, Exchange::Download, Fault::Duplicate, {kSuccess}, true, 250},
    {"MissingPackage", 1, 4, {}, Exchange::Download, Fault::Drop, {kOnePackageMissing, kSavedIncomplete}, true, 150},
    {"GarbageBetweenPackages", 1, 4, {}, Exchange::Download, Fault::Garbage, {kSuccess}, true, 250},
    {"PackageCutHalfWay", 1, 4, {}, Exchange::Download, Fault::Cut, {kCutInSecondPackage}, true, 100},
    {"StreamCutHalfWay",
     2,
     13,
     kThreePackages,
     Exchange::Download,
     Fault::Cut,
     {kStreamEndedEarly},
     true,
     149},
    // A three-channel type-3 logger: 48 of the second segment's 100 samples arrive.
    {"SegmentStreamCutHalfWay",
     3,
     37,
     kThreePackages,
     Exchange::Download,
     Fault::Cut,
     {kStreamEndedEarly},
     true,
     148},
    {"StreamThatNeverEnds",
     2,
     13,
     kThreePackages,
     Exchange::Download,
     Fault::Endless,
     {kStreamCut},
     true,
     static_cast<int>(kMaxSamples)},
    // Each reply goes out twice without a pause, so both arrive in one block; type 2 reads its
    // sampling interval right after its configuration.
    {"ConfigReadAnsweredTwiceInOneBlock",
     2,
     13,
     {},
     Exchange::ReadConfig,
     Fault::Duplicate,
     {},
     false,
     -1,
     ExchangeOutcome::Succeeded},
    {"ConfigReplyJustBeforeTheResend",
     1,
     4,
     {},
     Exchange::ReadConfig,
     Fault::Late,
     {},
     false,
     -1,
     ExchangeOutcome::Succeeded,
     3s},
    {"DownloadReplyJustBeforeTheResend",
     1,
     4,
     {},
     Exchange::Download,
     Fault::Late,
     {kSuccess},
     true,
     250,
     std::nullopt,
     4s},
};

INSTANTIATE_TEST_SUITE_P(Link, FaultMatrix, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ardeno
