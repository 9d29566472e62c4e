// Whether a streamed download is complete: one program (link controller with every family)
// against simulated loggers on an in-process line, its timers on a virtual clock. A logger that
// falls silent part way for longer than one download-timer period is waited for, and noise on the
// line never becomes a sample nor passes for a whole log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "families/common/stream_download.h"
#include "families/family_registry.h"
#include "in_process_line.h"
#include "link/link_controller.h"
#include "link/port_discovery.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/log_file.h"
#include "sim/device_model.h"
#include "sim/recording_host.h"

namespace ardeno {
namespace {

using namespace std::chrono_literals;

struct Logger {
  const char* name;
  int type;
  int model;
  std::map<std::string, std::string> settings;
};

std::ostream& operator<<(std::ostream& out, const Logger& logger) {
  return out << logger.name;
}

// What a download left: its samples (stamp and values), whether it was called incomplete, the
// name it was saved under, and the texts the user saw.
struct Download {
  std::vector<std::pair<std::string, SampleRow>> samples;
  bool incomplete = false;
  std::string fileName;
  std::vector<std::string> messages;
  std::string finalText;
};

class DownloadCompleteness : public ::testing::TestWithParam<Logger> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ardeno-complete-XXXXXX";
    folder_ = mkdtemp(pattern);
    settings.dataFolder = folder_ + "/";
    registerFamilies(controller);
  }
  void TearDown() override {
    line.close();
    std::filesystem::remove_all(folder_);
  }

  void startLogger(int stallMs) {
    const Logger& logger = GetParam();
    sim::DeviceOptions device;
    device.loggerType = logger.type;
    device.modelCode = logger.model;
    device.serial = "DC00000022";
    device.familyOptions = logger.settings;
    device.stallMs = stallMs;
    line.plug(sim::makeDeviceModel(device));
    const auto entry = parsePortChoice(line.path());
    controller.setPortLister([entry] { return std::vector<PortEntry>{*entry}; });
  }

  bool timersIdle() const { return !loop.isRunning(TimerId::Reply) && !loop.isRunning(TimerId::Download); }

  bool connect() {
    controller.connect();
    return loop.runUntil([this] { return link.connected; }, 15s) && loop.runUntil([this] { return timersIdle(); }, 15s) &&
           (loop.runFor(200ms), true);
  }

  Download download() {
    host.messages.clear();
    host.dialogTexts.clear();
    data->currentFilePath.clear();
    data->currentFileName.clear();
    controller.download();
    loop.runFor(50ms);
    EXPECT_TRUE(loop.runUntil([this] { return timersIdle(); }, 90s));
    Download d;
    d.incomplete = link.downloadIncomplete;
    for (const auto& m : host.messages) d.messages.emplace_back(m.text);
    if (!host.dialogTexts.empty()) d.finalText = host.dialogTexts.back();
    if (data->currentFilePath.empty()) return d;
    d.fileName = data->currentFileName;
    LogDataSet saved;
    EXPECT_TRUE(readLogFile(saved, settings, data->currentFilePath).ok());
    for (std::uint32_t i = 0; i < saved.sampleCount; ++i)
      d.samples.emplace_back(std::string(saved.timeStamps[i].data(), saved.timeStamps[i].size()),
                             saved.sampleValues[i]);
    return d;
  }

  std::string folder_;
  AppSettings settings;
  LinkState link;
  LoggerConfig config;
  std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
  test::VirtualLoop loop;
  test::InProcessLine line{loop};
  sim::RecordingHost host;
  LinkController controller{link, config, *data, settings, line, loop, host};
};

bool mentions(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

constexpr int kLogs = 300;

// A pause of 7 s in the middle of the stream: more than two periods of the download timer.
class PausingLogger : public DownloadCompleteness {};

TEST_P(PausingLogger, IsWaitedForAndTheWholeLogIsSaved) {
  startLogger(7000);
  ASSERT_TRUE(connect());
  const Download d = download();
  EXPECT_FALSE(d.incomplete) << d.finalText;
  EXPECT_EQ(d.samples.size(), static_cast<std::size_t>(kLogs)) << d.finalText;
  EXPECT_NE(d.finalText.find("Succe"), std::string::npos) << d.finalText;
  EXPECT_EQ(d.fileName.find("_incomplete"), std::string::npos) << d.fileName;
}

// Noise on the line after every piece of the stream, inside packages.
class NoisyLine : public DownloadCompleteness {};

TEST_P(NoisyLine, NeverBecomesSamplesAndTheLogIsSavedAsIncomplete) {
  startLogger(0);
  ASSERT_TRUE(connect());
  const Download clean = download();
  ASSERT_FALSE(clean.incomplete) << clean.finalText;
  ASSERT_EQ(clean.samples.size(), static_cast<std::size_t>(kLogs));
  std::map<std::string, SampleRow> logged(clean.samples.begin(), clean.samples.end());

  line.injectFault(sim::Fault::Garbage);
  const Download noisy = download();
  EXPECT_TRUE(noisy.incomplete) << noisy.finalText;
  EXPECT_EQ(noisy.finalText.find("Succe"), std::string::npos) << noisy.finalText;
  EXPECT_TRUE(mentions(noisy.messages, "arrived damaged")) << noisy.finalText;
  // Every sample saved is one the logger logged, with its values.
  EXPECT_LT(noisy.samples.size(), clean.samples.size());
  for (const auto& [stamp, values] : noisy.samples) {
    const auto it = logged.find(stamp);
    ASSERT_NE(it, logged.end()) << "a sample the logger never logged: " << stamp;
    EXPECT_EQ(it->second, values) << stamp;
  }
  if (!noisy.samples.empty()) {
    EXPECT_NE(noisy.fileName.find("_incomplete"), std::string::npos) << noisy.fileName;
  }
}

const Logger kPausing[] = {
    {"Type2", 2, 13, {{"logs", "300"}, {"per-group", "100"}}},
    {"Type5", 5, 13, {{"logs", "300"}, {"per-package", "100"}}},
    {"Type7", 7, 69, {{"logs", "300"}, {"per-group", "100"}}},
    {"Type16", 16, 39, {{"logs", "300"}}},
    {"Type18", 18, 22, {{"logs", "300"}, {"per-package", "100"}}},
    {"Type21", 21, 21, {{"logs", "300"}, {"per-group", "100"}}},
};
const Logger kNoisy[] = {kPausing[0], kPausing[1], kPausing[3], kPausing[4]};

auto rowName = [](const ::testing::TestParamInfo<Logger>& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Stream, PausingLogger, ::testing::ValuesIn(kPausing), rowName);
INSTANTIATE_TEST_SUITE_P(Stream, NoisyLine, ::testing::ValuesIn(kNoisy), rowName);

}  // namespace
}  // namespace ardeno
