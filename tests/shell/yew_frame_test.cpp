// The real main window against a simulated type-7 logger on a pseudo-terminal: its setup pane, the
// work-state commands and their enabling, and a download that is saved and drawn.
#include <QLabel>
#include <map>
#include <string>

#include "families/yew/yew_pane.h"
#include "link/link_state.h"
#include "logdata/text_codepage.h"
#include "sim/yew_device.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

using test::waitUntil;

constexpr int kWorkStatePane = 138;  // the fourth pane after the message pane

class YewFrameTest : public test::SimulatedLoggerFrame {
 protected:
  void startLogger(int model, std::map<std::string, std::string> settings) {
    sim::DeviceOptions options;
    options.loggerType = 7;
    options.modelCode = model;
    options.serial = "YW00000007";
    options.familyOptions = std::move(settings);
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
  startLogger(1, {{"logs", "90"}, {"reads", "300,17,700"}});
  EXPECT_FALSE(frame->runCommand(cmd::kLog));  // nothing connected
  EXPECT_FALSE(frame->runCommand(cmd::kReset));
  connectLogger(yew_item::kSerial, "YW00000007");
  EXPECT_EQ(frame->panes().findPane(kYewPaneId)->windowTitle(), "Data Logger Setup");
  EXPECT_EQ(workStateText(), "STANDBY") << "the state the logger answered Connect with";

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

// Model 77 keeps its name as UTF-16LE; the pane shows it whole on a site whose code page is the
// default Windows-1252.
TEST_F(YewFrameTest, NameKeptAsUtf16IsShownWhateverTheSiteCodePage) {
  ASSERT_EQ(textCodePage(), TextCodePage::windows1252);
  startLogger(77, {{"name", "冷库一号"}});
  connectLogger(yew_item::kSerial, "YW00000007");
  EXPECT_EQ(itemValue(yew_item::kName), QString::fromUtf8("冷库一号"));
}

// The log takes that name in the site's code page, the one its readers decode it with: the same
// name after the download and once the file is opened again.
TEST_F(YewFrameTest, NameKeptAsUtf16ReachesTheLogInTheSitesCodePage) {
  ASSERT_EQ(textCodePage(), TextCodePage::windows1252);
  startLogger(77, {{"name", "Kühlraum"}, {"logs", "20"}});
  connectLogger(yew_item::kSerial, "YW00000007");
  EXPECT_EQ(itemValue(yew_item::kName), QString::fromUtf8("Kühlraum"));
  const std::string path = downloadUntil("Success.");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(codePageToUtf8(loggerNameText(frame->data())), "Kühlraum");
  test::closeAllDialogs();
  ASSERT_TRUE(frame->openLogFile(QString::fromStdString(path)));
  EXPECT_EQ(codePageToUtf8(loggerNameText(frame->data())), "Kühlraum");
}

}  // namespace
}  // namespace ardeno
