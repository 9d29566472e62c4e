// The real main window against a simulated type-5 logger (temperature, humidity and dew point) on
// a pseudo-terminal: its setup pane after Connect, a write through the pane, and a download.
#include "families/maple/maple_pane.h"
#include "logdata/log_file.h"
#include "sim/maple_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

class MapleFrameTest : public test::SimulatedLoggerFrame {
 protected:
  void SetUp() override {
    logger.loggerType = 5;
    logger.modelCode = 13;
    logger.serial = "MP00012345";
    logger.familyOptions = {{"logs", "400"}};
    start(sim::makeDeviceModel(logger), kMaplePaneId);
  }

  void connectLogger() { test::SimulatedLoggerFrame::connectLogger(maple_item::kSerial, "MP00012345"); }

  sim::DeviceOptions logger;
};

TEST_F(MapleFrameTest, ConnectShowsThePaneWithTheReadConfiguration) {
  connectLogger();
  EXPECT_EQ(frame->panes().visiblePaneIds(), QList<int>{kMaplePaneId});
  ASSERT_NE(pane(), nullptr);
  EXPECT_NE(pane()->button(kButtonSyncTime), nullptr);
  EXPECT_EQ(itemValue(maple_item::kName), "Linden 5");
  EXPECT_EQ(itemValue(maple_item::kType), "Data Logger");
  EXPECT_EQ(itemValue(maple_item::kModel), "LD-200");
  EXPECT_EQ(itemValue(maple_item::kTemperatureType), "C");
  EXPECT_EQ(itemValue(maple_item::kSampling), "10");
  EXPECT_EQ(itemValue(maple_item::kLogging), "60");
  EXPECT_EQ(itemValue(maple_item::kLogs), "400");
  EXPECT_EQ(itemValue(maple_item::kTotal), "32000");
  EXPECT_EQ(itemValue(maple_item::kOffset[0]), "0.5");
  EXPECT_EQ(itemValue(maple_item::kOffset[1]), "-0.3");
  EXPECT_EQ(frame->config().configVariant, 40);
}

TEST_F(MapleFrameTest, AnEditedNameAndIntervalReachTheLoggerWithWrite) {
  connectLogger();
  SetupPane* setup = pane();
  ASSERT_NE(setup, nullptr);
  setup->grid()->commitEdit(maple_item::kName, "Freezer 7");
  setup->grid()->commitEdit(maple_item::kLogging, "120");

  QString question;
  QString offer;
  onNextModal<CMsgDlg>([&](CMsgDlg* dialog) {
    question = dialog->message();
    // After the write the logger's success comes with the offer to delete the old logs.
    onNextModal<CMsgDlg>([&offer](CMsgDlg* next) {
      offer = next->message();
      next->cancelButton()->click();
    });
    dialog->okButton()->click();
  });
  QTest::mouseClick(setup->button(kButtonWrite), Qt::LeftButton);
  EXPECT_TRUE(question.contains("Are you sure to synchronize the configuration to the logger?"))
      << question.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !offer.isEmpty(); }));
  EXPECT_EQ(offer, "Succeeded to setup the logger. Would you like to delete all the old logs?");

  // Change the items here only, then read the logger back: it answers with what was written.
  setup->grid()->commitEdit(maple_item::kName, "not written");
  setup->grid()->commitEdit(maple_item::kLogging, "5");
  QTest::mouseClick(setup->button(kButtonRead), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return itemValue(maple_item::kName) == "Freezer 7"; }));
  EXPECT_EQ(itemValue(maple_item::kLogging), "120");
}

TEST_F(MapleFrameTest, DownloadSavesALogThatIsListedAndDrawn) {
  connectLogger();
  const std::string path = downloadUntil("Success.");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(frame->data().sampleCount, 400u);

  // The saved file holds what the logger stored, the dew point computed beside it.
  sim::MapleOptions stored;
  ASSERT_EQ(sim::applyMapleSettings(logger.familyOptions, stored), "");
  const auto expected = sim::mapleStoredSamples(logger, stored);
  auto saved = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*saved, settings, path).ok());
  ASSERT_EQ(saved->sampleCount, expected.size());
  ASSERT_EQ(saved->channelCount, 3u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stampText(saved->timeStamps[i]), expected[i].stamp) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][0], expected[i].values[0]) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][1], expected[i].values[1]) << "sample " << i;
  }
  expectListedAndDrawn("MP00012345");
}

}  // namespace
}  // namespace ardeno
