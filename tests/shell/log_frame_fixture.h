#pragma once

// The real main window with no logger attached, for the panes and commands that work on a log
// opened from a file.
#include <gtest/gtest.h>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

#include "gui_helpers.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "shell/frame/main_frame.h"

namespace ardeno::test {

struct SampleSpec {
  const char* stamp;  // "YYYYMMDDhhmmss"
  std::vector<float> values;
};

// Channels of one kind and one number of decimals.
inline LogDataSet makeLog(int kind, int decimals, const std::vector<SampleSpec>& samples,
                          std::size_t channels) {
  LogDataSet data;
  std::memcpy(data.serialNumber.data(), "7000000001", 10);
  data.channelCount = static_cast<std::uint32_t>(channels);
  for (std::size_t j = 0; j < channels; ++j) {
    data.channelKind[j] = static_cast<std::int8_t>(kind);
    data.channelDecimals[j] = decimals;
    data.channelShown[j] = 1;
    setChannelTexts(data, kind, j, {});
  }
  for (const SampleSpec& sample : samples) {
    std::memcpy(data.timeStamps[data.sampleCount].data(), sample.stamp, kStampLength);
    for (std::size_t j = 0; j < channels; ++j) data.sampleValues[data.sampleCount][j] = sample.values[j];
    ++data.sampleCount;
  }
  computeStatistics(data, AppSettings{});
  return data;
}

class LogFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    ASSERT_TRUE(QDir(home.path()).mkpath("Logfiles"));
    FrameOptions options;
    options.portLister = [] { return std::vector<PortEntry>{}; };
    options.programFolder = programFolder;
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->resize(1200, 800);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  void TearDown() override {
    closeAllDialogs();
    frame.reset();
  }

  bool enabled(int id) {
    frame->updateCommandStates();
    return frame->action(id)->isEnabled();
  }

  // Writes the log into the log folder and opens it as a user would.
  QString openLog(const LogDataSet& log, const QString& name) {
    const QString path = home.filePath("Logfiles/" + name);
    EXPECT_TRUE(writeLogFile(log, path.toStdString()).ok());
    EXPECT_TRUE(frame->openLogFile(path));
    return path;
  }

  QStringList shownMessages() {
    QStringList texts;
    for (QMessageBox* box : visibleWindows<QMessageBox>()) texts << box->text();
    return texts;
  }

  QString programFolder;  // set before SetUp to find the user guide
  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace ardeno::test
