/*
 * Exercises single dialogs and the questions QtHost asks, plus the System options dialog opened
 * through a real main window's Options command. Each modal is answered by a handler registered
 * with onNextModal before the call that opens it blocks. The handler clicks a button or rejects,
 * and the host method's return value then shows how that choice maps to a result. The options
 * fixture points the program and data folders at a temporary directory and lists no ports, so the
 * window never connects.
 */
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui_helpers.h"
#include "logdata/settings_file.h"
#include "shell/dialogs/comm_progress_dlg.h"
#include "shell/dialogs/file_output_progress_dlg.h"
#include "shell/dialogs/graph_setup_dlg.h"
#include "shell/dialogs/mode_dialogs.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/dialogs/small_dialogs.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/host/qt_host.h"

namespace ardeno {
namespace {

using test::onNextModal;

TEST(AboutDlgTest, ShowsTheProjectVersionAndTheCommit) {
  CAboutDlg about;
  // Widgets are looked up by object name, so renaming a label breaks these lookups.
  const auto* version = about.findChild<QLabel*>("version1100");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), QString("Ardeno ") + ARDENO_PROJECT_VERSION);
  const auto* commit = about.findChild<QLabel*>("commit");
  ASSERT_NE(commit, nullptr);
  EXPECT_TRUE(commit->text().startsWith("Commit ")) << commit->text().toStdString();
  // The commit label must carry text beyond its "Commit " prefix.
  EXPECT_GT(commit->text().size(), QString("Commit ").size());
}

// The bar starts at 1 and each step adds 2 up to 31 after 15 steps. The 16th step would reach 33,
// past the maximum of 32, so it starts again at 1.
TEST(CommProgressDlgTest, BarRunsThroughOddPositionsAndStartsAgain) {
  CCommProgressDlg progress;
  EXPECT_EQ(progress.windowTitle(), "COMM");
  EXPECT_EQ(progress.bar()->maximum(), 32);
  std::vector<int> seen{progress.bar()->value()};
  for (int i = 0; i < 16; ++i) {
    progress.step();
    seen.push_back(progress.bar()->value());
  }
  EXPECT_EQ(seen.front(), 1);
  EXPECT_EQ(seen[1], 3);
  EXPECT_EQ(seen[15], 31);
  EXPECT_EQ(seen[16], 1);
  // The bar also moves by itself while the window is up.
  progress.show();
  const int before = progress.bar()->value();
  EXPECT_TRUE(test::waitUntil([&] { return progress.bar()->value() != before; }, 3000));
}

// The worker's total is an estimate (the PDF report counts its pages as it goes): the units done
// may pass it, the dialog still says at most 100 %.
TEST(FileOutputProgressDlgTest, ShowsTheShareDoneAndNeverMoreThanAll) {
  struct Case {
    std::uint64_t done;
    std::uint64_t total;
    const char* text;
    int bar;
  };
  // The bar runs from 0 to 1000 in tenths of a percent: 521 of 1000 gives 52.1 % and 521. Done
  // counts above the total, such as 1041 of 1000 or 25 of 12, are held at 100.0 % and 1000.
  const Case cases[] = {{0, 1000, "0.0%", 0},          {521, 1000, "52.1%", 521},
                        {1000, 1000, "100.0%", 1000},  {1041, 1000, "100.0%", 1000},
                        {25, 12, "100.0%", 1000}};
  CFileOutputProgressDlg progress("report.pdf");
  for (const Case& c : cases) {
    progress.showProgress(c.done, c.total);
    EXPECT_EQ(progress.percentText()->text(), c.text) << c.done << " of " << c.total;
    EXPECT_EQ(progress.bar()->value(), c.bar) << c.done << " of " << c.total;
  }
}

// While the second argument is false, the dialog stays modal with its buttons disabled. Passing
// true enables them. "\r\n" is shown as "\n".
TEST(QtHostTest, MessageDialogFollowsTheProgressWithoutBlocking) {
  QtHost host(nullptr);
  host.openMessageDialog("Downloading data, please wait...", false);
  CMsgDlg* dialog = host.messageDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  EXPECT_FALSE(dialog->buttonsEnabled());
  host.updateMessageDialog("Received 2 of 3 packages", false);
  EXPECT_EQ(dialog->message(), "Received 2 of 3 packages");
  EXPECT_FALSE(dialog->buttonsEnabled());
  host.updateMessageDialog("Save the logs to x_1.ardx...\r\nSuccess.", true);
  EXPECT_EQ(dialog->message(), "Save the logs to x_1.ardx...\nSuccess.");
  EXPECT_TRUE(dialog->buttonsEnabled());
  dialog->okButton()->click();
  EXPECT_TRUE(test::waitUntil([&] { return host.messageDialog() == nullptr; }, 2000));
  // Once OK has closed the dialog, messageDialog returns null, and this update must have no
  // effect.
  host.updateMessageDialog("late text", true);  // no dialog any more: nothing happens
}

