// The real main window against a simulated type-1 logger on a pseudo-terminal, driven the way a
// user drives it: commands, the setup pane's buttons and the dialogs they open.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <memory>

#include "families/alder/alder_pane.h"
#include "gui_helpers.h"
#include "main_frame_fixture.h"
#include "shell/dialogs/comm_progress_dlg.h"
#include "shell/dialogs/dsl_com_dlg.h"
#include "shell/dialogs/mode_dialogs.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/host/qt_host.h"
#include "shell/panes/file_list_pane.h"
#include "shell/panes/serial_trace_pane.h"
#include "shell/panes/setup_pane.h"
#include "shell/view/logger_view.h"
#include "sim/logger_server.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

// Every pane in the table exists from the start with the caption paired with its id, yet only id
// 132 (the File List in the table) is visible; the menu bar order and three status panes are
// checked too.
TEST_F(MainFrameTest, StartsWithTheFileListAsTheOnlyPane) {
  // Ids are unique here but captions are not: three ids share "Setup (USB Normal)", so each pane
  // is looked up by id and the caption is only compared.
  const std::pair<int, const char*> panes[] = {{144, "Query"},
                                               {4000, "Data List"},
                                               {185, "Serial Trace"},
                                               {132, "File List"},
                                               {4001, "Setup"},
                                               {164, "Setup (USB Normal)"},
                                               {243, "Setup (USB Normal)"},
                                               {166, "Data Logger Setup"},
                                               {167, "Linden Data Logger Setup"},
                                               {173, "IR Data Logger Setup"},
                                               {197, "Setup (Spruce-T2)"},
                                               {205, "Setup (Juniper)"},
                                               {4002, "Setup (Aspen V1.0)"},
                                               {244, "Setup (USB Normal)"},
                                               {245, "Channels Setup"},
                                               {4003, "Summary"}};
  for (const auto& [id, caption] : panes) {
    // ASSERT rather than EXPECT, because the next line dereferences the pane and a missing one
    // would crash instead of failing with its id.
    ASSERT_NE(frame->panes().findPane(id), nullptr) << id;
    EXPECT_EQ(frame->panes().findPane(id)->windowTitle(), caption) << id;
  }
  EXPECT_EQ(frame->panes().visiblePaneIds(), QList<int>{132});
  QStringList menus;
  for (QAction* menu : frame->menuBar()->actions()) menus << menu->text();
  // The texts keep the "&" mnemonic markers exactly as the menu actions carry them.
  EXPECT_EQ(menus,
            (QStringList{"File(&F)", "Comm(&C)", "Data(&D)", "Operation(&O)", "Options(&P)", "About(&A)"}));
  EXPECT_EQ(frame->statusPanes().pane(136)->text(), " Time");
  EXPECT_EQ(frame->statusPanes().pane(137)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(frame->statusPanes().pane(163)->palette().color(QPalette::WindowText), QColor(255, 128, 0));
}

TEST_F(MainFrameTest, CommandsFollowTheLinkBeforeDuringAndAfterConnecting) {
  // One row per command: whether it is enabled before connecting and while connected; after
  // Disconnect the "before" column must hold again.
  struct Expectation {
    int id;
    bool before, connected;
  };
  // Save and Print are false in both columns because no log is open in this test, so the link
  // alone never enables them.
  const Expectation rules[] = {
      {cmd::kConnect, true, false},    {cmd::kDisconnect, false, true},   {cmd::kPort, true, false},
      {cmd::kDownload, false, true},   {cmd::kDelete, false, true},       {cmd::kProperty, false, true},
      {cmd::kFileList, true, true},    {cmd::kOptions, true, true},       {cmd::kFileSave, false, false},
      {cmd::kFilePrint, false, false}, {cmd::kDownloadMenu, false, true}, {cmd::kDownloadManual, false, true},
  };
  for (const Expectation& rule : rules)
    EXPECT_EQ(enabled(rule.id), rule.before) << "before, command " << rule.id;

  ASSERT_TRUE(frame->runCommand(cmd::kConnect));
  // While the identify request waits, the progress window is up.
  EXPECT_TRUE(frame->progressDialog()->isVisible());
  EXPECT_TRUE(frame->progressDialog()->text().startsWith("Connect to the logger."));
  // Being connected is not enough: the enabling is checked only after expectedReply has dropped to
  // 0, so that no reply from the connect is still outstanding.
  ASSERT_TRUE(waitUntil([&] { return frame->linkState().connected; }));
  ASSERT_TRUE(waitUntil([&] { return frame->linkState().expectedReply == 0; }));
  for (const Expectation& rule : rules)
    EXPECT_EQ(enabled(rule.id), rule.connected) << "connected, command " << rule.id;

  // Disconnect takes effect at once: the checks that follow do not wait and expect the "before"
  // states straight away.
  ASSERT_TRUE(frame->runCommand(cmd::kDisconnect));
  for (const Expectation& rule : rules)
    EXPECT_EQ(enabled(rule.id), rule.before) << "after, command " << rule.id;
}

TEST_F(MainFrameTest, ConnectShowsTheSetupPaneWithTheReadConfigurationAndTracesTheFrames) {
  // Serial Trace is turned on before connecting so that the connect's frames are recorded; the
  // same command toggles it off again further down.
  ASSERT_TRUE(frame->runCommand(cmd::kSerialTrace));
  EXPECT_TRUE(frame->action(cmd::kSerialTrace)->isChecked());
  connectLogger();
  // These values are what the simulated logger answers to the read, shown in the setup pane's
  // grid.
  EXPECT_EQ(itemValue(alder_item::kName), "Cold room 3");
  EXPECT_EQ(itemValue(alder_item::kModel), "TH-20A");
  EXPECT_EQ(itemValue(alder_item::kSampling), "10");
  EXPECT_EQ(itemValue(alder_item::kLogging), "60");
  // This log count is the figure the download test later finds as sampleCount.
  EXPECT_EQ(itemValue(alder_item::kLogs), "250");
  // The trace stays beside the setup pane; the file list made way for them.
  EXPECT_EQ(frame->panes().visiblePaneIds(), (QList<int>{185, 4001}));
  EXPECT_FALSE(frame->progressDialog()->isVisible());

  QTableWidget* trace = frame->tracePane()->list();
  // Row 0 is the first frame sent: column 1 holds its direction and column 2 its first byte text.
  ASSERT_GE(trace->rowCount(), 3);
  EXPECT_EQ(trace->item(0, 1)->text(), "Write");
  EXPECT_EQ(trace->item(0, 2)->text(), "20") << "the identify request";
  bool sawRead = false;
  for (int row = 0; row < trace->rowCount(); ++row)
    if (trace->item(row, 1) != nullptr && trace->item(row, 1)->text() == "Read") sawRead = true;
  EXPECT_TRUE(sawRead);

  // Without the trace, Property shows the setup pane alone.
  ASSERT_TRUE(frame->runCommand(cmd::kSerialTrace));
  EXPECT_FALSE(frame->action(cmd::kSerialTrace)->isChecked());
  // Property shows the setup pane again; with the trace off, that pane is the only one visible.
  ASSERT_TRUE(frame->runCommand(cmd::kProperty));
  EXPECT_EQ(frame->panes().visiblePaneIds(), QList<int>{4001});
}

TEST_F(MainFrameTest, AnEditedNameReachesTheLoggerWithWrite) {
  connectLogger();
  SetupPane* pane = frame->setupPane(kAlderPaneId);
  ASSERT_NE(pane, nullptr);
  // commitEdit hands the value to the model as a finished edit would, without opening an editor.
  pane->grid()->commitEdit(alder_item::kName, "Freezer 7");

  QString question;
  // The handler must be in place before the click, because the confirmation is modal and would
  // block the test; it records the question and presses OK.
  onNextModal<CMsgDlg>([&question](CMsgDlg* dialog) {
    question = dialog->message();
    dialog->okButton()->click();
  });
  QTest::mouseClick(pane->button(kButtonWrite), Qt::LeftButton);
  EXPECT_EQ(question, "Synchronize the configuration to the logger?");
  // The write runs through the link, so the result message is awaited rather than checked at once.
  ASSERT_TRUE(waitUntil([&] { return messageText() == "Success!"; }));

  // Change the name here only, then read the logger back: it answers with what was written.
  pane->grid()->commitEdit(alder_item::kName, "not written");
  // The success message is closed first so that it is not left open when Read is pressed.
  test::closeAllDialogs();
  QTest::mouseClick(pane->button(kButtonRead), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return itemValue(alder_item::kName) == "Freezer 7"; }));
}

