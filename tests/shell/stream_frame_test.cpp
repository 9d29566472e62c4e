// The real main window against a simulated type-3 logger (a segment stream) on a pseudo-terminal,
// driven the way a user drives it.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "families/hazel/hazel_pane.h"
#include "families/hazel/hazel_texts.h"
#include "gui_helpers.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/host/qt_host.h"
#include "shell/panes/file_list_pane.h"
#include "shell/panes/setup_pane.h"
#include "shell/view/logger_view.h"
#include "sim/hazel_device.h"
#include "sim/logger_server.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

// The fixture builds its own type-3 logger and keeps a raw pointer to the simulated device, so
// tests can later ask it how many deletes it received.
class StreamFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    sim::DeviceOptions options;
    options.loggerType = 3;
    options.modelCode = 37;
    options.serial = "HZ00000003";
    // The option values are passed as text to the simulator; the tests expect 400 samples after a
    // download.
    options.familyOptions = {{"logs", "400"}, {"per-group", "100"}, {"reads", "500,260"}};
    auto device = sim::makeHazelDevice(options);
    // The pointer is taken before the device is moved away. The server owns the device, and
    // TearDown stops the server only after the frame is gone.
    logger = static_cast<sim::HazelDevice*>(device.get());
    server = std::make_unique<sim::LoggerServer>(std::move(device));
    server->start();
    FrameOptions frameOptions;
    const std::string path = server->path();
    frameOptions.portLister = [path] { return std::vector<PortEntry>{{0, path}}; };
    frame = std::make_unique<CMainFrame>(settings, frameOptions);
    frame->resize(1200, 800);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  // The window is destroyed before the server stops, and dialogs are closed before both.
  void TearDown() override {
    test::closeAllDialogs();
    frame.reset();
    server->stop();
  }

  // Returns an empty string while no message dialog exists, so polling can start before the
  // download opens one.
  QString messageText() {
    CMsgDlg* dialog = frame->host().messageDialog();
    return dialog != nullptr ? dialog->message() : QString();
  }

  QString itemValue(int itemId) {
    SetupPane* pane = frame->setupPane(kHazelPaneId);
    if (pane == nullptr) return {};
    QTreeWidgetItem* item = pane->grid()->itemById(itemId);
    return item != nullptr ? item->text(1) : QString();
  }

  // A failing ASSERT here returns only from this helper; gtest still records the fatal failure,
  // and the test carries on.
  void connectLogger() {
    ASSERT_TRUE(frame->runCommand(cmd::kConnect));
    ASSERT_TRUE(waitUntil([&] { return frame->linkState().connected; }));
    ASSERT_TRUE(waitUntil([&] { return itemValue(hazel_item::kSerial) == "HZ00000003"; }));
    ASSERT_TRUE(waitUntil([&] { return frame->linkState().expectedReply == 0; }));
  }

  QTemporaryDir home;
  AppSettings settings;
  sim::HazelDevice* logger = nullptr;  // owned by the server
  std::unique_ptr<sim::LoggerServer> server;
  std::unique_ptr<CMainFrame> frame;
};

// Each expected text is a value that the simulated logger reports and the pane shows after
// Connect.
TEST_F(StreamFrameTest, ConnectShowsTheHazelPaneWithTheReadValues) {
  connectLogger();
  EXPECT_TRUE(frame->panes().visiblePaneIds().contains(kHazelPaneId));
  EXPECT_EQ(frame->panes().findPane(kHazelPaneId)->windowTitle(), "Setup (USB Normal)");
  EXPECT_EQ(itemValue(hazel_item::kName), "Freezer 2");
  EXPECT_EQ(itemValue(hazel_item::kType), "Data Logger");
  EXPECT_EQ(itemValue(hazel_item::kStartMode), "Delay to Start");
  EXPECT_EQ(itemValue(hazel_item::kDelay), "600");
  EXPECT_EQ(itemValue(hazel_item::kTotal), "32000");
}

TEST_F(StreamFrameTest, AnEditedNameReachesTheLoggerWithWrite) {
  connectLogger();
  SetupPane* pane = frame->setupPane(kHazelPaneId);
  ASSERT_NE(pane, nullptr);
  // commitEdit stores a value in the grid as if the user had typed it.
  pane->grid()->commitEdit(hazel_item::kName, "Cold store 9");
  // Type 3 learns neither alarm limits nor sampling interval from the logger; the write checks
  // those of the pane.
  pane->grid()->commitEdit(hazel_item::kSampling, "10");
  pane->grid()->commitEdit(hazel_item::kHigh[0], "30");
  pane->grid()->commitEdit(hazel_item::kLow[0], "-10");
  pane->grid()->commitEdit(hazel_item::kHigh[1], "80");
  pane->grid()->commitEdit(hazel_item::kLow[1], "20");
  QStringList questions;
  // The first modal is the write question, and it is answered with OK.
  onNextModal<CMsgDlg>([&questions](CMsgDlg* dialog) {
    questions << dialog->message();
    dialog->okButton()->click();
  });
  QTest::mouseClick(pane->button(kButtonWrite), Qt::LeftButton);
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
  // This edit is not written; Read must replace it with the logger's name, which shows that the
  // earlier write reached the logger.
  pane->grid()->commitEdit(hazel_item::kName, "not written");
  QTest::mouseClick(pane->button(kButtonRead), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return itemValue(hazel_item::kName) == "Cold store 9"; }));
  // The delete offer was declined, so the simulated logger must have seen no delete.
  EXPECT_EQ(logger->deletes(), 0);
}

TEST_F(StreamFrameTest, DownloadSavesALogThatIsListedAndDrawn) {
  connectLogger();
  ASSERT_TRUE(frame->runCommand(cmd::kDownload));
  // The download is given 30 seconds; if it does not finish, the last message is printed.
  ASSERT_TRUE(waitUntil([&] { return messageText() == "Succeeded to download all the logs."; }, 30000))
      << messageText().toStdString();
  // The dialog's buttons are enabled once the download has ended.
  EXPECT_TRUE(frame->host().messageDialog()->buttonsEnabled());
  const QString name = QString::fromStdString(frame->data().currentFileName);
  ASSERT_TRUE(name.startsWith("HZ00000003_")) << name.toStdString();
  // The log is saved under Logfiles in the data folder, named after the serial.
  EXPECT_TRUE(QFile::exists(home.filePath("Logfiles/" + name)));
  EXPECT_EQ(frame->data().sampleCount, 400u);
  CFileListPane* list = frame->fileListPane();
  ASSERT_TRUE(frame->panes().visiblePaneIds().contains(132));
  // The tree is expected to have one root with one serial child, which in turn holds one file: the
  // log just saved.
  QTreeWidgetItem* root = list->tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), "HZ00000003");
  ASSERT_EQ(root->child(0)->childCount(), 1);
  EXPECT_EQ(root->child(0)->child(0)->text(0), name);
  // Dialogs are closed before waiting for the chart to draw at least once.
  test::closeAllDialogs();
  ASSERT_TRUE(waitUntil([&] { return frame->chartView()->chartDrawCount() > 0; }));
}

}  // namespace
}  // namespace ardeno
