/*
 * Puts the real main window in front of a simulated type-1 logger with 250 logs. The frame finds
 * that logger through a port lister that returns only the server's pseudo-terminal path. The
 * helpers poll frame state while the event loop runs. connectLogger waits for three conditions in
 * turn, and downloadLog builds on it, arming the mode-dialog handler before it runs Download.
 * TearDown closes dialogs, destroys the frame while the server still runs, and stops the server
 * last.
 */
#pragma once

// The real main window against a simulated type-1 logger on a pseudo-terminal, driven the way a
// user drives it: commands, the setup pane's buttons and the dialogs they open.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "families/alder/alder_pane.h"
#include "gui_helpers.h"
#include "shell/dialogs/mode_dialogs.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/host/qt_host.h"
#include "shell/panes/setup_pane.h"
#include "sim/logger_server.h"

namespace ardeno {

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    settings.showDeleteAfterSync = 0;
    sim::DeviceOptions logger;
    logger.loggerType = 1;
    logger.modelCode = 4;
    logger.familyOptions = {{"logs", "250"}, {"package-pause", "60"}};
    server = std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(logger));
    server->start();
    FrameOptions options;
    const std::string device = server->path();
    // Index 0 with the pseudo-terminal path is the only entry, so Connect can only reach the
    // simulator.
    options.portLister = [device] { return std::vector<PortEntry>{{0, device}}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->resize(1200, 800);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  // Modal dialogs are dismissed before the frame goes. The server is stopped only after the frame
  // is destroyed.
  void TearDown() override {
    test::closeAllDialogs();
    frame.reset();
    server->stop();
  }

  // The enabled flag is refreshed first, because an action keeps the state from the last
  // updateCommandStates call.
  bool enabled(int id) {
    frame->updateCommandStates();
    return frame->action(id)->isEnabled();
  }

  // This is empty while the host has no message dialog, so a wait on endsWith keeps polling until
  // one appears.
  QString messageText() {
    CMsgDlg* dialog = frame->host().messageDialog();
    return dialog != nullptr ? dialog->message() : QString();
  }

  // This reads column 1 of the grid row with that id in the Alder setup pane. It is empty when the
  // pane or the row is missing, so it can be polled before the pane exists.
  QString itemValue(int itemId) {
    SetupPane* pane = frame->setupPane(kAlderPaneId);
    if (pane == nullptr) return {};
    QTreeWidgetItem* item = pane->grid()->itemById(itemId);
    return item != nullptr ? item->text(1) : QString();
  }

  // Connect and wait for the configuration read that follows identification.
  void connectLogger() {
    ASSERT_TRUE(frame->runCommand(cmd::kConnect));
    ASSERT_TRUE(test::waitUntil([&] { return frame->linkState().connected; }));
    ASSERT_TRUE(test::waitUntil([&] { return itemValue(alder_item::kSerial) == "SIM0000001"; }));
    // An expectedReply of 0 means no request is still waiting for the logger's answer, so a test's
    // next command starts on an idle link.
    ASSERT_TRUE(test::waitUntil([&] { return frame->linkState().expectedReply == 0; }));
  }

  // Connect, Download (automatic logs) and wait for the saved log.
  void downloadLog() {
    connectLogger();
    // The handler is armed before Download because the mode dialog is modal. runCommand blocks in
    // its exec() until the poll timer clicks the button.
    test::onNextModal<CDownModeDlg>(
        [](CDownModeDlg* dialog) { dialog->findChild<QPushButton*>("auto1036")->click(); });
    ASSERT_TRUE(frame->runCommand(cmd::kDownload));
    // The download gets 30 seconds, and on timeout the last message text is printed with the
    // failure.
    ASSERT_TRUE(test::waitUntil([&] { return messageText().endsWith("Success."); }, 30000))
        << messageText().toStdString();
  }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<sim::LoggerServer> server;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace ardeno