TEST_F(MainFrameTest, DownloadSavesALogThatIsListedAndDrawn) {
  connectLogger();
  // The download mode dialog is modal; the handler picks its mode by clicking the child button
  // with that object name.
  onNextModal<CDownModeDlg>(
      [](CDownModeDlg* dialog) { dialog->findChild<QPushButton*>("auto1036")->click(); });
  ASSERT_TRUE(frame->runCommand(cmd::kDownload));
  // A download takes longer than the default wait, hence the 30000 ms limit; on failure the
  // message text is printed.
  ASSERT_TRUE(waitUntil([&] { return messageText().endsWith("Success."); }, 30000))
      << messageText().toStdString();
  // Once the download has finished, the message dialog's buttons are enabled again.
  EXPECT_TRUE(frame->host().messageDialog()->buttonsEnabled());

  const QString name = QString::fromStdString(frame->data().currentFileName);
  // The saved name begins with the logger's serial and an underscore, the same serial the file
  // list groups it under below.
  ASSERT_TRUE(name.startsWith("SIM0000001_")) << name.toStdString();
  EXPECT_TRUE(QFile::exists(home.filePath("Logfiles/" + name)));
  // 250 is the log count the setup pane showed after connect, so every stored log was read.
  EXPECT_EQ(frame->data().sampleCount, 250u);
  EXPECT_TRUE(frame->windowTitle().startsWith(name));

  CFileListPane* list = frame->fileListPane();
  ASSERT_TRUE(frame->panes().visiblePaneIds().contains(132));
  // The tree holds one root, one child per serial under it, and the files under each serial.
  QTreeWidgetItem* root = list->tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 1);
  EXPECT_EQ(root->child(0)->text(0), "SIM0000001");
  ASSERT_EQ(root->child(0)->childCount(), 1);
  EXPECT_EQ(root->child(0)->child(0)->text(0), name);

  test::closeAllDialogs();
  // The chart is drawn only after the dialogs are gone, so the test waits for the first draw
  // before checking the file commands.
  ASSERT_TRUE(waitUntil([&] { return frame->chartView()->chartDrawCount() > 0; }));
  EXPECT_TRUE(enabled(cmd::kFileSave));
  EXPECT_TRUE(enabled(cmd::kFilePrint));
  EXPECT_TRUE(enabled(cmd::kSaveToBmp));

  // Opening it again from the file list puts it at the top of the recent files.
  QTreeWidgetItem* file = root->child(0)->child(0);
  // The item is made current and clicked before the double-click, so that the double-click lands
  // on a selected file row.
  list->tree()->setCurrentItem(file);
  const QRect cell = list->tree()->visualItemRect(file);
  QTest::mouseClick(list->tree()->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->tree()->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_FALSE(frame->recentFiles().isEmpty());
  // Recent files hold the full path under the test home, not just the file name.
  EXPECT_EQ(frame->recentFiles().first(), home.filePath("Logfiles/" + name));

  // CI keeps a picture of the finished window (run under Xvfb) as an artefact.
  const QString screenshot = qEnvironmentVariable("ARDENO_SCREENSHOT");
  if (!screenshot.isEmpty()) {
    EXPECT_TRUE(frame->grab().save(screenshot));
  }
}

