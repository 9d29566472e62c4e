// The real main window against a simulated type-5 logger (temperature, humidity and dew point) on
// a pseudo-terminal: its setup pane after Connect, a write through the pane, and a download.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "families/maple/maple_pane.h"
#include "gui_helpers.h"
#include "logdata/log_file.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/host/qt_host.h"
#include "shell/panes/file_list_pane.h"
#include "shell/panes/setup_pane.h"
#include "shell/view/logger_view.h"
#include "sim/logger_server.h"
#include "sim/maple_device.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

class MapleFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    logger.loggerType = 5;
    logger.modelCode = 13;
    logger.serial = "MP00012345";
    logger.familyOptions = {{"logs", "400"}};
    server = std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(logger));
    server->start();
    FrameOptions options;
    const std::string device = server->path();
    options.portLister = [device] { return std::vector<PortEntry>{{0, device}}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->resize(1200, 800);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  void TearDown() override {
    test::closeAllDialogs();
    frame.reset();
    server->stop();
  }

  QString messageText() {
    CMsgDlg* dialog = frame->host().messageDialog();
    return dialog != nullptr ? dialog->message() : QString();
  }

  QString itemValue(int itemId) {
    SetupPane* pane = frame->setupPane(kMaplePaneId);
    if (pane == nullptr) return {};
    QTreeWidgetItem* item = pane->grid()->itemById(itemId);
    return item != nullptr ? item->text(1) : QString();
  }

  void connectLogger() {
    ASSERT_TRUE(frame->runCommand(cmd::kConnect));
    ASSERT_TRUE(waitUntil([&] { return frame->linkState().connected; }));
    ASSERT_TRUE(waitUntil([&] { return itemValue(maple_item::kSerial) == "MP00012345"; }));
    ASSERT_TRUE(waitUntil([&] { return frame->linkState().expectedReply == 0; }));
  }

  QTemporaryDir home;
  AppSettings settings;
  sim::DeviceOptions logger;
  std::unique_ptr<sim::LoggerServer> server;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(MapleFrameTest, ConnectShowsThePaneWithTheReadConfiguration) {
  connectLogger();
  EXPECT_EQ(frame->panes().visiblePaneIds(), QList<int>{kMaplePaneId});
  SetupPane* pane = frame->setupPane(kMaplePaneId);
  ASSERT_NE(pane, nullptr);
  EXPECT_NE(pane->button(kButtonSyncTime), nullptr);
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
  SetupPane* pane = frame->setupPane(kMaplePaneId);
  ASSERT_NE(pane, nullptr);
  pane->grid()->commitEdit(maple_item::kName, "Freezer 7");
  pane->grid()->commitEdit(maple_item::kLogging, "120");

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
  QTest::mouseClick(pane->button(kButtonWrite), Qt::LeftButton);
  EXPECT_TRUE(question.contains("Are you sure to synchronize the configuration to the logger?"))
      << question.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !offer.isEmpty(); }));
  EXPECT_EQ(offer, "Succeeded to setup the logger. Would you like to delete all the old logs?");

  // Change the items here only, then read the logger back: it answers with what was written.
  pane->grid()->commitEdit(maple_item::kName, "not written");
  pane->grid()->commitEdit(maple_item::kLogging, "5");
  QTest::mouseClick(pane->button(kButtonRead), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return itemValue(maple_item::kName) == "Freezer 7"; }));
  EXPECT_EQ(itemValue(maple_item::kLogging), "120");
}

TEST_F(MapleFrameTest, DownloadSavesALogThatIsListedAndDrawn) {
  connectLogger();
  ASSERT_TRUE(frame->runCommand(cmd::kDownload));
  ASSERT_TRUE(waitUntil([&] { return messageText().endsWith("Success."); }, 30000))
      << messageText().toStdString();
  EXPECT_TRUE(frame->host().messageDialog()->buttonsEnabled());

  const QString name = QString::fromStdString(frame->data().currentFileName);
  ASSERT_TRUE(name.startsWith("MP00012345_")) << name.toStdString();
  const QString path = home.filePath("Logfiles/" + name);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(frame->data().sampleCount, 400u);

  // The saved file holds what the logger stored, the dew point computed beside it.
  sim::MapleOptions stored;
  ASSERT_EQ(sim::applyMapleSettings(logger.familyOptions, stored), "");
  const auto expected = sim::mapleStoredSamples(logger, stored);
  auto saved = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*saved, settings, path.toStdString()).ok());
  ASSERT_EQ(saved->sampleCount, expected.size());
  ASSERT_EQ(saved->channelCount, 3u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stampText(saved->timeStamps[i]), expected[i].stamp) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][0], expected[i].values[0]) << "sample " << i;
    ASSERT_FLOAT_EQ(saved->sampleValues[i][1], expected[i].values[1]) << "sample " << i;
  }

  CFileListPane* list = frame->fileListPane();
  ASSERT_TRUE(frame->panes().visiblePaneIds().contains(132));
  QTreeWidgetItem* root = list->tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), "MP00012345");
  ASSERT_EQ(root->child(0)->childCount(), 1);
  EXPECT_EQ(root->child(0)->child(0)->text(0), name);

  test::closeAllDialogs();
  ASSERT_TRUE(waitUntil([&] { return frame->chartView()->chartDrawCount() > 0; }));
}

}  // namespace
}  // namespace ardeno
