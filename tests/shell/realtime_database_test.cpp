// Realtime sampling and database writing in the real main window, against a simulated type-1
// logger that samples every second on a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <memory>

#include "families/common/local_clock.h"
#include "gui_helpers.h"
#include "store/database_writer.h"
#include "store/odbc_settings.h"
#include "shell/dialogs/database_dlg.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/panes/data_list_pane.h"
#include "sim/logger_server.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::visibleWindows;
using test::waitUntil;

// Collects only boxes named "hostMessageBox", so other visible message boxes do not count.
QStringList hostMessages() {
  QStringList texts;
  for (QMessageBox* box : visibleWindows<QMessageBox>())
    if (box->objectName() == "hostMessageBox") texts << box->text();
  return texts;
}

// Each test gets a fresh temporary folder as both program and data folder, a simulated type-1
// logger sampling every second, and a main frame whose port list offers only the simulator's
// device.
class RealtimeDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    sim::DeviceOptions logger;
    logger.loggerType = 1;
    logger.modelCode = 4;
    logger.familyOptions = {{"sampling", "1"}};
    server = std::make_unique<sim::LoggerServer>(sim::makeDeviceModel(logger));
    // The server is started before the frame is built, so the device path handed to the port
    // lister already exists.
    server->start();
    FrameOptions options;
    const std::string device = server->path();
    // The path is captured by value, so the lister still works after SetUp returns.
    options.portLister = [device] { return std::vector<PortEntry>{{0, device}}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->resize(1000, 700);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  // Dialogs are closed first and the frame is destroyed while the simulated logger still runs; the
  // server is stopped last.
  void TearDown() override {
    test::closeAllDialogs();
    frame.reset();
    server->stop();
  }

  // Refreshes the command states first, so the flag follows the current link state and not the
  // last refresh.
  bool enabled(int id) {
    frame->updateCommandStates();
    return frame->action(id)->isEnabled();
  }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<sim::LoggerServer> server;
  std::unique_ptr<CMainFrame> frame;
};

// The computer's clock as the readings see it, moved across midnight by the test.
class WallClock {
 public:
  // tm_year counts from 1900 and tm_mon from 0, so the readings see 2026-03-14 23:59, the start
  // time in the first log's file name. The hook captures this, so the clock must outlive the
  // readings taken while it is set.
  WallClock() {
    now_.tm_year = 126;
    now_.tm_mon = 2;
    now_.tm_mday = 14;
    now_.tm_hour = 23;
    now_.tm_min = 59;
    setLocalClock([this] { return now_; });
  }
  // An empty function removes the hook.
  ~WallClock() { setLocalClock({}); }
  void nextDay() {
    // Clearing the whole struct zeroes the hours, minutes and seconds, so readings see 2026-03-15
    // 00:00:00, the stamp checked after the day changes.
    now_ = std::tm{};
    now_.tm_mday = 15;
    now_.tm_mon = 2;
    now_.tm_year = 126;
  }

 private:
  std::tm now_{};
};

TEST_F(RealtimeDatabaseTest, RealtimeDrawsAndListsReadingsAcrossMidnightAndStopSavesThem) {
  WallClock wallClock;
  EXPECT_FALSE(enabled(cmd::kRealtime));
  ASSERT_TRUE(frame->runCommand(cmd::kConnect));
  // Realtime is allowed only once the configuration has arrived, with the one-second interval from
  // the simulator's options, and no reply is pending.
  ASSERT_TRUE(waitUntil([&] { return frame->config().samplingInterval == 1; }));
  ASSERT_TRUE(waitUntil([&] { return frame->linkState().expectedReply == 0; }));
  ASSERT_TRUE(enabled(cmd::kRealtime));
  EXPECT_FALSE(enabled(cmd::kRealtimeStop));

  ASSERT_TRUE(frame->runCommand(cmd::kRealtime));
  // With one reading a second, two readings should come well within the 10-second limit.
  ASSERT_TRUE(waitUntil([&] { return frame->data().sampleCount >= 2; }, 10000));
  EXPECT_EQ(frame->windowTitle(), "Realtime - Ardeno");
  // While realtime runs, every command that would use the link or change the log is disabled.
  for (int id :
       {cmd::kRealtime, cmd::kConnect, cmd::kDisconnect, cmd::kDownload, cmd::kDelete, cmd::kProperty})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(cmd::kRealtimeStop));

  // The data list lists the readings so far, then grows by one row per reading.
  ASSERT_TRUE(frame->runCommand(cmd::kDataList));
  CDataListPane* list = frame->dataListPane();
  ASSERT_NE(list, nullptr);
  // Rows already listed are the baseline; the wait then needs two more appended rows.
  const int listed = list->model()->rowCount();
  ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() >= listed + 2; }, 10000));
  EXPECT_EQ(list->model()->rowCount(), static_cast<int>(frame->data().sampleCount));
  const int rows = list->model()->rowCount();
  // The first column of the last row holds its 1-based row number, the same as its sample number.
  EXPECT_EQ(list->model()->index(rows - 1, 0).data().toString(), QString::number(rows))
      << "an appended reading carries its sample number";

  // The first reading of a new day saves the day before and starts a new log and list.
  wallClock.nextDay();
  const QDir logs(home.filePath("Logfiles"));
  // The finished log keeps the serial number and the time the log started, 2026-03-14 23:59.
  ASSERT_TRUE(waitUntil([&] { return logs.exists("SIM0000001_20260314_2359.ardx"); }, 10000));
  // The new log starts again from the first reading of the new day, so only a reading or two can
  // have arrived.
  EXPECT_LE(frame->data().sampleCount, 2u);
  EXPECT_EQ(stampText(frame->data().timeStamps[0]), "20260315000000");
  EXPECT_EQ(list->model()->rowCount(), static_cast<int>(frame->data().sampleCount));
  EXPECT_EQ(frame->windowTitle(), "Realtime - Ardeno");

  // Closing is refused while realtime runs, and the refusal is shown in a message dialog.
  EXPECT_FALSE(frame->close());
  ASSERT_EQ(visibleWindows<CMsgDlg>().size(), 1);
  EXPECT_EQ(visibleWindows<CMsgDlg>()[0]->message(), CMainFrame::kRealtimeCloseRefusal);
  // The refusal dialog is closed before Stop is run.
  test::closeAllDialogs();

  ASSERT_TRUE(frame->runCommand(cmd::kRealtimeStop));
  const std::uint32_t collected = frame->data().sampleCount;
  EXPECT_FALSE(frame->linkState().realtimeActive);
  EXPECT_FALSE(list->appendMode());
  ASSERT_TRUE(logs.exists("SIM0000001_20260315_0000.ardx"));
  EXPECT_EQ(frame->data().currentFileName, "SIM0000001_20260315_0000.ardx");
  EXPECT_EQ(frame->windowTitle(), "SIM0000001_20260315_0000.ardx - Ardeno");
  // 1.5 seconds is longer than one sampling period, so a reading sent after Stop would have
  // arrived by now.
  QTest::qWait(1500);
  EXPECT_EQ(frame->data().sampleCount, collected) << "no reading after Stop";
  EXPECT_TRUE(enabled(cmd::kDownload));
  EXPECT_TRUE(frame->close());
}