// The chart's header, band titles and the PDF's columns show a channel's label, the data list and
// the CSV its unit: the same log shows the same texts after its download and once opened again.
TEST_F(MainFrameTest, ADownloadedLogShowsTheSameChannelTextsWhenOpenedAgain) {
  downloadLog();
  test::closeAllDialogs();
  const LogDataSet& data = frame->data();
  ASSERT_GE(data.channelCount, 1u);
  EXPECT_EQ(data.channelLabel[0], "Temp(oC)");
  EXPECT_EQ(data.channelUnit[0], "oC");
  // labels and units are copies; data is a reference to the frame's data set, which openLogFile
  // overwrites.
  const auto labels = data.channelLabel;
  const auto units = data.channelUnit;
  ASSERT_TRUE(frame->openLogFile(QString::fromStdString(data.currentFilePath)));
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    EXPECT_EQ(data.channelLabel[j], labels[j]) << "channel " << j;
    EXPECT_EQ(data.channelUnit[j], units[j]) << "channel " << j;
  }
}

TEST_F(MainFrameTest, SaveAsAndConversionWriteNewFilesBesideTheDownload) {
  downloadLog();
  test::closeAllDialogs();
  const std::string downloaded = frame->data().currentFilePath;

  const QString copy = home.filePath("copy_1");
  // The handler types the path into the non-native dialog's name field and accepts it; the frame
  // adds ".ardx" itself.
  onNextModal<QFileDialog>([&copy](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(copy);
    // QFileDialog declares its accept override as protected, so it is called through the public
    // QDialog base; virtual dispatch still runs the file dialog's own accept.
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kFileSave));
  EXPECT_TRUE(QFile::exists(copy + ".ardx"));
  EXPECT_EQ(frame->windowTitle(), "copy_1.ardx - Ardeno");
  // Save As writes the copy and shows it in the title, but the data set still points at the
  // downloaded file.
  EXPECT_EQ(frame->data().currentFilePath, downloaded) << "Original still reads the downloaded file";

  ASSERT_TRUE(enabled(cmd::kConversion));
  // Conversion writes a new "_C.ardx" file in Logfiles, leaves the download in place and switches
  // to the converted log, for which Conversion is then disabled.
  ASSERT_TRUE(frame->runCommand(cmd::kConversion));
  const QString converted = QString::fromStdString(frame->data().currentFileName);
  EXPECT_TRUE(converted.endsWith("_C.ardx")) << converted.toStdString();
  EXPECT_TRUE(QFile::exists(home.filePath("Logfiles/" + converted)));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(downloaded)));
  EXPECT_FALSE(enabled(cmd::kConversion)) << "a converted log is not converted twice";
}

