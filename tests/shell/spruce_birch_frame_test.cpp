/*
 * Drives the real main window against simulated loggers of several types. LoggerFrame points both
 * folders at a temporary directory, serves a device built by sim::makeDeviceModel through a
 * LoggerServer, and builds a CMainFrame whose port lister returns only that server's path, so
 * Connect can reach nothing else. The first test runs three type and model cases, each through a
 * fresh window, and checks that each setup pane shows a value read from its logger.
 * BirchStreamFrame reuses the shared fixture to download a streamed log and compare every record
 * with the simulated device's own samples. The last test drives the input setup dialog's Read and
 * Sync buttons, then reads the logger again with the dialog closed.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <memory>

#include "families/birch/birch_pane.h"
#include "families/spruce_t2/spruce_t2_pane.h"
#include "families/spruce_t8/spruce_t8_pane.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "gui_helpers.h"
#include "shell/dialogs/spruce_va_setup_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/panes/property_grid.h"
#include "shell/panes/setup_pane.h"
#include "sim/birch_device.h"
#include "sim/device_model.h"
#include "sim/logger_server.h"
#include "sim_frame_fixture.h"

namespace ardeno {
namespace {

// The real main window against one simulated logger of a type on a pseudo-terminal.
class LoggerFrame {
 public:
  // Both folders sit in the temporary directory, so saved logs and settings are removed along with
  // it.
  LoggerFrame(int type, int model) {
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    sim::DeviceOptions logger;
    logger.loggerType = type;
    logger.modelCode = model;
    logger.serial = "SB00000042";
    // The server is started before the frame is built, so its path already exists when the port
    // lister captures it.
    server = std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(logger));
    server->start();
    FrameOptions options;
    const std::string device = server->path();
    options.portLister = [device] { return std::vector<PortEntry>{{0, device}}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->resize(1200, 800);
    // Unlike the fixture's start(), this does not wait for the window to be exposed; each test
    // waits for that itself.
    frame->show();
  }
  // The window is destroyed before the server it talks to is stopped; open dialogs are closed
  // first.
  ~LoggerFrame() {
    test::closeAllDialogs();
    frame.reset();
    server->stop();
  }

  // Returns an empty string while the pane or item does not exist yet, so waitUntil can poll this
  // before Connect has built the pane.
  QString itemValue(int paneId, int itemId) {
    SetupPane* pane = frame->setupPane(paneId);
    if (pane == nullptr) return {};
    QTreeWidgetItem* item = pane->grid()->itemById(itemId);
    return item != nullptr ? item->text(1) : QString();
  }

  // The steps are joined with &&, so the first one that fails or times out ends the chain and
  // returns false. The order is: run Connect, wait for the link, wait until item 109 of the given
  // pane shows the fixed serial, then wait until expectedReply drops to 0.
  bool connect(int paneId) {
    return frame->runCommand(cmd::kConnect) &&
           test::waitUntil([&] { return frame->linkState().connected; }) &&
           test::waitUntil([&] { return itemValue(paneId, 109) == "SB00000042"; }) &&
           test::waitUntil([&] { return frame->linkState().expectedReply == 0; });
  }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<sim::LoggerServer> server;
  std::unique_ptr<CMainFrame> frame;
};

TEST(SpruceBirchFrame, EachFamilyConnectsAndShowsItsPane) {
  struct Case {
    int type;
    int model;
    int paneId;
    int itemId;
    const char* value;
  };
  // Each case gives the logger type and model, the pane the window should show, one item of that
  // pane, and the text that item must show; "  2" is compared exactly, leading spaces included.
  const Case cases[] = {
      {17, 80, kSpruceT8PaneId, spruce_t8_item::kChannelName[4], "Belt"},
      {16, 39, kSpruceT2PaneId, spruce_t2_item::kChannelName[0], "Probe A"},
      {19, 64, kBirchPaneId, birch_item::kOffset[0], "  2"},
  };
  for (const Case& c : cases) {
    // Tags any failure with the logger type, so a failing case can be told apart from the others.
    SCOPED_TRACE(c.type);
    // Each iteration builds its own window and server, and destroys both when the iteration ends.
    LoggerFrame f(c.type, c.model);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    ASSERT_TRUE(f.connect(c.paneId));
    SetupPane* pane = f.frame->setupPane(c.paneId);
    ASSERT_NE(pane, nullptr);
    // The pane can exist before it is shown, so its visibility is polled.
    EXPECT_TRUE(test::waitUntil([&] { return pane->isVisible(); }));
    EXPECT_EQ(f.itemValue(c.paneId, c.itemId).toStdString(), c.value);
  }
}

// An empty subclass, so that this group of tests gets its own fixture name.
class BirchStreamFrame : public test::SimulatedLoggerFrame {};

// A concentration logger that streams its memory: Download in the real window saves every record,
// lists the file and draws it.
TEST_F(BirchStreamFrame, DownloadOfModel70SavesListsAndDraws) {
  sim::DeviceOptions options;
  options.loggerType = 19;
  options.modelCode = 70;
  options.serial = "SB00000070";
  options.familyOptions = {{"logs", "150"}, {"per-package", "60"}};
  auto device = sim::makeBirchDevice(options);
  // The samples are copied before the device is moved into the server, because `device` is empty
  // after start(). The cast relies on makeBirchDevice having built a BirchDevice.
  const auto stored = static_cast<const sim::BirchDevice&>(*device).storedSamples();
  start(std::move(device), kBirchPaneId);
  connectLogger(birch_item::kSerial, "SB00000070");

  // downloadUntil returns an empty path when "Success." never appears, and the ASSERT then ends
  // the test.
  ASSERT_FALSE(downloadUntil("Success.").empty());
  // The counts are compared before the loop, so the loop never indexes past either side.
  ASSERT_EQ(frame->data().sampleCount, stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto& stamp = frame->data().timeStamps[i];
    // The time stamp is a fixed-length character array; it is turned into a string so it can be
    // compared with the device's stamp.
    EXPECT_EQ(std::string(stamp.begin(), stamp.end()), stored[i].stamp) << i;
    // Three values per record are checked; EXPECT_FLOAT_EQ allows for the conversion of the
    // device's values to float.
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_FLOAT_EQ(frame->data().sampleValues[i][j], static_cast<float>(stored[i].values[j]))
          << i << "/" << j;
  }
  expectListedAndDrawn("SB00000070");
}

// This logger is connected by hand, waiting for the input scaling reply with "mA" instead of a
// serial shown in a pane.
TEST(SpruceBirchFrame, InputSetupDialogReadsAndWritesTheLogger) {
  LoggerFrame f(12, 51);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
  ASSERT_TRUE(f.frame->runCommand(cmd::kConnect));
  ASSERT_TRUE(test::waitUntil([&] { return f.frame->linkState().connected; }));
  ASSERT_TRUE(test::waitUntil([&] { return f.frame->link().config().inputScaling.unitSymbol[0] == "mA"; }));
  ASSERT_TRUE(test::waitUntil([&] { return f.frame->linkState().expectedReply == 0; }));

  QStringList boxes;
  // Sets up a handler that records the text of the next message box and accepts it. It is called
  // again before each button click that shows a box.
  auto answerBox = [&boxes] {
    test::onNextModal<QMessageBox>([&boxes](QMessageBox* box) {
      boxes << box->text();
      box->accept();
    });
  };
  bool checked = false;
  // The handler runs while the dialog that kVaSetup opens is modal. `checked` is set only if every
  // step inside ran, because an ASSERT in a lambda returns only from the lambda.
  test::onNextModal<CSpruceVASetupDlg>([&](CSpruceVASetupDlg* dialog) {
    // It opens empty; Read shows what the logger holds.
    EXPECT_EQ(dialog->channel(0).inputType->currentIndex(), -1);
    EXPECT_TRUE(dialog->channel(0).measureLow->text().isEmpty());
    answerBox();
    // The button whose reply box reads "Read OK." fills the fields from what the logger holds.
    dialog->findChild<QPushButton*>("control1065")->click();
    ASSERT_TRUE(test::waitUntil([&] { return boxes.size() == 1; }));
    EXPECT_EQ(boxes.front(), "Read OK.");
    EXPECT_EQ(dialog->channel(0).measureLow->text(), "4");
    EXPECT_EQ(dialog->channel(0).measureHigh->text(), "20");
    EXPECT_EQ(dialog->channel(0).unitSymbol->text(), "mA");
    EXPECT_EQ(dialog->channel(3).inputType->currentText(), "6. Rate");
    EXPECT_EQ(dialog->channel(2).thermocoupleType->currentText(), "K");

    // Channel 1's upper value and unit and channel 2's input type are changed; the button whose
    // box reads "Sync OK." then sends them to the logger.
    dialog->channel(1).measureHigh->setText("12");
    dialog->channel(1).unitSymbol->setText("bar");
    dialog->channel(2).inputType->setCurrentIndex(3);
    answerBox();
    dialog->findChild<QPushButton*>("control3")->click();
    ASSERT_TRUE(test::waitUntil([&] { return boxes.size() == 2; }));
    EXPECT_EQ(boxes.back(), "Sync OK.");
    checked = true;
    // Closing with reject changes nothing, because Sync has already written the values.
    dialog->reject();
  });
  ASSERT_TRUE(f.frame->runCommand(cmd::kVaSetup));
  ASSERT_TRUE(checked);

  // What the logger now holds, read again with the dialog closed.
  f.frame->link().config().inputScaling = InputScaling{};
  readInputScaling(f.frame->link());
  ASSERT_TRUE(test::waitUntil([&] { return f.frame->link().config().inputScaling.unitSymbol[1] == "bar"; }));
  const InputScaling& s = f.frame->link().config().inputScaling;
  EXPECT_EQ(s.measureHigh[1], 12);
  EXPECT_EQ(s.inputType[2], 3);
  // Channel 0's lower value was not edited and must still be 4 after the sync.
  EXPECT_EQ(s.measureLow[0], 4);
}

}  // namespace
}  // namespace ardeno
