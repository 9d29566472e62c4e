// The commands of the main frame: which menu and tool bar offer them, when each is enabled, and
// what it runs.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QUrl>

#include "families/common/log_saving.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "link/port_discovery.h"
#include "link/realtime.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "logdata/log_folder.h"
#include "logdata/settings_file.h"
#include "shell/frame/auto_offload.h"
#include "shell/app/recent_files.h"
#include "shell/dialogs/database_dlg.h"
#include "shell/dialogs/database_write.h"
#include "shell/dialogs/dsl_com_dlg.h"
#include "shell/dialogs/graph_setup_dlg.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/dialogs/replace_question.h"
#include "shell/dialogs/save_exports.h"
#include "shell/dialogs/service/cali_dlg.h"
#include "shell/dialogs/service/gprs_dlg.h"
#include "shell/dialogs/service/gsm_dlg.h"
#include "shell/dialogs/small_dialogs.h"
#include "shell/frame/command_icons.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/user_guide.h"
#include "shell/host/qt_host.h"
#include "shell/panes/data_list_pane.h"
#include "shell/panes/serial_trace_pane.h"
#include "shell/panes/setup_pane.h"
#include "shell/view/logger_view.h"

namespace ardeno {

namespace {

// The service dialogs are modal; the link goes on answering while one is open.
template <typename Dialog>
void runServiceDialog(LinkController& link, QWidget* parent) {
  // The dialog lives on the stack for the length of exec() and is destroyed when exec() returns.
  // Any Dialog used here must be constructible from a LinkController& and a parent widget.
  Dialog dialog(link, parent);
  dialog.exec();
}

// An id of 0 marks a separator and carries no text. cmd::kFileRecent becomes the Recent submenu
// instead of an action.
struct MenuItem {
  int id;  // 0: separator
  const char* text;
};

// The title names a top-level menu, and items keep their menu order. createActions and createMenus
// both walk kMenus, so one entry here gives both an action and a menu item.
struct MenuEntry {
  const char* title;
  std::vector<MenuItem> items;
};

// Texts after the tab are shown as the item's key and the key works (table kAccelerators). Standby
// and Stop of types 7 and 8 show no key: Ctrl+S saves and Ctrl+O opens.
const std::vector<MenuEntry> kMenus = {
    {"File(&F)",
     {{cmd::kFileOpen, "Open(&O)...\tCtrl+O"},
      {cmd::kFileSave, "Save(&S)"},
      {0, nullptr},
      {cmd::kSaveToExcel, "Save To &Excel...\tCtrl+E"},
      {cmd::kSaveToPdf, "Save To &PDF...\tCtrl+T"},
      {cmd::kSaveToBmp, "Save To &BMP...\tCtrl+J"},
      {0, nullptr},
      {cmd::kFilePrint, "Print(&P)...\tCtrl+P"},
      {cmd::kFilePrintPreview, "Print Preview(&V)"},
      {cmd::kFilePrintSetup, "Printer Setup(&R)..."},
      {0, nullptr},
      {cmd::kFileRecent, "Recent"},
      {0, nullptr},
      {cmd::kAppExit, "Exit(&X)"}}},
    {"Comm(&C)",
     {{cmd::kConnect, "Connect(&C)"},
      {cmd::kDisconnect, "Disconnect(&D)"},
      {cmd::kPort, "Port(&T)"},
      {cmd::kChannelsSetup, "Channels Setup(&H)"},
      {cmd::kDownloadMenu, "Download(&L)"},
      {cmd::kProperty, "Property(&P)"},
      {0, nullptr},
      {cmd::kDownloadManual, "Download MANU"},
      {cmd::kDeleteManual, "Delete MANU"},
      {0, nullptr},
      {cmd::kRealtime, "Realtime"},
      {cmd::kRealtimeStop, "Stop Realtime"},
      {cmd::kRealtimeInterval, "Realtime Sampling Interval"},
      {0, nullptr},
      {cmd::kCalibration, "Calibration..."},
      {cmd::kVaSetup, "VA Setup..."},
      {cmd::kGsmSetup, "GSM Setup..."},
      {cmd::kGsmAlarm, "GSM Alarm"},
      {cmd::kGprsSetup, "GPRS Setup..."},
      {cmd::kGprsPrint, "GPRS print"}}},
    {"Data(&D)",
     {{cmd::kFileList, "File List(&F)"},
      {cmd::kDataList, "Data List(&A)"},
      {cmd::kQuery, "Query(&Q)"},
      {cmd::kOriginal, "Original(100%)"},
      {cmd::kSummary, "Summary(&M)"},
      {0, nullptr},
      {cmd::kWriteDatabase, "Write Database"}}},
    {"Operation(&O)",
     {{cmd::kLog, "Log(&L)\tCtrl+L"},
      {cmd::kStandby, "Standby(&S)"},
      {cmd::kStop, "Stop(&O)"},
      {cmd::kReset, "Reset"}}},
    {"Options(&P)",
     {{cmd::kOptions, "Options(&O)"},
      {cmd::kConversion, "C/F Conversion(&F)\tCtrl+F"},
      {cmd::kSerialTrace, "Serial Trace(&T)"},
      {cmd::kAutoOffload, "Download automatically when a logger is plugged in"},
      {0, nullptr},
      {cmd::kDatabase, "Database(&B)..."}}},
    {"About(&A)", {{cmd::kHelp, "Help(&H)\tF1"}, {cmd::kAbout, "About Ardeno(&A)..."}}},
};

// The tool bar; 0 is a separator.
const int kToolBar[] = {cmd::kFileOpen,
                        cmd::kFileSave,
                        cmd::kFilePrint,
                        cmd::kFilePrintPreview,
                        0,
                        cmd::kConnect,
                        cmd::kDisconnect,
                        cmd::kProperty,
                        cmd::kDownload,
                        cmd::kDelete,
                        cmd::kRealtime,
                        cmd::kRealtimeStop,
                        0,
                        cmd::kFileList,
                        cmd::kDataList,
                        cmd::kQuery,
                        cmd::kOriginal,
                        cmd::kSummary,
                        0,
                        cmd::kSaveToExcel,
                        cmd::kSaveToPdf,
                        cmd::kSaveToBmp,
                        0,
                        cmd::kAbout};

// Returns an empty string for ids without a tool tip, and addAction then leaves the tool tip
// unset. createActions also uses this text as the action text for tool bar ids that no menu
// offers, such as cmd::kDownload and cmd::kDelete.
const char* toolTipOf(int id) {
  switch (id) {
    case cmd::kFileOpen:
      return "Open";
    case cmd::kFileSave:
      return "Save";
    case cmd::kFilePrint:
      return "Print";
    case cmd::kFilePrintPreview:
      return "Print Preview";
    case cmd::kConnect:
      return "Connect";
    case cmd::kDisconnect:
      return "Disconnect";
    case cmd::kProperty:
      return "Property";
    case cmd::kDownload:
      return "Download";
    case cmd::kDelete:
      return "Delete";
    case cmd::kRealtime:
      return "Realtime";
    case cmd::kRealtimeStop:
      return "Stop";
    case cmd::kFileList:
      return "File List";
    case cmd::kDataList:
      return "Data List";
    case cmd::kQuery:
      return "Query";
    case cmd::kOriginal:
      return "Original(100%)";
    case cmd::kSummary:
      return "Summary";
    case cmd::kSaveToExcel:
      return "Save To Excel";
    case cmd::kSaveToPdf:
      return "Save To PDF";
    case cmd::kSaveToBmp:
      return "Save To BMP";
    case cmd::kAbout:
      return "About";
    default:
      return "";
  }
}

// Keys: the accelerator table, and the keys the menu items show.
struct Accelerator {
  // Each row holds one key sequence. A command may have several rows (undo has Ctrl+Z and
  // Alt+Backspace), and createActions appends them all to the same action.
  QKeySequence keys;
  int id;
};

// Ctrl+S opens Save As like the menu's "Save(&S)": saving in place would write a zoomed or queried
// part of a log over the downloaded file and lose the rest of its samples.
const Accelerator kAccelerators[] = {
    {QKeySequence("Ctrl+N"), cmd::kFileNew},         {QKeySequence("Ctrl+O"), cmd::kFileOpen},
    {QKeySequence("Ctrl+S"), cmd::kFileSave},        {QKeySequence("Ctrl+P"), cmd::kFilePrint},
    {QKeySequence("Ctrl+E"), cmd::kSaveToExcel},     {QKeySequence("Ctrl+T"), cmd::kSaveToPdf},
    {QKeySequence("Ctrl+J"), cmd::kSaveToBmp},       {QKeySequence("Ctrl+L"), cmd::kLog},
    {QKeySequence("Ctrl+F"), cmd::kConversion},      {QKeySequence("Ctrl+Z"), cmd::kEditUndo},
    {QKeySequence("Alt+Backspace"), cmd::kEditUndo}, {QKeySequence("Ctrl+X"), cmd::kEditCut},
    {QKeySequence("Shift+Del"), cmd::kEditCut},      {QKeySequence("Ctrl+C"), cmd::kEditCopy},
    {QKeySequence("Ctrl+Ins"), cmd::kEditCopy},      {QKeySequence("Ctrl+V"), cmd::kEditPaste},
    {QKeySequence("Shift+Ins"), cmd::kEditPaste},    {QKeySequence("F6"), cmd::kNextPane},
    {QKeySequence("Shift+F6"), cmd::kPreviousPane},  {QKeySequence("F1"), cmd::kHelp},
    {QKeySequence("Shift+F1"), cmd::kHelp},
};

}  // namespace

// Fills commands_ with an enabling rule and a handler per command id. The lambdas use link_, data_
// and host_, so these must exist before this runs. updateCommandStates and runCommand only consult
// what is registered here.
void CMainFrame::defineCommands() {
  auto always = [] { return true; };
  // hasSamples guards commands that need a loaded log. samplesNotRealtime additionally rules out
  // realtime sampling, for the commands that read the log file again or query it.
  auto hasSamples = [this] { return data_->sampleCount > 0; };
  auto samplesNotRealtime = [this] { return data_->sampleCount > 0 && !linkState_.realtimeActive; };
  LinkController& link = *link_;

  // The link commands take their enabled state from the link's own can* queries, so the frame
  // keeps no connection rules of its own.
  commands_[cmd::kConnect] = {[&link] { return link.canConnect(); }, [&link] { link.connect(); }};
  commands_[cmd::kDisconnect] = {[&link] { return link.canDisconnect(); }, [&link] { link.disconnect(); }};
  commands_[cmd::kPort] = {[&link] { return link.canChoosePort(); }, [this] { showPortDialog(); }};
  commands_[cmd::kDownload] = {[&link] { return link.canDownload(); }, [&link] { link.download(); }};
  // The Comm menu's Download is the tool bar's Download.
  commands_[cmd::kDownloadMenu] = commands_[cmd::kDownload];
  commands_[cmd::kDelete] = {[&link] { return link.canDelete(); }, [&link] { link.deleteLogs(); }};
  commands_[cmd::kDownloadManual] = {[&link] { return link.canDownloadManual(); },
                                     [&link] { link.downloadManual(); }};
  commands_[cmd::kDeleteManual] = {[&link] { return link.canDeleteManual(); },
                                   [&link] { link.deleteManual(); }};
  commands_[cmd::kProperty] = {[&link] { return link.canProperty(); }, [&link] { link.property(); }};
  commands_[cmd::kRealtime] = {[&link] { return link.canStartRealtime(); }, [&link] { startRealtime(link); }};
  commands_[cmd::kRealtimeStop] = {[&link] { return link.canStopRealtime(); },
                                   [&link] { stopRealtime(link); }};
  // Writing to the database needs samples only and ignores the link state.
  commands_[cmd::kWriteDatabase] = {hasSamples, [this] { writeDatabase(this, *data_, settings_, *host_); }};
  commands_[cmd::kDatabase] = {always, [this] {
                                 CDatabaseDlg dialog(settings_.programFolder, this);
                                 dialog.exec();
                               }};

  // Showing the pane and then refreshing it makes the list match the data folder as it is now,
  // even if the pane was already open.
  commands_[cmd::kFileList] = {always, [this] {
                                 showPane(pane::kFileList);
                                 refreshFileList();
                               }};
  commands_[cmd::kDataList] = {hasSamples, [this] { showDataList(); }};
  commands_[cmd::kSummary] = {hasSamples, [this] { showSummary(); }};
  // Query and Original(100%) both work from the stored file, so they stay disabled while realtime
  // readings fill the data set.
  commands_[cmd::kQuery] = {samplesNotRealtime, [this] { showPane(pane::kQuery); }};
  commands_[cmd::kOriginal] = {samplesNotRealtime, [this] { reloadWholeLog(); }};
  commands_[cmd::kFilePrint] = {hasSamples, [this] { chart_->print(); }};
  commands_[cmd::kFilePrintPreview] = {hasSamples, [this] { chart_->printPreview(); }};
  commands_[cmd::kFilePrintSetup] = {always, [this] { chart_->printerSetup(); }};
  commands_[cmd::kSaveToBmp] = {hasSamples, [this] { chart_->saveToBmp(logFolderPath()); }};
  // One wrapper around alarmLimitsOf is copied into both export handlers, so Excel and PDF take
  // the same per-channel alarm limits.
  const LimitsOfChannel limitsOf = [this](int channel) { return alarmLimitsOf(channel); };
  commands_[cmd::kSaveToExcel] = {hasSamples,
                                  [this, limitsOf] { saveToExcel(this, *data_, settings_, limitsOf); }};
  commands_[cmd::kSaveToPdf] = {hasSamples, [this, limitsOf] { saveToPdf(this, *data_, settings_, limitsOf); }};
  commands_[cmd::kOptions] = {always, [this] { showOptions(); }};
  // The conversion rule is delegated to conversionEnabled on the current data set. The handler
  // converts first, then saves the converted log, then redraws, so the saved file and the chart
  // both show the converted values.
  commands_[cmd::kConversion] = {
      [this] { return conversionEnabled(*data_); },
      [this] {
        convertToFahrenheit(*data_, settings_);
        saveConvertedLog(
            SaveContext{*data_, settings_, *host_, linkState_.progressText, linkState_.traceEnabled});
        redrawChart(ChartTitle::FileName);
      }};
  commands_[cmd::kSerialTrace] = {always, [this] { toggleTrace(); }};
  commands_[cmd::kAutoOffload] = {always, [this] { toggleAutoOffload(); }};
  commands_[cmd::kHelp] = {always, [this] { openHelp(); }};
  // Copied like the Download pair, so the help key behaves exactly as the menu's Help.
  commands_[cmd::kHelpKey] = commands_[cmd::kHelp];
  commands_[cmd::kAbout] = {always, [this] {
                              CAboutDlg about(this);
                              about.exec();
                            }};
  // New is refused while an exchange or realtime sampling is running, because newDocument zeroes
  // the sample count that those would go on filling.
  commands_[cmd::kFileNew] = {[this] { return !exchangeBusy() && !linkState_.realtimeActive; },
                              [this] { newDocument(); }};
  commands_[cmd::kFileOpen] = {always, [this] { openFileDialog(); }};
  commands_[cmd::kFileSave] = {hasSamples, [this] { saveFileDialog(); }};
  // close() runs the window's closeEvent, so exiting follows the same path as closing the window.
  commands_[cmd::kAppExit] = {always, [this] { close(); }};

  // The work states of types 7 and 8.
  commands_[cmd::kLog] = {[&link] { return link.canLogOrStop(); }, [&link] { link.startLogging(); }};
  // Stop shares Log's enabling rule: both are offered in the same link states, and only the
  // handler differs.
  commands_[cmd::kStop] = {[&link] { return link.canLogOrStop(); }, [&link] { link.stopLogging(); }};
  commands_[cmd::kStandby] = {[&link] { return link.canStandby(); }, [&link] { link.standby(); }};
  commands_[cmd::kReset] = {[&link] { return link.canReset(); }, [&link] { link.reset(); }};

  // The edit commands are always enabled. editFocused silently does nothing when no focused widget
  // or ancestor has the named slot.
  commands_[cmd::kEditUndo] = {always, [this] { editFocused("undo"); }};
  commands_[cmd::kEditCut] = {always, [this] { editFocused("cut"); }};
  commands_[cmd::kEditCopy] = {always, [this] { editFocused("copy"); }};
  commands_[cmd::kEditPaste] = {always, [this] { editFocused("paste"); }};
  // The step is +1 for F6 and -1 for Shift+F6; focusNextPane wraps it around the list of stops.
  commands_[cmd::kNextPane] = {always, [this] { focusNextPane(1); }};
  commands_[cmd::kPreviousPane] = {always, [this] { focusNextPane(-1); }};

  // Enabling rules of commands whose actions come with their logger families; until an action is
  // set they stay disabled. The service dialogs follow the same rules.
  auto connectedIdle = [&link] { return link.canDownload(); };
  // GPRS setup and GPRS print are offered only to a connected logger of type 7 or 19.
  auto connectedGprs = [this] {
    return linkState_.connected && (linkState_.loggerType == 7 || linkState_.loggerType == 19);
  };
  // Only the universal-input loggers have an input setup; other loggers do not answer it.
  commands_[cmd::kVaSetup] = {[&link, this] { return link.canDownload() && hasInputScaling(linkState_); },
                              [this] { openInputSetup(); }};
  // Calibration is enabled under the same rule as Download, through connectedIdle.
  commands_[cmd::kCalibration] = {connectedIdle, [this] { runServiceDialog<CCaliDlg>(*link_, this); }};
  commands_[cmd::kGsmSetup] = {[this] { return linkState_.connected; },
                               [this] { runServiceDialog<CGsmDlg>(*link_, this); }};
  commands_[cmd::kGprsSetup] = {connectedGprs, [this] { runServiceDialog<CGprsDlg>(*link_, this); }};
  commands_[cmd::kGprsPrint] = {connectedGprs, [this] { runServiceDialog<CGprsPrintDlg>(*link_, this); }};
  // The channel setup pane is offered only to a connected logger of type 21, and never during
  // realtime sampling.
  commands_[cmd::kChannelsSetup] = {
      [this] { return linkState_.connected && !linkState_.realtimeActive && linkState_.loggerType == 21; },
      [this] { showPane(pane::kRowanChannels); }};
}

// The action is parented to the frame, which owns it. The object name "command<id>" and the data
// field both carry the id, so tests and handlers can find an action by its command.
QAction* CMainFrame::addAction(int id, const QString& text) {
  auto* action = new QAction(text, this);
  action->setObjectName(QString("command%1").arg(id));
  action->setData(id);
  action->setIcon(commandIcon(id));
  // The message area of the status bar shows what a command does while the mouse is on it.
  QString tip = text.section('\t', 0, 0);
  tip.remove('&');
  action->setStatusTip(tip);
  // The tool tip is set only when toolTipOf has text for this id; otherwise Qt derives it from the
  // action text.
  if (const char* tip = toolTipOf(id); *tip != '\0') action->setToolTip(tip);
  // Triggering goes through runCommand, so the enabling rule is checked again at the moment of
  // use, not only when the states were last updated.
  connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
  actions_.insert(id, action);
  return action;
}

// Actions are made from the menu items first, then from the tool bar ids not yet present, and last
// for accelerators that have no action yet. An accelerator therefore never creates a duplicate of
// a menu or tool bar command.
void CMainFrame::createActions() {
  for (const MenuEntry& menu : kMenus)
    for (const MenuItem& item : menu.items)
      if (item.id != 0 && item.id != cmd::kFileRecent) addAction(item.id, QString::fromLatin1(item.text));
  // Tool-bar-only commands get the tool tip as their text. For example, cmd::kDownload has the
  // text "Download", while the menu uses cmd::kDownloadMenu.
  for (int id : kToolBar)
    if (id != 0 && !actions_.contains(id)) addAction(id, QString::fromLatin1(toolTipOf(id)));
  // This must follow the loops above; action() returns nullptr for an id that has no action.
  action(cmd::kSerialTrace)->setCheckable(true);
  action(cmd::kAutoOffload)->setCheckable(true);
  // Keys are appended to any already on the action. For example, undo ends up with both Ctrl+Z and
  // Alt+Backspace. Commands with no menu item, such as cmd::kFileNew or cmd::kNextPane, get an
  // action with empty text that only the keys reach.
  for (const Accelerator& accelerator : kAccelerators) {
    QAction* target = action(accelerator.id);
    if (target == nullptr) target = addAction(accelerator.id, QString());
    QList<QKeySequence> keys = target->shortcuts();
    keys.append(accelerator.keys);
    target->setShortcuts(keys);
    // Adding the action to the frame widget lets its shortcut fire without a visible menu. The
    // check stops a command with two accelerator rows from being added twice.
    if (!target->associatedObjects().contains(this)) QWidget::addAction(target);
  }
}

// Each menu refreshes all command states just before it opens, so its items reflect the link state
// of that moment rather than of the last command.
void CMainFrame::createMenus() {
  for (const MenuEntry& entry : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(entry.title));
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
    for (const MenuItem& item : entry.items) {
      if (item.id == 0) {
        menu->addSeparator();
      } else if (item.id == cmd::kFileRecent) {
        // The Recent submenu is rebuilt every time it opens from recent_->paths(), numbered &1, &2
        // and so on. A path that openLogFile fails on is dropped from the list.
        QMenu* recent = menu->addMenu("Recent");
        recent->setObjectName("recentMenu");
        connect(recent, &QMenu::aboutToShow, this, [this, recent] {
          recent->clear();
          const QStringList paths = recent_->paths();
          for (int i = 0; i < paths.size(); ++i) {
            const QString path = paths[i];
            recent->addAction(QString("&%1 %2").arg(i + 1).arg(path), this, [this, path] {
              if (!openLogFile(path)) recent_->remove(path);
            });
          }
          // With no recent paths the submenu is shown disabled rather than empty.
          recent->setEnabled(!paths.isEmpty());
        });
      } else {
        menu->addAction(action(item.id));
      }
    }
  }
}

