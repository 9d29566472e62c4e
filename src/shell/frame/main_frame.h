#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "display/data_list/data_list_rows.h"
#include "families/common/pane_model.h"
#include "link/link_controller.h"
#include "link/link_state.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "logdata/time_query.h"
#include "shell/dialogs/spruce_va_setup_dlg.h"
#include "shell/frame/dock_panes.h"
#include "shell/frame/status_panes.h"

namespace ardeno {

class CRowan_CSDlg;

class CCommProgressDlg;
class CDataListPane;
class CSummaryPane;
class CDatePickerDlg;
class CFileListPane;
class CSerialTracePane;
class SetupPane;
class QtTimers;
class QtEventPoster;
class QtHost;
class RecentFiles;
class CLoggerView;
class AutoOffload;

struct FrameOptions {
  // Devices offered to Connect and to the Port dialog before the discovered ones (the demo's
  // simulated logger).
  std::vector<PortEntry> extraPorts;
  // Replaces port discovery altogether (tests point it at a pseudo-terminal).
  PortLister portLister;
  // Where the program lies, for finding the user guide beside it; empty: the running program's.
  QString programFolder;
};

// The main window: menus, tool bar, status bar, docking panes and the chart; it owns the logger
// link and routes every command to its handler, enabled by the rules the link core exposes.
class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr const char* kRealtimeCloseRefusal =
      "Ardeno is reading data in realtiem mode, please stop it, and then exit the program.";
  // The document title while realtime readings are drawn.
  static constexpr const char* kRealtimeTitle = "Realtime";

  explicit CMainFrame(AppSettings& settings, FrameOptions options = {});
  ~CMainFrame() override;

  // Commands, as the menus and the tool bar run them.
  QAction* action(int commandId) const { return actions_.value(commandId, nullptr); }
  bool runCommand(int commandId);  // false when the command is disabled or unknown
  void updateCommandStates();

  // Parts, for the host and for tests.
  AppSettings& settings() { return settings_; }
  LinkState& linkState() { return linkState_; }
  LoggerConfig& config() { return config_; }
  LogDataSet& data() { return *data_; }
  LinkController& link() { return *link_; }
  QtHost& host() { return *host_; }
  DockPanes& panes() { return *panes_; }
  StatusPanes& statusPanes() { return *statusPanes_; }
  CCommProgressDlg* progressDialog() const { return progress_; }
  CSerialTracePane* tracePane();
  CFileListPane* fileListPane();
  CDataListPane* dataListPane();
  CSummaryPane* summaryPane();
  CDatePickerDlg* queryPane();
  SetupPane* setupPane(int paneId);
  CRowan_CSDlg* channelSetupPane();
  CLoggerView* chartView() const { return chart_; }
  QStringList recentFiles() const;

  // What the host asks of the window.
  void showPane(int paneId);
  void hideAllPanes() { panes_->hideAll(); }
  void reloadPane(int paneId);
  void redrawChart(ChartTitle title);
  void refreshFileList();
  void setStatusText(int statusPane, const QString& text);
  void traceFrame(std::span<const std::uint8_t> bytes, bool sent);
  // The input setup dialog, while it is open; its read and write replies go there.
  CSpruceVASetupDlg* inputSetupDialog() const { return inputSetupDialog_; }

  // Shows the window with the layout of the last run (maximised when there is none).
  void showWithSavedLayout();

  // The Query button of the query pane.
  void runQuery(const QueryBounds& bounds);

  // Opens a log file as the current document (file list, Open, recent list, command line, drop).
  bool openLogFile(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Command {
    std::function<bool()> enabled;
    std::function<void()> run;
  };

  void createActions();
  void createMenus();
  void createToolBar();
  void createPanes();
  void defineCommands();
  QAction* addAction(int id, const QString& text);
  void setDocumentTitle(const QString& name);
  // The extra ports, then those found by `discover` (or by the lister given in the options).
  std::vector<PortEntry> listPorts(const PortLister& discover) const;
  std::unique_ptr<PaneModel> makePaneModel(int paneId);
  // A request or a download is waiting for the logger.
  bool exchangeBusy() const;
  QString logFolderPath() const;

  // Command handlers of the shell itself.
  void newDocument();
  void toggleTrace();
  void toggleAutoOffload();
  void openFileDialog();
  void saveFileDialog();
  void showOptions();
  void showPortDialog();
  void openInputSetup();
  void openHelp();
  void reloadWholeLog();
  void showDataList();
  // The list follows every change of the data set once it has been filled, except while rows are
  // being appended.
  void refreshDataList();
  void followRealtimeReadings();  // the data list's append mode during realtime sampling
  // The summary follows every change of the data set, realtime readings included.
  void showSummary();
  void refreshSummary();
  AlarmLimits alarmLimitsOf(int channel) const;
  // Edit keys act on the widget with the keyboard focus, or the nearest pane around it that can.
  void editFocused(const char* method);
  // F6 / Shift+F6: the keyboard focus to the next or previous open pane, the chart included.
  void focusNextPane(int step);

  AppSettings& settings_;
  FrameOptions options_;
  LinkState linkState_;
  LoggerConfig config_;
  std::unique_ptr<LogDataSet> data_;
  std::unique_ptr<QtTimers> timers_;
  std::unique_ptr<QtEventPoster> poster_;
  std::unique_ptr<Transport> transport_;
  std::unique_ptr<QtHost> host_;
  std::unique_ptr<LinkController> link_;
  std::map<int, std::unique_ptr<PaneModel>> paneModels_;

  std::unique_ptr<DockPanes> panes_;
  std::unique_ptr<StatusPanes> statusPanes_;
  std::unique_ptr<RecentFiles> recent_;
  CCommProgressDlg* progress_ = nullptr;
  CLoggerView* chart_ = nullptr;
  QMap<int, QAction*> actions_;
  QMap<int, Command> commands_;
  QPointer<CSpruceVASetupDlg> inputSetupDialog_;
  QTimer* commandUpdate_ = nullptr;
  AutoOffload* autoOffload_ = nullptr;
};

}  // namespace ardeno
