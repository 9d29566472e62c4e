// Keys, menus, the help and the saved layout of the real main window.
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

#include <set>

#include "log_frame_fixture.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/user_guide.h"
#include "shell/frame/window_layout.h"
#include "shell/panes/data_list_pane.h"
#include "shell/panes/file_list_pane.h"
#include "shell/panes/serial_trace_pane.h"
#include "shell/view/logger_view.h"

namespace ardeno {
namespace {

using test::LogFrameTest;
using test::makeLog;

// Collects every leaf action of the menu bar's menus, descending into submenus and skipping
// separators; std::function lets the lambda call itself.
QList<QAction*> menuItems(QMenuBar* bar) {
  QList<QAction*> items;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* item : menu->actions()) {
      if (item->menu() != nullptr)
        walk(item->menu());
      else if (!item->isSeparator())
        items << item;
    }
  };
  // Top-level entries of the bar without a menu are not collected.
  for (QAction* top : bar->actions())
    if (top->menu() != nullptr) walk(top->menu());
  return items;
}

class FrameCommandsTest : public LogFrameTest {};

TEST_F(FrameCommandsTest, EveryKeyAMenuShowsWorksAndNoKeyServesTwoCommands) {
  int labelled = 0;
  for (QAction* item : menuItems(frame->menuBar())) {
    // The text after the tab is the key shown beside the menu item; items without one are skipped.
    const QString label = item->text().section('\t', 1);
    if (label.isEmpty()) continue;
    ++labelled;
    // The shown key, parsed as a key sequence, must be one of the keys that actually trigger the
    // action.
    EXPECT_TRUE(item->shortcuts().contains(QKeySequence(label))) << item->text().toStdString();
  }
  EXPECT_EQ(labelled, 8) << "Open, Excel, PDF, BMP, Print, Log, Conversion, Help";

  // Every key of every action in the frame goes into one set; insert reports false for a key
  // already taken by another action.
  std::set<QString> keys;
  for (QAction* action : frame->findChildren<QAction*>())
    for (const QKeySequence& key : action->shortcuts())
      EXPECT_TRUE(keys.insert(key.toString()).second)
          << "two commands share " << key.toString().toStdString();

  // Standby and Stop of types 7 and 8 would show keys that belong to Save and Open.
  EXPECT_EQ(frame->action(cmd::kStandby)->text(), "Standby(&S)");
  EXPECT_EQ(frame->action(cmd::kStop)->text(), "Stop(&O)");
  // Ctrl+L stays with the Log command.
  EXPECT_EQ(frame->action(cmd::kLog)->shortcut(), QKeySequence("Ctrl+L"));
}

TEST_F(FrameCommandsTest, EveryCommandHasAPlaceInTheMenusOrTheToolBar) {
  std::set<int> reachable;
  // Each action's data holds its command id, so menu items and buttons of toolBar128 map to ids.
  for (QAction* item : menuItems(frame->menuBar())) reachable.insert(item->data().toInt());
  for (QAction* button : frame->findChild<QToolBar*>("toolBar128")->actions())
    reachable.insert(button->data().toInt());
  const int commands[] = {cmd::kConnect,
                          cmd::kDisconnect,
                          cmd::kPort,
                          cmd::kChannelsSetup,
                          cmd::kDownload,
                          cmd::kDownloadMenu,
                          cmd::kDelete,
                          cmd::kDownloadManual,
                          cmd::kDeleteManual,
                          cmd::kProperty,
                          cmd::kRealtime,
                          cmd::kRealtimeStop,
                          cmd::kLog,
                          cmd::kStop,
                          cmd::kStandby,
                          cmd::kReset,
                          cmd::kFileList,
                          cmd::kDataList,
                          cmd::kQuery,
                          cmd::kOriginal,
                          cmd::kSummary,
                          cmd::kOptions,
                          cmd::kConversion,
                          cmd::kSerialTrace,
                          cmd::kHelp,
                          cmd::kAbout,
                          cmd::kFileSave,
                          cmd::kFilePrint,
                          cmd::kFilePrintPreview,
                          cmd::kSaveToExcel,
                          cmd::kSaveToPdf,
                          cmd::kSaveToBmp,
                          cmd::kCalibration,
                          cmd::kVaSetup,
                          cmd::kGsmSetup,
                          cmd::kGprsSetup,
                          cmd::kGprsPrint,
                          cmd::kWriteDatabase,
                          cmd::kRealtimeInterval,
                          cmd::kGsmAlarm,
                          cmd::kFileOpen,
                          cmd::kFilePrintSetup,
                          cmd::kAppExit};
  // An id counts as reachable once it appears in any menu or on the tool bar.
  for (int id : commands) EXPECT_TRUE(reachable.count(id) == 1) << "command " << id;

  // The two commands without an action are shown, disabled; so are the service commands while no
  // logger is connected.
  for (int id : {cmd::kRealtimeInterval, cmd::kGsmAlarm, cmd::kCalibration, cmd::kVaSetup, cmd::kGsmSetup,
                 cmd::kGprsSetup, cmd::kDownloadMenu, cmd::kDownloadManual, cmd::kDeleteManual})
    EXPECT_FALSE(enabled(id)) << "command " << id;
  // The link state is set directly, with no logger; enabled() reads it on each call, and the link
  // is disconnected again at the end.
  frame->linkState().connected = true;
  frame->linkState().loggerType = 9;
  EXPECT_TRUE(enabled(cmd::kDownloadMenu));
  EXPECT_FALSE(enabled(cmd::kDownloadManual)) << "type 9 keeps no manual logs";
  EXPECT_FALSE(enabled(cmd::kDeleteManual));
  frame->linkState().loggerType = 1;
  // Type 1 does offer the manual download.
  EXPECT_TRUE(enabled(cmd::kDownloadManual));
  EXPECT_FALSE(enabled(cmd::kGsmAlarm)) << "no action, whatever the link";
  frame->linkState().connected = false;
}

