// The real main window against a simulated light logger (type 18: a package stream whose dark
// records are dropped) on a pseudo-terminal, driven the way a user drives it.
#include "families/aspen/aspen_pane.h"
#include "families/maple/maple_pane.h"
#include "families/maple/maple_texts.h"
#include "logdata/log_file.h"
#include "sim/aspen_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

class AspenFrameTest : public test::SimulatedLoggerFrame {
 protected:
  // SetUp builds the simulated logger, keeps a raw pointer to it, then moves the device into the
  // fixture's start together with the Aspen pane id. The pointer is taken before the move because
  // the local unique_ptr is empty afterwards.
  void SetUp() override {
    sim::DeviceOptions options;
    options.loggerType = 18;
    options.modelCode = 22;
    options.serial = "AS00000018";
    // A day and a half of 10-minute records from 18:00 on 28 February: two nights of dark records.
    options.familyOptions = {{"logs", "216"}, {"first", "20260228180000"}, {"per-package", "40"}};
    auto device = sim::makeAspenDevice(options);
    logger = static_cast<sim::AspenDevice*>(device.get());
    start(std::move(device), kAspenPaneId);
  }

  // The tests read the logger's stored settings back through this pointer after the window has
  // written to it.
  sim::AspenDevice* logger = nullptr;  // owned by the server
};

// The serial passed here is the one SetUp gave the simulator. "216" comes from the logs option in
// SetUp. "600" is the 10-minute record interval written in seconds (10 × 60).
TEST_F(AspenFrameTest, ConnectShowsThePaneWithTheReadValues) {
  connectLogger(maple_item::kSerial, "AS00000018");
  EXPECT_EQ(frame->panes().findPane(kAspenPaneId)->windowTitle(), "Setup (Aspen V1.0)");
  ASSERT_NE(pane()->button(kButtonSyncTime), nullptr);
  const std::pair<int, const char*> shown[] = {
      {maple_item::kName, "Aspen hall"}, {maple_item::kType, "Data Logger"}, {maple_item::kModel, "LX-18A"},
      {maple_item::kLogging, "600"},     {maple_item::kLogs, "216"},         {maple_item::kTotal, "64000"},
  };
  // The item number is streamed so that a failure names the grid row that differs.
  for (const auto& [item, text] : shown) EXPECT_EQ(itemValue(item), text) << "item " << item;
}

// Three grid edits are committed, then Write is pressed. The modal handlers are nested so that
// each dialog is caught the moment it opens.
TEST_F(AspenFrameTest, EditsAndWriteReachTheLoggerAndSyncTimeSetsTheClock) {
  connectLogger(maple_item::kSerial, "AS00000018");
  SetupPane* setup = pane();
  ASSERT_NE(setup, nullptr);
  setup->grid()->commitEdit(maple_item::kName, "Greenhouse");
  setup->grid()->commitEdit(maple_item::kLogging, "300");
  setup->grid()->commitEdit(maple_item::kOffset[0], "-3");
  QStringList dialogs;
  // The inner handler is registered before OK is clicked, because the success dialog with its
  // delete offer only opens as a result of that click.
  onNextModal<CMsgDlg>([&dialogs](CMsgDlg* question) {
    dialogs << question->message();
    // The logger's success comes with the offer to delete the old logs, declined here.
    onNextModal<CMsgDlg>([&dialogs](CMsgDlg* offer) {
      dialogs << offer->message();
      offer->cancelButton()->click();
    });
    question->okButton()->click();
  });
  QTest::mouseClick(setup->button(kButtonWrite), Qt::LeftButton);
  // Both dialogs having been seen means the write has finished, so the logger's fields can be read
  // below.
  ASSERT_TRUE(waitUntil([&] { return dialogs.size() == 2; }));
  // Both sides are trimmed so that only the words of the question are compared.
  EXPECT_EQ(dialogs[0].trimmed(), QString(maple_text::kSyncQuestion).trimmed());
  EXPECT_EQ(dialogs[1], maple_text::kWriteSucceeded);
  EXPECT_EQ(logger->aspen().name, "Greenhouse");
  EXPECT_EQ(logger->aspen().loggingInterval, 300);
  EXPECT_FLOAT_EQ(logger->aspen().offset, -3.0f);
  EXPECT_EQ(logger->aspen().logs, 216) << "the delete was declined";

  // Sync Time reports through the message dialog, so the test waits for its text, not for a modal.
  QTest::mouseClick(setup->button(kButtonSyncTime), Qt::LeftButton);
  EXPECT_TRUE(waitUntil([&] { return messageText() == maple_text::kClockSucceeded; }))
      << messageText().toStdString();
}

// The expected samples are rebuilt from the same family options the device was made with, so the
// comparison does not depend on numbers repeated in the test. The count of 216 shows that dark,
// 0-lux records are kept in the file.
TEST_F(AspenFrameTest, DownloadSavesEveryRecordDarkOnesTooInAFileThatIsListedAndDrawn) {
  connectLogger(maple_item::kSerial, "AS00000018");
  const std::string path = downloadUntil("Success.");
  ASSERT_FALSE(path.empty());
  sim::AspenOptions stored;
  // An empty string from applyAspenSettings means the options were accepted.
  ASSERT_EQ(sim::applyAspenSettings(logger->options().familyOptions, stored), "");
  const std::vector<sim::StoredSample> expected = sim::aspenStoredSamples(stored);
  ASSERT_EQ(expected.size(), 216u) << "a reading of 0 lux is a reading";
  auto saved = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*saved, settings, path).ok());
  ASSERT_EQ(saved->sampleCount, expected.size());
  // ASSERT stops at the first differing sample, so one fault gives one message instead of
  // hundreds.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stampText(saved->timeStamps[i]), expected[i].stamp) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][0], expected[i].values[0]) << "sample " << i;
  }
  expectListedAndDrawn("AS00000018");
}

}  // namespace
}  // namespace ardeno