// The fixed object name lets QMainWindow's saved state find this tool bar again when the layout is
// restored.
void CMainFrame::createToolBar() {
  QToolBar* bar = addToolBar("Standard");
  bar->setObjectName("toolBar128");
  bar->setIconSize(QSize(32, 32));
  for (int id : kToolBar) {
    if (id == 0)
      bar->addSeparator();
    else
      bar->addAction(action(id));
  }
}

// Returns false for an unknown id, for a command without a handler, or when its rule says
// disabled. After a run, all states are refreshed, because the command may have changed the link
// or the data set.
bool CMainFrame::runCommand(int commandId) {
  auto command = commands_.constFind(commandId);
  if (command == commands_.constEnd() || !command->run || !command->enabled()) return false;
  command->run();
  updateCommandStates();
  return true;
}

// Each action is enabled only when a registered command has both a handler and a passing rule.
// After that the two check marks follow their flags, and the setup panes' buttons follow the link.
void CMainFrame::updateCommandStates() {
  for (auto it = actions_.constBegin(); it != actions_.constEnd(); ++it) {
    auto command = commands_.constFind(it.key());
    // A command nobody handles is shown disabled, like a menu item without a handler.
    const bool enabled = command != commands_.constEnd() && command->run && command->enabled();
    it.value()->setEnabled(enabled);
  }
  action(cmd::kSerialTrace)->setChecked(linkState_.traceEnabled);
  action(cmd::kAutoOffload)->setChecked(autoOffload_->enabled());
  const bool setupButtons = link_->canUseSetupPane();
  // Only pane models are visited; setupPane returns null for panes that are not setup panes, and
  // those are skipped.
  for (const auto& [id, model] : paneModels_) {
    if (SetupPane* window = setupPane(id)) window->setButtonsEnabled(setupButtons);
  }
}