TEST_F(MainFrameTest, CtrlOOpensTheOpenDialogOfArdenoFiles) {
  // "Stop(&O)\tCtrl+O" only shows the key; the accelerator table gives Ctrl+O to Open.
  QString title;
  QStringList filters;
  onNextModal<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    dialog->reject();
  });
  // The window is activated so that the key click reaches the frame's shortcuts.
  frame->activateWindow();
  QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(title, "Open");
  EXPECT_EQ(filters, QStringList{"Ardeno Files (*.ardx)"});
  // Stop carries no shortcut of its own, so Ctrl+O has only one owner.
  EXPECT_TRUE(frame->action(cmd::kStop)->shortcuts().isEmpty());
}

TEST_F(MainFrameTest, PortDialogOffersTheFoundPortsAndPicksTheNextConnect) {
  QString offered;
  // The dialog preselects the port found, here the simulator's pseudo-terminal path; accepting it
  // stores that path for the next Connect.
  onNextModal<CDSLCom>([&offered](CDSLCom* dialog) {
    offered = dialog->portBox()->currentText();
    dialog->accept();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kPort));
  EXPECT_EQ(offered.toStdString(), server->path());
  EXPECT_EQ(frame->linkState().portDevice, server->path());
}

TEST_F(MainFrameTest, ClosingIsRefusedWhileRealtimeSamplingRuns) {
  // Only the state flag is set, and no sampling is running; close() looks at this flag alone to
  // refuse.
  frame->linkState().workState = kWorkStateRealtime;
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  const auto messages = test::visibleWindows<CMsgDlg>();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0]->message(), CMainFrame::kRealtimeCloseRefusal);
  // The refusal message is closed before the second close attempt, so the window closes with no
  // dialog left open.
  test::closeAllDialogs();

  frame->linkState().workState = kWorkStateIdle;
  EXPECT_TRUE(frame->close());
}

TEST_F(MainFrameTest, ALogDroppedOnTheWindowIsOpenedAndDrawn) {
  const QString log = QStringLiteral(ARDENO_TEST_DATA "/demo_th.ardx");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(log)});
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The enter event has to be accepted first, since a real drag delivers no drop to a window that
  // refused it.
  QApplication::sendEvent(frame.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &drop);
  EXPECT_EQ(frame->windowTitle(), "demo_th.ardx - Ardeno");
  EXPECT_GT(frame->data().sampleCount, 0u);
  // value(0) gives an empty string instead of crashing when the list is empty.
  EXPECT_EQ(frame->recentFiles().value(0), log);
  EXPECT_TRUE(enabled(cmd::kOriginal));
  EXPECT_TRUE(enabled(cmd::kFilePrintPreview));
}

TEST_F(MainFrameTest, OpeningABrokenFileKeepsTheLogAndSaysSo) {
  QFile empty(home.filePath("Logfiles/0000000001_20240101_0000.ardx"));
  // The folder is made before the file is opened, because QFile does not create missing folders.
  QDir(home.path()).mkdir("Logfiles");
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  // A zero-length file fails to open: the title stays "Ardeno", no log name is shown, and the path
  // is not added to recent files.
  EXPECT_FALSE(frame->openLogFile(empty.fileName()));
  const auto messages = test::visibleWindows<CMsgDlg>();
  ASSERT_EQ(messages.size(), 1);
  // The message text starts with a newline.
  EXPECT_EQ(messages[0]->message(), "\nFile format error.");
  EXPECT_EQ(frame->windowTitle(), "Ardeno");
  EXPECT_FALSE(frame->recentFiles().contains(empty.fileName()));
}

}  // namespace
}  // namespace ardeno