TEST_F(RealtimeDatabaseTest, DatabaseDialogWritesOdbcIniWithTheMaskedPassword) {
  // The test counts an empty returned text as success; the file starts with the default kind and
  // empty fields.
  ASSERT_EQ(writeOdbcIni(settings.programFolder, {kOdbcKindDefault, "", "", ""}), "");
  bool masked = false;
  // The handler is registered before the command, because the dialog runs modally inside
  // runCommand.
  onNextModal<CDatabaseDlg>([&](CDatabaseDlg* dialog) {
    masked = dialog->passwordEdit()->echoMode() == QLineEdit::Password;
    dialog->kindBox()->setCurrentIndex(dialog->kindBox()->findData(kOdbcKindDataSource));
    dialog->dataSourceEdit()->setText("plant-server");
    dialog->userEdit()->setText("logger");
    dialog->passwordEdit()->setText("a-long-password-that-is-cut");
    dialog->accept();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kDatabase));
  EXPECT_TRUE(masked);
  const auto ini = readOdbcIni(settings.programFolder);
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->kind, kOdbcKindDataSource);
  EXPECT_EQ(ini->dataSource, "plant-server");
  EXPECT_EQ(ini->userId, "logger");
  EXPECT_EQ(ini->password, "a-long-password-");  // the field holds 16 characters
  struct stat info {};
  ASSERT_EQ(::stat(odbcIniPath(settings.programFolder).c_str(), &info), 0);
  // The 0777 mask keeps only the permission bits; 0600 means only the owner may read and write the
  // file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Reopened, the dialog shows what the file holds.
  QString shownSource;
  onNextModal<CDatabaseDlg>([&](CDatabaseDlg* dialog) {
    shownSource = dialog->dataSourceEdit()->text();
    dialog->reject();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kDatabase));
  EXPECT_EQ(shownSource, "plant-server");
}

TEST_F(RealtimeDatabaseTest, WriteDatabaseSendsTheOpenLogToTheEmbeddedDatabase) {
  ASSERT_TRUE(frame->openLogFile(ARDENO_TEST_DATA "/demo_th.ardx"));
  // Without ODBC.INI nothing is written.
  ASSERT_TRUE(frame->runCommand(cmd::kWriteDatabase));
  // With no ODBC.INI, the command ends in a host message box and not a write.
  ASSERT_TRUE(waitUntil([] { return !hostMessages().isEmpty(); }));
  EXPECT_EQ(hostMessages(), QStringList{kNoOdbc});
  test::closeAllDialogs();

  ASSERT_TRUE(ensureOdbcIni(settings.programFolder));
  ASSERT_TRUE(frame->runCommand(cmd::kWriteDatabase));
  // Writing the whole log can take long, hence the 30-second limit.
  ASSERT_TRUE(waitUntil([] { return !hostMessages().isEmpty(); }, 30000));
  EXPECT_EQ(hostMessages(), QStringList{kWriteDatabaseOk});
  const std::string table = "logs_" + serialNumberText(frame->data());
  std::string count;
  // Counts the table's rows with the sqlite3 command-line tool. If the tool does not run or prints
  // nothing, count stays empty and the check below fails.
  if (std::FILE* pipe = ::popen(("sqlite3 '" + settings.programFolder + kEmbeddedDatabaseFile +
                                 "' 'SELECT COUNT(*) FROM " + table + "'")
                                    .c_str(),
                                "r")) {
    char line[64] = {};
    if (std::fgets(line, sizeof line, pipe) != nullptr) count = line;
    ::pclose(pipe);
  }
  // fgets keeps the line's newline, so the expected text ends in one.
  EXPECT_EQ(count, std::to_string(frame->data().sampleCount) + "\n");
}

}  // namespace
}  // namespace ardeno
