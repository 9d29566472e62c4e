// Takes the pictures of the user guide from the real window. Run by scripts/guide-pictures.sh,
// which names the folder in ARDENO_GUIDE_PICTURES; without it the test is skipped.
#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "families/alder/alder_pane.h"
#include "gui_helpers.h"
#include "shell/dialogs/mode_dialogs.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/panes/data_list_pane.h"
#include "shell/panes/date_picker_dlg.h"
#include "shell/panes/setup_pane.h"
#include "sim/logger_server.h"

namespace ardeno {
namespace {

// Few colours keep the pictures small; the window's flat areas lose nothing.
bool savePicture(QWidget* widget, const QString& path) {
  const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  return shot.save(path, "PNG", 9);
}

TEST(GuidePictures, WindowPanesAndDialogs) {
  const QString folder = qEnvironmentVariable("ARDENO_GUIDE_PICTURES");
  // With the variable empty the whole test is skipped, so ordinary test runs take no pictures.
  if (folder.isEmpty()) GTEST_SKIP() << "set ARDENO_GUIDE_PICTURES to a folder to take the pictures";
  // mkpath also makes missing parent folders and succeeds when the folder already exists.
  ASSERT_TRUE(QDir().mkpath(folder));

  QTemporaryDir home;
  AppSettings settings;
  // Both folders point into the temporary directory, which is removed when home goes out of scope.
  settings.programFolder = home.path().toStdString() + "/";
  settings.dataFolder = settings.programFolder;
  settings.showDeleteAfterSync = 0;
  sim::DeviceOptions logger;
  logger.loggerType = 1;
  logger.modelCode = 4;
  // A type-1 model-4 logger with 120 logs supplies the values the setup pane shows in its picture.
  logger.familyOptions = {{"logs", "120"}};
  sim::LoggerServer server(sim::makeDeviceModel(logger));
  server.start();
  FrameOptions options;
  const std::string device = server.path();
  // The only port offered is the simulator's pseudo-terminal, so Connect reaches it without any
  // choice.
  options.portLister = [device] { return std::vector<PortEntry>{{0, device}}; };
  CMainFrame frame(settings, options);
  frame.resize(1000, 640);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

  ASSERT_TRUE(frame.runCommand(cmd::kConnect));
  ASSERT_TRUE(
      test::waitUntil([&] { return frame.linkState().connected && frame.linkState().expectedReply == 0; }));
  // The extra pause lets pending paint events run, so the grab shows the filled pane.
  QTest::qWait(300);
  EXPECT_TRUE(savePicture(&frame, folder + "/setup-pane.png"));
  // The link is dropped before the file is opened, so the later pictures show the file's log.
  ASSERT_TRUE(frame.runCommand(cmd::kDisconnect));

  ASSERT_TRUE(frame.openLogFile(ARDENO_TEST_DATA "/demo_th.ardx"));
  frame.runCommand(cmd::kFileList);
  QTest::qWait(200);
  EXPECT_TRUE(savePicture(&frame, folder + "/main-window.png"));

  ASSERT_TRUE(frame.runCommand(cmd::kDataList));
  QTest::qWait(200);
  EXPECT_TRUE(savePicture(&frame, folder + "/data-list.png"));

  // The query covers 06:00 to 18:00 on a single day and is then run with the pane's own button, as
  // a user would.
  ASSERT_TRUE(frame.runCommand(cmd::kQuery));
  CDatePickerDlg* query = frame.queryPane();
  query->fromDateBox()->pickDate(QDate(2024, 3, 5));
  query->toDateBox()->pickDate(QDate(2024, 3, 5));
  query->fromTimePicker()->setTime(QTime(6, 0));
  query->toTimePicker()->setTime(QTime(18, 0));
  QTest::mouseClick(query->queryButton(), Qt::LeftButton);
  QTest::qWait(200);
  EXPECT_TRUE(savePicture(&frame, folder + "/query.png"));
  // The server is stopped while the frame still exists; the frame, declared later, is destroyed
  // first at the end of the scope.
  server.stop();
}

}  // namespace
}  // namespace ardeno