TEST_F(FrameCommandsTest, CtrlJAsksForTheBitmapNameOfTheOpenLog) {
  openLog(makeLog(0, 1, {{"20240305120000", {20.0f}}, {"20240305121000", {21.0f}}}, 1),
          "7000000001_20240305_1210.ardx");
  QString title;
  test::onNextModal<QFileDialog>([&title](QFileDialog* dialog) {
    title = dialog->windowTitle();
    dialog->reject();
  });
  frame->activateWindow();
  QTest::keyClick(frame.get(), Qt::Key_J, Qt::ControlModifier);
  EXPECT_EQ(title, "Save To BMP");
}

TEST_F(FrameCommandsTest, CtrlNEmptiesTheDocumentAndTitlesTheWindowWithTheProgramAlone) {
  openLog(makeLog(0, 1, {{"20240305120000", {20.0f}}, {"20240305121000", {21.0f}}}, 1),
          "7000000001_20240305_1210.ardx");
  // With a log open, the title is the log's file name followed by " - Ardeno".
  EXPECT_EQ(frame->windowTitle(), "7000000001_20240305_1210.ardx - Ardeno");
  frame->activateWindow();
  QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(frame->data().sampleCount, 0u);
  EXPECT_EQ(frame->windowTitle(), "Ardeno");
}

// Alt and a menu's underlined letter open that menu: no two menus of the bar share the letter.
TEST_F(FrameCommandsTest, AltAndEachMenusLetterOpenThatMenu) {
  QMap<QString, QAction*> menus;
  for (QAction* top : frame->menuBar()->actions()) {
    if (top->menu() == nullptr) continue;
    // QKeySequence::mnemonic gives Alt plus the letter after "&" in the text, or an empty sequence
    // when there is none.
    const QKeySequence letter = QKeySequence::mnemonic(top->text());
    ASSERT_FALSE(letter.isEmpty()) << top->text().toStdString();
    // Keyed by the Alt sequence, so a second menu with the same letter is caught here.
    EXPECT_FALSE(menus.contains(letter.toString())) << "two menus answer " << letter.toString().toStdString();
    menus.insert(letter.toString(), top);
  }
  ASSERT_TRUE(menus.contains("Alt+P"));
  EXPECT_EQ(menus.value("Alt+P")->text(), "Options(&P)");
  EXPECT_EQ(menus.value("Alt+O")->text(), "Operation(&O)");

  frame->activateWindow();
  QMenu* options = menus.value("Alt+P")->menu();
  QTest::keyClick(frame.get(), Qt::Key_P, Qt::AltModifier);
  // The menu opens as a popup, so this waits up to three seconds for it; it is hidden afterwards
  // so no popup is left for later tests.
  EXPECT_TRUE(test::waitUntil([&] { return options->isVisible(); }, 3000)) << "Alt+P opens Options";
  options->hide();
}

