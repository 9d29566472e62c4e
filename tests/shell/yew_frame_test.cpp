// The real main window against a simulated type-7 logger on a pseudo-terminal: its setup pane, the
// work-state commands and their enabling, and a download that is saved and drawn.
#include <QLabel>

#include "families/yew/yew_pane.h"
#include "link/link_state.h"
#include "sim/yew_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

using test::waitUntil;

constexpr int kWorkStatePane = 138;  // the fourth pane after the message pane

class YewFrameTest : public test::SimulatedLoggerFrame {
 protected:
  void SetUp() override {
    sim::DeviceOptions options;
    options.loggerType = 7;
    options.modelCode = 1;
    options.serial = "YW00000007";
    options.familyOptions = {{"logs", "90"}, {"reads", "300,17,700"}};
    auto device = sim::makeYewDevice(options);
    logger = static_cast<sim::YewDevice*>(device.get());
    start(std::move(device), kYewPaneId);
  }

  QString workStateText() {
    QLabel* label = frame->statusPanes().pane(kWorkStatePane);
    return label != nullptr ? label->text() : QString();
  }

  // Runs a work-state command and waits for the logger's answer to reach the window.
  void changeState(int command, std::uint8_t state, const QString& shown) {
    ASSERT_TRUE(frame->runCommand(command));
    ASSERT_TRUE(waitUntil([&] { return logger->yew().workState == state && workStateText() == shown; }))
        << workStateText().toStdString();
  }

  sim::YewDevice* logger = nullptr;  // owned by the server
};

TEST_F(YewFrameTest, WorkStateCommandsFollowTheLoggerAndDownloadSavesAndDraws) {
  EXPECT_FALSE(frame->runCommand(cmd::kLog));  // nothing connected
  EXPECT_FALSE(frame->runCommand(cmd::kReset));
  connectLogger(yew_item::kSerial, "YW00000007");
  EXPECT_EQ(frame->panes().findPane(kYewPaneId)->windowTitle(), "Data Logger Setup");

  // Standing by: Log and Stop are offered, Standby is not.
  EXPECT_FALSE(frame->runCommand(cmd::kStandby));
  changeState(cmd::kLog, kWorkStateLog, "LOG");
  // While logging only Standby (and Reset) lead out; Download waits for standby.
  EXPECT_FALSE(frame->runCommand(cmd::kStop));
  EXPECT_FALSE(frame->runCommand(cmd::kDownload));
  changeState(cmd::kStandby, kWorkStateIdle, "STANDBY");
  changeState(cmd::kStop, kWorkStateStop, "STOP");
  changeState(cmd::kReset, kWorkStateIdle, "STANDBY");

  const std::string path = downloadUntil("Success.");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(frame->data().sampleCount, 90u);
  const auto stored = logger->storedSamples();
  ASSERT_EQ(stored.size(), 90u);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto& stamp = frame->data().timeStamps[i];
    EXPECT_EQ(std::string(stamp.begin(), stamp.end()), stored[i].stamp) << i;
    EXPECT_NEAR(frame->data().sampleValues[i][0], stored[i].values[0], 1e-4) << i;
  }
  expectListedAndDrawn("YW00000007");
}

}  // namespace
}  // namespace ardeno
