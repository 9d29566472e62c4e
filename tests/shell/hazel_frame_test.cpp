// The real main window against a simulated type-3 logger (a segment stream) on a pseudo-terminal,
// driven the way a user drives it.
#include "families/hazel/hazel_pane.h"
#include "families/hazel/hazel_texts.h"
#include "sim/hazel_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

// A fixture with a type-3 model-37 logger, serial HZ00000003. Its 400 logs come in groups of 100,
// that is four groups.
class HazelFrameTest : public test::SimulatedLoggerFrame {
 protected:
  void SetUp() override {
    sim::DeviceOptions options;
    options.loggerType = 3;
    options.modelCode = 37;
    options.serial = "HZ00000003";
    options.familyOptions = {{"logs", "400"}, {"per-group", "100"}, {"reads", "500,260"}};
    auto device = sim::makeHazelDevice(options);
    // The raw pointer is taken before the device is moved into start. It stays valid only as long
    // as the server owns the device.
    logger = static_cast<sim::HazelDevice*>(device.get());
    start(std::move(device), kHazelPaneId);
  }

  // Connecting is counted as done once the serial row shows HZ00000003.
  void connectLogger() { test::SimulatedLoggerFrame::connectLogger(hazel_item::kSerial, "HZ00000003"); }

  sim::HazelDevice* logger = nullptr;  // owned by the server
};

TEST_F(HazelFrameTest, ConnectShowsTheHazelPaneWithTheReadValues) {
  connectLogger();
  EXPECT_TRUE(frame->panes().visiblePaneIds().contains(kHazelPaneId));
  EXPECT_EQ(frame->panes().findPane(kHazelPaneId)->windowTitle(), "Setup (USB Normal)");
  EXPECT_EQ(itemValue(hazel_item::kName), "Freezer 2");
  EXPECT_EQ(itemValue(hazel_item::kType), "Data Logger");
  EXPECT_EQ(itemValue(hazel_item::kStartMode), "Delay to Start");
  EXPECT_EQ(itemValue(hazel_item::kDelay), "600");
  // The pane shows total and delay just as the simulated logger reports them.
  EXPECT_EQ(itemValue(hazel_item::kTotal), "32000");
}

TEST_F(HazelFrameTest, AnEditedNameReachesTheLoggerWithWrite) {
  connectLogger();
  SetupPane* setup = pane();
  ASSERT_NE(setup, nullptr);
  setup->grid()->commitEdit(hazel_item::kName, "Cold store 9");
  // Type 3 learns neither alarm limits nor sampling interval from the logger; the write checks
  // those of the pane.
  setup->grid()->commitEdit(hazel_item::kSampling, "10");
  setup->grid()->commitEdit(hazel_item::kHigh[0], "30");
  setup->grid()->commitEdit(hazel_item::kLow[0], "-10");
  setup->grid()->commitEdit(hazel_item::kHigh[1], "80");
  setup->grid()->commitEdit(hazel_item::kLow[1], "20");
  QStringList questions;
  // The first modal is the write question, and it is accepted.
  onNextModal<CMsgDlg>([&questions](CMsgDlg* dialog) {
    questions << dialog->message();
    dialog->okButton()->click();
  });
  QTest::mouseClick(setup->button(kButtonWrite), Qt::LeftButton);
  // The second handler is armed only after the first dialog has been answered. Both poll timers
  // would otherwise catch the same first dialog and act on it twice.
  ASSERT_TRUE(waitUntil([&] { return questions.size() == 1; }));
  // The logger took the configuration; the delete it offers then is declined.
  onNextModal<CMsgDlg>([&questions](CMsgDlg* offer) {
    questions << offer->message();
    offer->reject();
  });
  ASSERT_TRUE(waitUntil([&] { return questions.size() == 2; }));
  EXPECT_EQ(questions[0], hazel_text::kWriteQuestion);
  EXPECT_EQ(questions[1].toStdString(),
            "Successfully to set new configuration to the logger.\nWould you like to delete all the logs "
            "from the logger?");
  // This edit is never written. The following Read replaces it, so seeing "Cold store 9" proves
  // the name came back from the logger.
  setup->grid()->commitEdit(hazel_item::kName, "not written");
  QTest::mouseClick(setup->button(kButtonRead), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return itemValue(hazel_item::kName) == "Cold store 9"; }));
  // No delete reached the logger because the offer was declined.
  EXPECT_EQ(logger->deletes(), 0);
}

TEST_F(HazelFrameTest, DownloadSavesALogThatIsListedAndDrawn) {
  connectLogger();
  // downloadUntil returns the saved path, which is empty when the expected message never appears.
  ASSERT_FALSE(downloadUntil("Succeeded to download all the logs.").empty());
  // All 400 logs set in SetUp end up in the data, none lost across the four groups.
  EXPECT_EQ(frame->data().sampleCount, 400u);
  expectListedAndDrawn("HZ00000003");
}

}  // namespace
}  // namespace ardeno
