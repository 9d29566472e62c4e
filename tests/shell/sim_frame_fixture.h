#pragma once

// The real main window against one simulated logger on a pseudo-terminal, the only port the
// window's Connect finds.
#include <gtest/gtest.h>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "gui_helpers.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/host/qt_host.h"
#include "shell/panes/file_list_pane.h"
#include "shell/panes/setup_pane.h"
#include "shell/view/logger_view.h"
#include "sim/device_model.h"
#include "sim/logger_server.h"

namespace ardeno::test {

class SimulatedLoggerFrame : public ::testing::Test {
 protected:
  // Serves `device` and opens the main window; `paneId` is the setup pane the logger's type shows.
  void start(std::unique_ptr<sim::DeviceModel> device, int paneId) {
    ASSERT_TRUE(home.isValid());
    paneId_ = paneId;
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    server = std::make_unique<sim::LoggerServer>(std::move(device));
    server->start();
    FrameOptions options;
    const std::string path = server->path();
    options.portLister = [path] { return std::vector<PortEntry>{{0, path}}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->resize(1200, 800);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  void TearDown() override {
    closeAllDialogs();
    frame.reset();
    if (server) server->stop();
  }

  SetupPane* pane() { return frame->setupPane(paneId_); }

  QString itemValue(int itemId) {
    SetupPane* shown = pane();
    if (shown == nullptr) return {};
    QTreeWidgetItem* item = shown->grid()->itemById(itemId);
    return item != nullptr ? item->text(1) : QString();
  }

  QString messageText() {
    CMsgDlg* dialog = frame->host().messageDialog();
    return dialog != nullptr ? dialog->message() : QString();
  }

  // The text of the message box the program shows last (information or error), closed on reading.
  QString takeMessageBox() {
    QString text;
    waitUntil([&] {
      const QList<QMessageBox*> boxes = visibleWindows<QMessageBox>();
      if (boxes.isEmpty()) return false;
      text = boxes.back()->text();
      boxes.back()->done(QMessageBox::Ok);
      return true;
    });
    return text;
  }

  // Connect; the pane is up once it shows the serial number the configuration reply carries.
  void connectLogger(int serialItem, const QString& serial) {
    ASSERT_TRUE(frame->runCommand(cmd::kConnect));
    ASSERT_TRUE(waitUntil([&] { return frame->linkState().connected; }));
    ASSERT_TRUE(waitUntil([&] { return itemValue(serialItem) == serial; }))
        << itemValue(serialItem).toStdString();
    ASSERT_TRUE(waitUntil([&] { return frame->linkState().expectedReply == 0; }));
    EXPECT_TRUE(frame->panes().visiblePaneIds().contains(paneId_));
  }

  // Download from the menu command until the message dialog ends with `finalText`; returns the
  // path of the saved log.
  std::string downloadUntil(const QString& finalText) {
    EXPECT_TRUE(frame->runCommand(cmd::kDownload));
    const bool ended = waitUntil([&] { return messageText().endsWith(finalText); }, 60000);
    EXPECT_TRUE(ended) << messageText().toStdString();
    if (!ended) return {};
    EXPECT_TRUE(frame->host().messageDialog()->buttonsEnabled());
    const QString path = home.filePath("Logfiles/" + QString::fromStdString(frame->data().currentFileName));
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    return path.toStdString();
  }

  // The saved log is the one file the file list shows, under the logger's serial number, and the
  // chart draws it once the message dialog is closed.
  void expectListedAndDrawn(const QString& serial) {
    const QString name = QString::fromStdString(frame->data().currentFileName);
    EXPECT_TRUE(name.startsWith(serial + "_")) << name.toStdString();
    ASSERT_TRUE(frame->panes().visiblePaneIds().contains(132));
    QTreeWidgetItem* root = frame->fileListPane()->tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), serial);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0), name);
    closeAllDialogs();
    ASSERT_TRUE(waitUntil([&] { return frame->chartView()->chartDrawCount() > 0; }));
  }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<sim::LoggerServer> server;
  std::unique_ptr<CMainFrame> frame;

 private:
  int paneId_ = 0;
};

}  // namespace ardeno::test