// The document is emptied by zeroing the counts and clearing both path fields, not by freeing the
// data set. The chart, the status texts, the data list and the summary are then redrawn from the
// zero count.
void CMainFrame::newDocument() {
  data_->sampleCount = 0;
  data_->reloadMark = 0;
  data_->currentFilePath.clear();
  data_->currentFileName.clear();
  chart_->refresh();
  statusPanes_->resetSampleTexts();
  refreshDataList();
  refreshSummary();
  // An empty document has no name: the title shows the program's alone.
  setDocumentTitle(QString());
}

// Turning the trace off closes its pane. Turning it on opens the pane and clears it, so it shows
// only the frames exchanged from now on.
void CMainFrame::toggleTrace() {
  if (linkState_.traceEnabled) {
    linkState_.traceEnabled = false;
    panes_->closePane(pane::kSerialTrace);
    return;
  }
  linkState_.traceEnabled = true;
  panes_->openPane(pane::kSerialTrace);
  tracePane()->clear();
}

// The new state is stored in the profile as "1" or "0". If the write fails, the warning is shown,
// but the state stays switched for this run.
void CMainFrame::toggleAutoOffload() {
  autoOffload_->setEnabled(!autoOffload_->enabled());
  const std::string failed = writeProfileValue(settings_.dataFolder + kProfileFileName, kWatchSection,
                                               kAutoDownloadKey, autoOffload_->enabled() ? "1" : "0");
  if (!failed.empty()) QMessageBox::warning(this, "Ardeno", QString::fromLocal8Bit(failed));
}

