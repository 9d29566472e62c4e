// The real main window against a simulated type-21 logger on a pseudo-terminal: the setup pane,
// the Channels Setup pane reading and writing the channel setup, and a download that names the
// channels by the logger's unit symbols.
#include <QPushButton>

#include "families/rowan/rowan_pane.h"
#include "shell/dialogs/rowan_cs_dlg.h"
#include "sim/rowan_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

using test::waitUntil;

class RowanFrameTest : public test::SimulatedLoggerFrame {
 protected:
  void SetUp() override {
    sim::DeviceOptions options;
    options.loggerType = 21;
    options.modelCode = 21;
    options.serial = "RW00000021";
    options.familyOptions = {{"logs", "120"}, {"per-group", "50"}, {"reads", "400,7,900"}};
    auto device = sim::makeRowanDevice(options);
    logger = static_cast<sim::RowanDevice*>(device.get());
    start(std::move(device), kRowanPaneId);
  }

  // The channel setup is read right after the configuration; the logger is ready once it arrived.
  void connectLogger() {
    test::SimulatedLoggerFrame::connectLogger(yew_item::kSerial, "RW00000021");
    ASSERT_TRUE(waitUntil([&] { return frame->settings().customUnitText[1] == "PSI"; }));
  }

  CRowan_CSDlg* openChannelSetup() {
    EXPECT_TRUE(frame->runCommand(cmd::kChannelsSetup));
    EXPECT_TRUE(frame->panes().visiblePaneIds().contains(kChannelSetupPaneId));
    return frame->channelSetupPane();
  }

  void click(CRowan_CSDlg* window, int controlId) {
    auto* button = window->findChild<QPushButton*>(QString("control%1").arg(controlId));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  sim::RowanDevice* logger = nullptr;  // owned by the server
};

TEST_F(RowanFrameTest, ChannelSetupPaneShowsWritesAndGetsTheLoggersSetup) {
  EXPECT_FALSE(frame->runCommand(cmd::kChannelsSetup));  // not connected yet
  connectLogger();
  EXPECT_EQ(frame->panes().findPane(kRowanPaneId)->windowTitle(), "Setup (USB Normal)");
  CRowan_CSDlg* window = openChannelSetup();
  ASSERT_NE(window, nullptr);
  // What the read after connecting brought.
  EXPECT_EQ(window->currentChannel(0).currentLow->text(), "4");
  EXPECT_EQ(window->currentChannel(0).displayHigh->text(), "1000");
  EXPECT_EQ(window->currentChannel(1).displayLow->text(), "-20");
  EXPECT_EQ(window->currentChannel(1).unitSymbol->text(), "PSI");
  EXPECT_EQ(window->pulseUnitSymbol()->text(), "rpm");
  EXPECT_EQ(window->workMode()->currentText(), "RATE");
  EXPECT_EQ(window->multiplier()->text(), "1.5000");

  window->currentChannel(0).unitSymbol->setText("bar");
  window->currentChannel(1).displayHigh->setText("30000");
  window->workMode()->setCurrentIndex(0);
  window->multiplier()->setText("0.25");
  click(window, 1076);
  EXPECT_EQ(takeMessageBox(), "Succeeded to setup rowan channels setup.");
  EXPECT_EQ(logger->rowan().units[0], "bar");
  EXPECT_EQ(logger->rowan().displayHigh[1], 30000);
  EXPECT_EQ(logger->rowan().workMode, 0);
  EXPECT_EQ(logger->rowan().multiplierTenThousandths, 2500);
  EXPECT_EQ(logger->segments().size(), 11u);

  // Get shows what the logger now holds, over what the boxes were typed to.
  window->currentChannel(0).unitSymbol->setText("xyz");
  window->multiplier()->setText("9");
  click(window, 1000);
  ASSERT_TRUE(waitUntil([&] { return window->multiplier()->text() == "0.2500"; }));
  EXPECT_EQ(window->currentChannel(0).unitSymbol->text(), "bar");
  EXPECT_EQ(window->currentChannel(1).displayHigh->text(), "30000");
  EXPECT_EQ(window->workMode()->currentText(), "COUNT");

  // A symbol too long for the logger's display is refused; nothing is sent.
  window->currentChannel(1).unitSymbol->setText("mbar");
  click(window, 1076);
  ASSERT_TRUE(waitUntil([&] { return !messageText().isEmpty(); }));
  EXPECT_EQ(messageText(), "Error: The UNIT SYMBOL must be no more than 3 characters.");
  EXPECT_EQ(logger->channelSetupWrites(), 1);
}

TEST_F(RowanFrameTest, DownloadNamesTheChannelsByTheUnitSymbols) {
  connectLogger();
  const std::string path = downloadUntil("Success.");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(frame->data().sampleCount, 120u);
  // The channels carry the unit symbols the logger reported.
  EXPECT_EQ(frame->data().channelUnit[0], "mA");
  EXPECT_EQ(frame->data().channelUnit[1], "PSI");
  EXPECT_EQ(frame->data().channelUnit[2], "rpm");
  expectListedAndDrawn("RW00000021");
}

}  // namespace
}  // namespace ardeno