// The input setup belongs to the universal-input loggers; to every other logger it is not offered.
TEST_F(FrameCommandsTest, VaSetupIsOfferedToTheUniversalInputLoggersOnly) {
  struct Case {
    int type;
    int model;
    bool offered;
  };
  // Of these cases, only type 12 with model 51 or 53 is offered the setup; type 12 with model 50
  // and every other type are not.
  const Case cases[] = {{12, 51, true}, {12, 53, true}, {12, 50, false},
                        {1, 51, false}, {7, 77, false}, {19, 64, false}};
  LinkState& link = frame->linkState();
  link.connected = true;
  // Idle work state, so only type and model decide in the loop.
  link.workState = kWorkStateIdle;
  for (const Case& c : cases) {
    link.loggerType = c.type;
    link.modelCode = c.model;
    EXPECT_EQ(enabled(cmd::kVaSetup), c.offered) << "type " << c.type << " model " << c.model;
  }
  link.loggerType = 12;
  link.modelCode = 51;
  link.realtimeActive = true;
  link.workState = kWorkStateRealtime;
  EXPECT_FALSE(enabled(cmd::kVaSetup)) << "not while realtime sampling runs";
  link.realtimeActive = false;
  link.workState = kWorkStateIdle;
  link.connected = false;
}

TEST_F(FrameCommandsTest, F6AndShiftF6MoveTheFocusFromPaneToPane) {
  ASSERT_TRUE(frame->runCommand(cmd::kSerialTrace));  // the trace pane beside the file list
  frame->activateWindow();
  QWidget* trace = frame->tracePane();
  QWidget* files = frame->fileListPane();
  QWidget* chart = frame->chartView();
  // True when the focus is on the pane itself or on any widget inside it.
  auto focusIn = [](QWidget* pane) {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == pane || pane->isAncestorOf(focus));
  };
  files->setFocus();
  // kNextPane moves the focus off the file list to the next stop, which is the trace or the chart.
  ASSERT_TRUE(frame->runCommand(cmd::kNextPane));
  EXPECT_FALSE(focusIn(files));
  const bool first = focusIn(trace) || focusIn(chart);
  EXPECT_TRUE(first);
  // Around the ring and back, by key.
  QWidget* start = QApplication::focusWidget();
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  // Three F6 presses bring the focus back to where it started, so the ring has three stops.
  EXPECT_EQ(QApplication::focusWidget(), start) << "three stops: two panes and the chart";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), start);
  // start was reached from the file list, so one more Shift+F6 goes back to the file list.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_TRUE(focusIn(files));
}

// Receives the file URLs that QDesktopServices would open. open must be a slot to be called by
// name as a URL handler, which needs Q_OBJECT and the moc include at the end.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

TEST_F(FrameCommandsTest, F1SaysWhenTheUserGuideIsMissing) {
  UrlCatcher catcher;
  // Catches file URLs so nothing is really opened; the handler is removed right after the key
  // press so later tests are unaffected.
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  frame->activateWindow();
  QTest::keyClick(frame.get(), Qt::Key_F1);
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_TRUE(catcher.opened.isEmpty());
  const QStringList messages = shownMessages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("The user guide was not found.")) << messages[0].toStdString();
}

class UserGuideTest : public LogFrameTest {
 protected:
  void SetUp() override {
    // The build copies the guide beside the program.
    programFolder = QStringLiteral(ARDENO_BIN_DIR "/src/shell");
    LogFrameTest::SetUp();
  }
};

TEST_F(UserGuideTest, HelpOpensTheGuideBesideTheProgramInTheBrowser) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  ASSERT_TRUE(frame->runCommand(cmd::kHelp));
  frame->activateWindow();
  QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
  QDesktopServices::unsetUrlHandler("file");
  // One URL from the Help command and one from Shift+F1.
  ASSERT_EQ(catcher.opened.size(), 2);
  const QString page = catcher.opened[0].toLocalFile();
  EXPECT_EQ(page, QDir(programFolder).filePath("help/index.html"));
  QFile guide(page);
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(guide.readAll());
  for (const char* topic : {"Connect", "Setup", "Download", "Chart", "Export", "Realtime", "Database"})
    EXPECT_TRUE(text.contains(topic, Qt::CaseInsensitive)) << topic;
  // Every picture the guide shows ships with it.
  const QRegularExpression picture("src=\"([^\"]+)\"");
  int pictures = 0;
  // pictures counts the matches, so a guide with no pictures fails the check below.
  for (auto match = picture.globalMatch(text); match.hasNext(); ++pictures)
    EXPECT_TRUE(QFile::exists(QFileInfo(page).dir().filePath(match.next().captured(1))));
  EXPECT_GT(pictures, 0);
  EXPECT_TRUE(shownMessages().isEmpty());
}

