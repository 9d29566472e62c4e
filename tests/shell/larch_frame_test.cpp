// The real main window against a simulated infrared logger (type 4, model 23: a segment stream of
// one channel) on a pseudo-terminal, driven the way a user drives it.
#include "families/larch/larch_pane.h"
#include "families/larch/larch_texts.h"
#include "logdata/log_file.h"
#include "sim/larch_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

class LarchFrameTest : public test::SimulatedLoggerFrame {
 protected:
  void SetUp() override {
    sim::DeviceOptions options;
    options.loggerType = 4;
    options.modelCode = 23;
    options.serial = "IR00000023";
    // Two segments of 150 minutes from 22:30 on 30 April, the first across midnight and the month's
    // end; the stream goes out in reads of 400 and 17 bytes.
    options.familyOptions = {
        {"logs", "300"}, {"per-group", "150"}, {"first-time", "20260430223000"}, {"reads", "400,17"}};
    auto device = sim::makeLarchDevice(options);
    logger = static_cast<sim::LarchDevice*>(device.get());
    start(std::move(device), kLarchPaneId);
  }

  sim::LarchDevice* logger = nullptr;  // owned by the server
};

TEST_F(LarchFrameTest, ConnectShowsThePaneWithTheReadValues) {
  connectLogger(larch_item::kSerial, "IR00000023");
  EXPECT_EQ(frame->panes().findPane(kLarchPaneId)->windowTitle(), "IR Data Logger Setup");
  const std::pair<int, const char*> shown[] = {
      {larch_item::kName, "Oven line 1"},   {larch_item::kType, "IR Logger"},
      {larch_item::kModel, "IR-100"},       {larch_item::kFirmware, "V1.05"},
      {larch_item::kSampling, "5"},         {larch_item::kLogging, "60"},
      {larch_item::kStartMode, "No delay"}, {larch_item::kLogs, "300"},
      {larch_item::kTemperatureUnit, "C"},  {larch_item::kFireRate, "95"},
      {larch_item::kOffset, "-0.5"},
  };
  for (const auto& [item, text] : shown) EXPECT_EQ(itemValue(item), text) << "item " << item;
}

TEST_F(LarchFrameTest, EditsAndWriteReachTheLoggerFollowedByTheClock) {
  connectLogger(larch_item::kSerial, "IR00000023");
  SetupPane* setup = pane();
  ASSERT_NE(setup, nullptr);
  setup->grid()->commitEdit(larch_item::kName, "Kiln 4");
  setup->grid()->commitEdit(larch_item::kFireRate, "40");
  setup->grid()->commitEdit(larch_item::kStartMode, "Delay");
  setup->grid()->commitEdit(larch_item::kDelay, "300");
  QString question;
  onNextModal<CMsgDlg>([&question](CMsgDlg* dialog) {
    question = dialog->message();
    dialog->okButton()->click();
  });
  QTest::mouseClick(setup->button(kButtonWrite), Qt::LeftButton);
  // The write is acknowledged without a word; the clock request follows and its reply is shown.
  EXPECT_EQ(takeMessageBox(), larch_text::kClockSet);
  EXPECT_EQ(question, larch_text::kWriteQuestion);
  EXPECT_EQ(logger->larch().name, "Kiln 4");
  EXPECT_EQ(logger->larch().fireRate, 40);
  EXPECT_EQ(logger->larch().startMode, 1);
  EXPECT_EQ(logger->larch().startValue, 300);
  EXPECT_EQ(logger->clockSet().size(), 7u);
}

TEST_F(LarchFrameTest, DownloadSavesEverySampleInAFileThatIsListedAndDrawn) {
  connectLogger(larch_item::kSerial, "IR00000023");
  const std::string path = downloadUntil("Succeeded to download all the logs.");
  ASSERT_FALSE(path.empty());
  const std::vector<sim::StreamSample> expected = logger->storedSamples();
  auto saved = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*saved, settings, path).ok());
  ASSERT_EQ(saved->sampleCount, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stampText(saved->timeStamps[i]), expected[i].stamp) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][0], static_cast<float>(expected[i].raw[0]) / 10.0f)
        << "sample " << i;
  }
  expectListedAndDrawn("IR00000023");
}

}  // namespace
}  // namespace ardeno