// An empty path means the dialog was cancelled, and nothing is opened.
void CMainFrame::openFileDialog() {
  const QString path = QFileDialog::getOpenFileName(this, "Open", logFolderPath(), "Ardeno Files (*.ardx)");
  if (!path.isEmpty()) openLogFile(path);
}

QString CMainFrame::logFolderPath() const {
  return QString::fromLocal8Bit(logFolder(settings_.dataFolder));
}

// The dialog starts in the log folder with the current file name. ".ardx" is added when missing:
// "march" becomes "march.ardx". mayReplace sees both the chosen and the final path, and can stop
// the save.
void CMainFrame::saveFileDialog() {
  const QString chosen = QFileDialog::getSaveFileName(
      this, "Save As", QDir(logFolderPath()).filePath(QString::fromLocal8Bit(data_->currentFileName)),
      "Ardeno Files (*.ardx)");
  if (chosen.isEmpty()) return;
  QString path = chosen;
  if (!path.endsWith(".ardx", Qt::CaseInsensitive)) path += ".ardx";
  if (!mayReplace(this, chosen, path)) return;
  // The path is passed to the log writer in the local 8-bit encoding, like the other file paths
  // here.
  const LogFileResult result = writeLogFile(*data_, path.toLocal8Bit().toStdString());
  if (!result.ok()) {
    CMsgDlg::open(this, fromCore(result.message));
    return;
  }
  // The data set still belongs to the file it came from; only the title follows the copy.
  setDocumentTitle(QFileInfo(path).fileName());
  recent_->add(path);
}

