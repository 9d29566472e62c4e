// "Download automatically when a logger is plugged in" in the real main window: off by default.
#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "gui_helpers.h"
#include "logdata/settings_file.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/host/qt_host.h"
#include "sim/device_model.h"
#include "sim/logger_server.h"

namespace ardeno {
namespace {

using test::closeAllDialogs;
using test::visibleWindows;
using test::waitUntil;

// The fixture uses a temporary home as both program and data folder and starts a simulated logger
// server. The window is opened separately by open(), so a test can prepare state before the frame
// exists.
class AutoOffloadFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    sim::DeviceOptions options;
    options.loggerType = 17;
    options.modelCode = 80;
    options.serial = "AU00000001";
    server = std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(options));
    server->start();
  }

  void open() {
    FrameOptions options;
    // The lambda returns whatever plugged holds each time the window lists ports. Pushing an entry
    // later therefore acts like plugging a logger in.
    options.portLister = [this] { return plugged; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }

  // Dialogs are closed first, then the frame is destroyed, and only then is the server stopped, so
  // the window is gone before its server disappears.
  void TearDown() override {
    closeAllDialogs();
    frame.reset();
    server->stop();
  }

  QString messageText() {
    CMsgDlg* dialog = frame->host().messageDialog();
    return dialog != nullptr ? dialog->message() : QString();
  }

  QStringList logFiles() { return QDir(home.filePath("Logfiles")).entryList({"*.ardx"}); }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<sim::LoggerServer> server;
  std::vector<PortEntry> plugged;  // what the window's port listing finds
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(AutoOffloadFrame, OffByDefaultALoggerPluggedInIsLeftAlone) {
  open();
  EXPECT_FALSE(frame->action(cmd::kAutoOffload)->isChecked());
  // After 2.5 seconds with the port listed, the window must still be unconnected, and the server
  // must have understood zero requests.
  plugged.push_back({0, server->path()});
  QTest::qWait(2500);
  EXPECT_FALSE(frame->linkState().connected);
  EXPECT_EQ(server->requestsUnderstood(), 0);
}

}  // namespace
}  // namespace ardeno