// Rejecting a window maps to Exit for the download choice and to Cancel for the delete choice.
TEST(QtHostTest, QuestionsReturnTheButtonPressed) {
  QtHost host(nullptr);
  onNextModal<CDownModeDlg>([](CDownModeDlg* d) { d->findChild<QPushButton*>("manu1037")->click(); });
  EXPECT_EQ(host.chooseDownloadMode(), DownloadMode::Manual);
  onNextModal<CDownModeDlg>([](CDownModeDlg* d) { d->reject(); });
  EXPECT_EQ(host.chooseDownloadMode(), DownloadMode::Exit) << "closing the window means Exit";
  onNextModal<CDeleModeDlg>([](CDeleModeDlg* d) { d->findChild<QPushButton*>("auto1038")->click(); });
  EXPECT_EQ(host.chooseDeleteMode(), DeleteMode::Auto);
  onNextModal<CDeleModeDlg>([](CDeleModeDlg* d) { d->reject(); });
  EXPECT_EQ(host.chooseDeleteMode(), DeleteMode::Cancel);
  onNextModal<CMsgDlg>([](CMsgDlg* d) { d->cancelButton()->click(); });
  EXPECT_FALSE(host.askOkCancel("Synchronize the configuration to the logger?"));
  onNextModal<CMsgDlg>([](CMsgDlg* d) { d->okButton()->click(); });
  EXPECT_TRUE(host.askOkCancel("Synchronize the configuration to the logger?"));
}

// The "System" dialog opened by the Options command of a real main window.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    settings.programFolder = home.path().toStdString() + "/";
    settings.dataFolder = settings.programFolder;
    FrameOptions options;
    options.portLister = [] { return std::vector<PortEntry>{}; };
    frame = std::make_unique<CMainFrame>(settings, options);
    frame->show();
  }
  void TearDown() override {
    test::closeAllDialogs();
    frame.reset();
  }
  // Returns an empty array when config.ini is missing, so the contains check fails instead of
  // erroring.
  QByteArray configIni(const QString& folder) {
    QFile file(folder + "/config.ini");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir home;
  AppSettings settings;
  std::unique_ptr<CMainFrame> frame;
};

// Clicking Show offset writes config.ini at once, which is checked while the dialog is still open.
// The folder chosen through the browser is kept even though the dialog is then cancelled, and its
// Logfiles subfolder is created.
TEST_F(OptionsTest, ShowOffsetIsSavedAtOnceAndAChosenFolderSurvivesCancel) {
  const QString chosen = home.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(chosen));
  QByteArray iniWhileOpen;
  QString pathShown;
  onNextModal<CGraphSetupDlg>([&](CGraphSetupDlg* dialog) {
    EXPECT_EQ(dialog->pathField()->text(), home.path() + "/Logfiles");
    dialog->showOffset()->click();
    iniWhileOpen = configIni(home.path());
    onNextModal<QFileDialog>([&](QFileDialog* browser) {
      EXPECT_EQ(browser->windowTitle(), "Select folder");
      // Typed, as a user may: the folder view fills itself in the background.
      browser->findChild<QLineEdit*>("fileNameEdit")->setText(chosen);
      static_cast<QDialog*>(browser)->accept();
    });
    dialog->catalogButton()->click();
    pathShown = dialog->pathField()->text();
    dialog->reject();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kOptions));
  EXPECT_TRUE(iniWhileOpen.contains("Show=0")) << iniWhileOpen.toStdString();
  EXPECT_EQ(settings.showOffset, 0);
  EXPECT_EQ(pathShown, chosen + "/Logfiles");
  EXPECT_EQ(settings.dataFolder, chosen.toStdString() + "/");
  EXPECT_TRUE(QDir(chosen + "/Logfiles").exists());
  EXPECT_EQ(frame->panes().visiblePaneIds(), QList<int>{132});
}

// The password field starts empty even when a password is stored, so OK with the field empty
// clears the stored one. Cancel keeps both the comma option and the cleared password.
TEST_F(OptionsTest, OkCopiesTheBoxesAndAnEmptyPasswordClearsTheOldOne) {
  settings.managementPassword = "typed earlier";
  settings.showExcelComma = 0;
  onNextModal<CGraphSetupDlg>([](CGraphSetupDlg* dialog) {
    EXPECT_TRUE(dialog->passwordField()->text().isEmpty());
    EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Password);
    dialog->excelComma()->setChecked(true);
    dialog->accept();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kOptions));
  EXPECT_EQ(settings.showExcelComma, 1);
  EXPECT_TRUE(settings.managementPassword.empty());

  onNextModal<CGraphSetupDlg>([](CGraphSetupDlg* dialog) {
    dialog->excelComma()->setChecked(false);
    dialog->passwordField()->setText("ZEPHY");
    dialog->reject();
  });
  ASSERT_TRUE(frame->runCommand(cmd::kOptions));
  EXPECT_EQ(settings.showExcelComma, 1) << "Cancel keeps the options";
  EXPECT_TRUE(settings.managementPassword.empty());
}

TEST(GraphSetupDlgTest, DewPointCannotChangeWhileALoggerIsConnected) {
  AppSettings settings;
  CGraphSetupDlg connected(settings, true, {});
  CGraphSetupDlg idle(settings, false, {});
  EXPECT_FALSE(connected.dewPoint()->isEnabled());
  EXPECT_TRUE(idle.dewPoint()->isEnabled());
  // In Qt label text "&&" stands for one literal ampersand, so the label reads "Show high&low
  // lines".
  EXPECT_EQ(connected.highLowLines()->text(), "Show high&&low lines");
}

}  // namespace
}  // namespace ardeno
