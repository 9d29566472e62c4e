// What the main window does with the log in memory and around it: the document commands, what a
// download does to an open file, the save dialogs, the status bar and the trace pane.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

#include "gui_helpers.h"
#include "logdata/log_folder.h"
#include "main_frame_fixture.h"
#include "shell/dialogs/comm_progress_dlg.h"
#include "shell/dialogs/replace_question.h"
#include "shell/panes/serial_trace_pane.h"
#include "shell/view/logger_view.h"

namespace ardeno {
namespace {

using test::onNextModal;
using test::waitUntil;

// Both logs are read from the test data folder that the build passes in as ARDENO_TEST_DATA, and
// each test asserts that openLogFile succeeded before going on.
const QString kDemoLog = QStringLiteral(ARDENO_TEST_DATA "/demo_th.ardx");
const QString kEightChannelLog = QStringLiteral(ARDENO_TEST_DATA "/eight_channels.ardx");

using DocumentTest = MainFrameTest;

// Returns the current text of the status pane with that id. A hover changes it, and the tests
// below expect " Time" or " ---" once nothing is hovered.
QString statusText(CMainFrame& frame, int paneId) {
  return frame.statusPanes().pane(paneId)->text();
}

// Moves the mouse over the middle of the chart's plot so that the status panes show a sample.
void hoverChart(CMainFrame& frame) {
  CLoggerView* view = frame.chartView();
  // Lets pending layout and paint events run first, so plotRect describes the chart of the log
  // just opened; an empty rect means nothing is plotted and the helper stops there.
  QApplication::processEvents();
  const chart::PlotRect plot = view->plotRect();
  ASSERT_FALSE(plot.isEmpty());
  const int y = (plot.top + plot.bottom) / 2;
  // The first move lands 20 pixels inside the plot's left edge and the second crosses to its
  // centre on the same row, so the view gets a move that starts and ends inside the plot.
  QTest::mouseMove(view, QPoint(plot.left + 20, y));
  QTest::mouseMove(view, QPoint((plot.left + plot.right) / 2, y));
  // A time pane still reading " Time" means no sample was reached. ASSERT in a void helper returns
  // only from the helper, so the calling test keeps running after such a failure.
  ASSERT_NE(statusText(frame, status::kTime), " Time");
}

TEST_F(DocumentTest, SetupPaneButtonsWorkOnlyWhileTheLoggerIsConnected) {
  connectLogger();
  SetupPane* pane = frame->setupPane(kAlderPaneId);
  ASSERT_NE(pane, nullptr);
  // Refreshes the enabled states after connectLogger. The disconnect below is checked with no such
  // call, so runCommand itself must update the buttons.
  frame->updateCommandStates();
  EXPECT_TRUE(pane->button(kButtonWrite)->isEnabled());
  EXPECT_TRUE(pane->button(kButtonRead)->isEnabled());

  ASSERT_TRUE(frame->runCommand(cmd::kDisconnect));
  EXPECT_FALSE(pane->button(kButtonWrite)->isEnabled());
  EXPECT_FALSE(pane->button(kButtonRead)->isEnabled());
  // Even a click that reaches the button asks nothing, sends nothing and arms no time-out.
  pane->button(kButtonWrite)->setEnabled(true);
  bool asked = false;
  // If a question comes up within 200 ms, this records it and rejects it, so the test is not left
  // blocked in a modal loop.
  QTimer::singleShot(200, [&asked] {
    if (auto* question = qobject_cast<CMsgDlg*>(QApplication::activeModalWidget())) {
      asked = true;
      question->reject();
    }
  });
  pane->button(kButtonWrite)->click();
  // 300 ms outlasts the 200 ms timer, so the check below sees whether a question appeared.
  QTest::qWait(300);
  EXPECT_FALSE(asked);
  EXPECT_FALSE(frame->progressDialog()->isVisible());
  EXPECT_TRUE(waitUntil([&] { return frame->linkState().expectedReply == 0; }, 100));
  // Waits three seconds so that any time-out the click had armed would have fired before the
  // connection state is checked.
  QTest::qWait(3000);
  EXPECT_FALSE(frame->linkState().connected) << "nothing reconnects the logger behind the user's back";
}

TEST_F(DocumentTest, DownloadLeftAtTheAutoManuChoiceNoLongerShowsTheOpenFile) {
  ASSERT_TRUE(frame->openLogFile(kDemoLog));
  hoverChart(*frame);
  connectLogger();
  // The draw count taken here lets the test prove that the chart was redrawn rather than left
  // showing the old log.
  const int drawsBefore = frame->chartView()->chartDrawCount();
  onNextModal<CDownModeDlg>([](CDownModeDlg* dialog) { dialog->reject(); });  // Exit
  ASSERT_TRUE(frame->runCommand(cmd::kDownload));
  QApplication::processEvents();

  // After the rejected mode choice the document is empty: no samples, no file path, and kOriginal
  // and kFileSave are disabled.
  EXPECT_EQ(frame->data().sampleCount, 0u);
  EXPECT_GT(frame->chartView()->chartDrawCount(), drawsBefore) << "the chart no longer shows the old log";
  EXPECT_TRUE(frame->chartView()->plotRect().isEmpty());
  EXPECT_EQ(statusText(*frame, status::kTime), " Time");
  EXPECT_EQ(statusText(*frame, 137), " ---");
  EXPECT_TRUE(frame->data().currentFilePath.empty());
  EXPECT_FALSE(enabled(cmd::kOriginal));
  EXPECT_FALSE(enabled(cmd::kFileSave));
}

TEST_F(DocumentTest, OpeningAnotherLogClearsTheHoverValues) {
  ASSERT_TRUE(frame->openLogFile(kDemoLog));
  hoverChart(*frame);
  ASSERT_TRUE(frame->openLogFile(kEightChannelLog));
  EXPECT_EQ(statusText(*frame, status::kTime), " Time");
  // Two placeholders are in use: the first three panes show " ---" with a leading space, and the
  // other five show "---" without one.
  for (int id : {137, 138, 145}) EXPECT_EQ(statusText(*frame, id), " ---") << id;
  for (int id : {157, 160, 161, 162, 163}) EXPECT_EQ(statusText(*frame, id), "---") << id;
}

TEST_F(DocumentTest, MenuAndToolBarTipsAppearInTheMessagePane) {
  QLabel* message = frame->statusPanes().messagePane();
  ASSERT_NE(message, nullptr);
  QApplication::processEvents();
  EXPECT_GE(message->width(), 60);
  EXPECT_TRUE(message->isVisible());
  // Sends the Save To BMP action's tip straight to the frame, as Qt does when that action is
  // hovered; the frame has to route it into the message pane.
  QStatusTipEvent tip(frame->action(cmd::kSaveToBmp)->statusTip());
  QApplication::sendEvent(frame.get(), &tip);
  EXPECT_EQ(message->text(), "Save To BMP...");
  const QRect shown = message->contentsRect();
  // contentsRect leaves out the label's margins, so this checks that the text's full horizontal
  // advance fits without clipping.
  EXPECT_GE(shown.width(), message->fontMetrics().horizontalAdvance(message->text())) << "the whole tip fits";
}

TEST_F(DocumentTest, CtrlNEmptiesTheDocumentAndCtrlSStillAsksForAName) {
  ASSERT_TRUE(frame->openLogFile(kDemoLog));
  hoverChart(*frame);
  const int drawsBefore = frame->chartView()->chartDrawCount();
  // The window must be active for the Ctrl+N shortcut to reach it.
  frame->activateWindow();
  QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(frame->data().sampleCount, 0u);
  EXPECT_TRUE(frame->data().currentFilePath.empty());
  EXPECT_EQ(frame->windowTitle(), "Ardeno") << "an empty document leaves only the program's name";
  EXPECT_GT(frame->chartView()->chartDrawCount(), drawsBefore);
  EXPECT_EQ(statusText(*frame, status::kTime), " Time");
  for (int id : {cmd::kFileSave, cmd::kFilePrint, cmd::kFilePrintPreview, cmd::kSaveToBmp, cmd::kOriginal})
    EXPECT_FALSE(enabled(id)) << id;

  // Opening a log again re-enables saving. Ctrl+S must then show a dialog titled Save As rather
  // than writing without asking.
  ASSERT_TRUE(frame->openLogFile(kDemoLog));
  QString title;
  onNextModal<QFileDialog>([&title](QFileDialog* dialog) {
    title = dialog->windowTitle();
    dialog->reject();
  });
  QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(title, "Save As");
}

// A name typed without its extension gets it after the dialog; an existing file of that longer
// name is replaced only when the user says so.
struct ReplaceCase {
  const char* name;
  int command;
  // The name entered in the file dialog, without an extension.
  const char* typed;
  // The file expected on disk: the typed name plus the extension the command adds, inside the
  // fixture's home folder.
  const char* written;
};

class ReplaceTest : public DocumentTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, AsksBeforeReplacingTheFileWithTheAddedExtension) {
  const ReplaceCase& c = GetParam();
  ASSERT_TRUE(frame->openLogFile(kDemoLog));
  const QString target = home.filePath(c.written);
  // Runs twice, each time against a fresh earlier file: first answering No, then Yes.
  for (bool replace : {false, true}) {
    // Rewrites the 15-byte placeholder in each round, so the Yes round also starts from an
    // existing file.
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("an earlier file");
    existing.close();
    QString question;
    onNextModal<QFileDialog>([&](QFileDialog* dialog) {
      // Armed from inside the file dialog handler, this waits for the replace question that comes
      // up once the dialog is accepted.
      onNextModal<QMessageBox>([&question, &c, replace](QMessageBox* box) {
        question = box->text();
        // The bitmap export reports what it wrote.
        if (replace && c.command == cmd::kSaveToBmp)
          onNextModal<QMessageBox>([](QMessageBox* done) { done->accept(); });
        // Clicks Yes or No when the box has that button, and otherwise just accepts the box.
        if (QAbstractButton* answer = box->button(replace ? QMessageBox::Yes : QMessageBox::No)) {
          answer->click();
        } else {
          box->accept();
        }
      });
      // Types the full path into the file dialog's own line edit; the command adds the extension
      // after the dialog closes.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(home.filePath(c.typed));
      static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(frame->runCommand(c.command));
    // Gives the command time to finish, then closes anything still open so that the next round
    // starts with no dialog up.
    QTest::qWait(100);
    test::closeAllDialogs();
    // The question names the full path with the added extension, not the name as typed.
    EXPECT_EQ(question, QString("%1 already exists.\nDo you want to replace it?").arg(target));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    if (replace) {
      // More than 1000 bytes shows that real content replaced the 15-byte placeholder.
      EXPECT_GT(written.size(), 1000) << "replaced after Yes";
    } else {
      EXPECT_EQ(written.readAll(), "an earlier file") << "kept after No";
    }
  }
}

// The name lambda turns each case's name into the test suffix, which gives a Log variant and a
// Bitmap variant.
INSTANTIATE_TEST_SUITE_P(Saves, ReplaceTest,
                         ::testing::Values(ReplaceCase{"Log", cmd::kFileSave, "copy", "copy.ardx"},
                                           ReplaceCase{"Bitmap", cmd::kSaveToBmp, "chart", "chart.bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, SaveAndBitmapDialogsStartInTheLogFolder) {
  ASSERT_TRUE(frame->openLogFile(kDemoLog));
  // The folder both dialogs should open in. It is derived from the data folder and created first,
  // so it exists when the dialog reads it.
  const QString logs = QString::fromStdString(logFolder(settings.dataFolder));
  ASSERT_TRUE(QDir().mkpath(logs));
  for (int command : {cmd::kFileSave, cmd::kSaveToBmp}) {
    QString folder;
    onNextModal<QFileDialog>([&folder](QFileDialog* dialog) {
      folder = dialog->directory().absolutePath();
      dialog->reject();
    });
    ASSERT_TRUE(frame->runCommand(command));
    EXPECT_EQ(folder, QDir(logs).absolutePath()) << "command " << command;
  }
}

TEST_F(DocumentTest, ClosingTheTracePaneSwitchesTheTraceOff) {
  ASSERT_TRUE(frame->runCommand(cmd::kSerialTrace));
  QDockWidget* trace = frame->panes().findPane(pane::kSerialTrace);
  ASSERT_TRUE(trace->isVisible());
  trace->close();  // what its X does
  // Closing the dock by its X turns off both the trace flag and the check mark of the trace
  // command.
  EXPECT_FALSE(frame->linkState().traceEnabled);
  EXPECT_FALSE(frame->action(cmd::kSerialTrace)->isChecked());
  ASSERT_TRUE(frame->runCommand(cmd::kSerialTrace));
  EXPECT_TRUE(trace->isVisible()) << "one click shows it again";
  EXPECT_TRUE(frame->linkState().traceEnabled);
  // Panes hidden by the program (Property, File List) leave the trace on.
  ASSERT_TRUE(frame->runCommand(cmd::kFileList));
  EXPECT_TRUE(frame->linkState().traceEnabled);
}

}  // namespace
}  // namespace ardeno