// The dialog gets callbacks for the work it cannot do itself: picking a folder, storing the offset
// and activation energy settings, and reacting to a new data folder or applied options.
void CMainFrame::showOptions() {
  CGraphSetupDlg::Actions actions;
  actions.chooseFolder = [this] {
    return QFileDialog::getExistingDirectory(
        this, "Select folder", QString::fromLocal8Bit(settings_.dataFolder), QFileDialog::ShowDirsOnly);
  };
  actions.saveShowOffset = [this] {
    if (const std::string failed = saveShowOffset(settings_); !failed.empty())
      QMessageBox::warning(this, "Ardeno", QString::fromLocal8Bit(failed));
  };
  actions.saveActivationEnergy = [this] {
    if (const std::string failed = saveActivationEnergy(settings_); !failed.empty())
      QMessageBox::warning(this, "Ardeno", QString::fromLocal8Bit(failed));
  };
  actions.dataFolderChanged = [this] {
    ensureLogFolder(settings_.dataFolder);
    showPane(pane::kFileList);
    refreshFileList();
  };
  // Statistics are recomputed only when there are samples; the chart is redrawn either way.
  actions.optionsApplied = [this] {
    if (data_->sampleCount > 0) computeStatistics(*data_, settings_);
    redrawChart(ChartTitle::FileName);
  };
  CGraphSetupDlg dialog(settings_, linkState_.connected, std::move(actions), this);
  dialog.exec();
}