TEST(UserGuideInstall, CmakeInstallPutsTheGuideWhereTheInstalledProgramFindsIt) {
  const QString cmake = QStandardPaths::findExecutable("cmake");
  // Skipped rather than failed when cmake cannot be found.
  if (cmake.isEmpty()) GTEST_SKIP() << "cmake is not on PATH";
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QProcess install;
  // Installs the built tree into a temporary prefix and allows up to a minute for it.
  install.start(cmake, {"--install", ARDENO_BIN_DIR, "--prefix", prefix.path()});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  // Called with the installed bin folder, findUserGuide finds the guide under share/ardeno/help of
  // the same prefix.
  const QString guide = findUserGuide(prefix.filePath("bin"));
  EXPECT_EQ(guide, prefix.filePath("share/ardeno/help/index.html"));
  EXPECT_TRUE(QFile::exists(prefix.filePath("share/ardeno/help/images/data-list.png")));
  // An empty string means the guide was not found.
  EXPECT_TRUE(findUserGuide(prefix.path()).isEmpty()) << "nothing beside a folder without the guide";
}

class LayoutTest : public LogFrameTest {
 protected:
  void SetUp() override {
    // Removes both saved keys before the frame is built, so each layout test starts without a
    // saved layout.
    QSettings store;
    store.remove(WindowLayout::kLayoutKey);
    store.remove(WindowLayout::kGeometryKey);
    LogFrameTest::SetUp();
  }

  // The old frame is destroyed first; the new one is then shown through the saved layout and
  // geometry.
  std::unique_ptr<CMainFrame> restart() {
    frame.reset();
    auto next = std::make_unique<CMainFrame>(settings);
    next->showWithSavedLayout();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(next.get()));
    return next;
  }
};

TEST_F(LayoutTest, TheLayoutOfTheLastRunComesBackWithOnlyTheFileListOpen) {
  QDockWidget* files = frame->panes().findPane(pane::kFileList);
  frame->addDockWidget(Qt::RightDockWidgetArea, files);
  frame->removeToolBar(frame->findChild<QToolBar*>("toolBar128"));
  QToolBar* bar = frame->findChild<QToolBar*>("toolBar128");
  frame->addToolBar(Qt::BottomToolBarArea, bar);
  bar->show();
  ASSERT_TRUE(frame->runCommand(cmd::kSerialTrace));
  frame->resize(900, 640);
  // Closing saves the layout that the restarted frame then reads.
  ASSERT_TRUE(frame->close());

  frame = restart();
  EXPECT_EQ(frame->dockWidgetArea(frame->panes().findPane(pane::kFileList)), Qt::RightDockWidgetArea);
  EXPECT_EQ(frame->toolBarArea(frame->findChild<QToolBar*>("toolBar128")), Qt::BottomToolBarArea);
  EXPECT_EQ(frame->size(), QSize(900, 640));
  // Although the trace pane was open at close, only the file list is visible after the restart.
  EXPECT_EQ(frame->panes().visiblePaneIds(), QList<int>{pane::kFileList}) << "the trace is off at start";
}

TEST_F(LayoutTest, ADamagedOrForeignLayoutGivesTheDefaultOne) {
  frame->addDockWidget(Qt::RightDockWidgetArea, frame->panes().findPane(pane::kFileList));
  QMainWindow foreign;
  auto* dock = new QDockWidget("elsewhere", &foreign);
  dock->setObjectName("pane132");
  foreign.addDockWidget(Qt::TopDockWidgetArea, dock);
  // Three layouts the frame must not apply: plain bytes, and two states saved by another window
  // with version 7 and 0, whose one dock is named pane132.
  const QByteArray layouts[] = {QByteArray("not a layout"), foreign.saveState(7), foreign.saveState(0)};
  for (const QByteArray& layout : layouts) {
    QSettings().setValue(WindowLayout::kLayoutKey, layout);
    // The geometry is unreadable too, so no saved size applies either.
    QSettings().setValue(WindowLayout::kGeometryKey, QByteArray("nor a geometry"));
    frame = restart();
    // Each bad layout gives the default: the file list docked on the left and alone, the tool bar
    // visible, and the window maximized.
    EXPECT_EQ(frame->dockWidgetArea(frame->panes().findPane(pane::kFileList)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->panes().visiblePaneIds(), QList<int>{pane::kFileList});
    EXPECT_FALSE(frame->panes().findPane(pane::kFileList)->isFloating());
    EXPECT_TRUE(frame->findChild<QToolBar*>("toolBar128")->isVisible());
    EXPECT_TRUE(frame->isMaximized());
  }
}

}  // namespace
}  // namespace ardeno

#include "frame_commands_test.moc"