// The QPointer points at the stack dialog only while exec() runs. Once the dialog is destroyed,
// the pointer becomes null, so inputSetupDialog() then returns nullptr.
void CMainFrame::openInputSetup() {
  CSpruceVASetupDlg dialog(*link_, this);
  inputSetupDialog_ = &dialog;
  dialog.exec();
}

// listPorts puts the extra ports from the options first, then those the given discovery returns.
void CMainFrame::showPortDialog() {
  // The dialog offers the search list without Prolific adapters and the first built-in port.
  CDSLCom dialog(listPorts([] { return discoverDialogPorts(); }), *link_, this);
  dialog.exec();
}

// The user guide is looked for in the program folder from the options, or else in the running
// program's folder.
void CMainFrame::openHelp() {
  const QString folder =
      options_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options_.programFolder;
  const QString guide = findUserGuide(folder);
  if (guide.isEmpty()) {
    // The box is opened window-modal with open() and deletes itself when closed, so this call
    // returns at once. Its object name lets tests find it.
    auto* box =
        new QMessageBox(QMessageBox::Warning, "Ardeno",
                        QString(kUserGuideMissing).arg(expectedUserGuide(folder)), QMessageBox::Ok, this);
    box->setObjectName("helpMissingBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return;
  }
  // The guide is handed to the system's default viewer for its file type.
  QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
}

// The file at currentFilePath is read again into the same data set, replacing the zoomed or
// queried part with the whole log. On failure, the message is shown and the chart is not redrawn.
void CMainFrame::reloadWholeLog() {
  // "Original(100%)" shows the whole file again with every channel, as opening it does; the
  // right-click reload in the chart is the one that keeps the channel choice.
  const LogFileResult result = readLogFile(*data_, settings_, data_->currentFilePath);
  if (!result.ok()) {
    host_->showMessage(result.message, MessageIcon::Error);
    return;
  }
  redrawChart(ChartTitle::FileName);
}

void CMainFrame::showSummary() {
  showPane(pane::kSummary);
  refreshSummary();
}

// The list is emptied and filled with append mode switched off. The previous append mode is then
// restored, so realtime rows keep arriving after the full fill.
void CMainFrame::showDataList() {
  showPane(pane::kDataList);
  CDataListPane* list = dataListPane();
  list->deleteAllRows();
  // The command lists the whole log even while rows are being appended; appending goes on after.
  const bool appending = list->appendMode();
  list->setAppendMode(false);
  list->fillDataList();
  list->setAppendMode(appending);
}

// For bounds that are missing or a failed read, only an error is shown. For no match or a
// selection, the chart is redrawn and the command states are refreshed, because the sample count
// has changed.
void CMainFrame::runQuery(const QueryBounds& bounds) {
  const QueryResult result = runTimeQuery(*data_, settings_, bounds);
  switch (result.outcome) {
    case QueryOutcome::boundsMissing:
    case QueryOutcome::readFailed:
      host_->showMessage(result.message, MessageIcon::Error);
      return;
    case QueryOutcome::noMatch:
      // The file was read again: the whole log is shown.
      redrawChart(ChartTitle::FileName);
      updateCommandStates();
      host_->showMessage(result.message, MessageIcon::Warning);
      return;
    case QueryOutcome::selected:
      redrawChart(ChartTitle::FileName);
      updateCommandStates();
      return;
  }
}

// Walks from the focused widget up its parents, stopping at the frame, and calls the slot on the
// first object whose meta-object has a method named like "copy()". When none is found, nothing
// happens.
void CMainFrame::editFocused(const char* method) {
  for (QObject* target = QApplication::focusWidget(); target != nullptr && target != this;
       target = target->parent()) {
    const QMetaObject* meta = target->metaObject();
    const QByteArray signature = QByteArray(method) + "()";
    if (meta->indexOfMethod(signature.constData()) >= 0) {
      QMetaObject::invokeMethod(target, method);
      return;
    }
  }
}

// The stops are the visible panes in the order panes_ gives them, then the chart last. Since the
// chart is always added, there is at least one stop.
void CMainFrame::focusNextPane(int step) {
  QList<QWidget*> stops;
  for (int id : panes_->visiblePaneIds())
    if (QWidget* window = panes_->paneWindow(id)) stops.append(window);
  stops.append(chart_);
  const QWidget* focus = QApplication::focusWidget();
  qsizetype current = -1;
  for (qsizetype i = 0; i < stops.size(); ++i)
    if (focus != nullptr && (stops[i] == focus || stops[i]->isAncestorOf(focus))) current = i;
  const qsizetype count = stops.size();
  // With no current stop, forward goes to the first stop and backward to the last. Otherwise the
  // index wraps around: with 3 stops, going from 2 by +1 gives 0, and going from 0 by -1 gives
  // (−1%3+3)%3 = 2.
  const qsizetype next =
      current < 0 ? (step > 0 ? 0 : count - 1) : ((current + step) % count + count) % count;
  QWidget* target = stops[next];
  // The first widget inside the pane that takes the focus from the keyboard, else the pane itself.
  QWidget* into = target;
  // Follows the focus chain from the pane until it comes back to the pane, taking the first
  // descendant that is visible within the pane and accepts Tab focus.
  for (QWidget* w = target->nextInFocusChain(); w != target; w = w->nextInFocusChain()) {
    if (target->isAncestorOf(w) && w->isVisibleTo(target) && (w->focusPolicy() & Qt::TabFocus)) {
      into = w;
      break;
    }
  }
  // The reason tells the widget that the focus came from a key, as it does for other shortcut
  // moves.
  into->setFocus(Qt::ShortcutFocusReason);
}

}  // namespace ardeno
