/*
 * Builds the main window: it owns the data set, timers, serial transport, host and recent files,
 * and creates the link controller that ties them to the logger families. The constructor wires
 * commands, menus, tool bar, docking panes, the central chart, the automatic offload and a 200 ms
 * timer that refreshes command states. Pane windows are made by factories, and the setup-pane
 * models they use are kept in paneModels_. Opening files, redraws and realtime readings pass
 * through redrawChart(), which updates the title, chart, status texts, data list and summary
 * together.
 */
#include "shell/frame/main_frame.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include "families/family_registry.h"
#include "families/setup_panes.h"
#include "link/port_discovery.h"
#include "link/serial_transport.h"
#include "logdata/log_file.h"
#include "logdata/log_folder.h"
#include "logdata/settings_file.h"
#include "shell/app/recent_files.h"
#include "shell/dialogs/comm_progress_dlg.h"
#include "shell/dialogs/msg_dlg.h"
#include "shell/dialogs/rowan_cs_dlg.h"
#include "shell/frame/auto_offload.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/window_layout.h"
#include "shell/host/qt_host.h"
#include "shell/host/qt_timers.h"
#include "shell/panes/data_list_pane.h"
#include "shell/panes/summary_pane.h"
#include "shell/panes/date_picker_dlg.h"
#include "shell/panes/file_list_pane.h"
#include "shell/panes/serial_trace_pane.h"
#include "shell/panes/setup_pane.h"
#include "shell/view/logger_view.h"

namespace ardeno {

CMainFrame::CMainFrame(AppSettings& settings, FrameOptions options)
    : settings_(settings),
      options_(std::move(options)),
      data_(std::make_unique<LogDataSet>()),
      timers_(std::make_unique<QtTimers>()),
      poster_(std::make_unique<QtEventPoster>()),
      transport_(std::make_unique<SerialTransport>(*poster_)),
      host_(std::make_unique<QtHost>(this)),
      recent_(std::make_unique<RecentFiles>()) {
  setObjectName("mainFrame");
  setWindowTitle("Ardeno");
  setAcceptDrops(true);
  // The controller is made once every member it refers to exists, and before registerFamilies()
  // and the panes, whose factories reach it later.
  link_ =
      std::make_unique<LinkController>(linkState_, config_, *data_, settings_, *transport_, *timers_, *host_);
  registerFamilies(*link_);
  link_->setPortLister([this] { return listPorts([] { return discoverPorts(); }); });

  statusPanes_ = std::make_unique<StatusPanes>(statusBar());
  defineCommands();
  createActions();
  createMenus();
  createToolBar();
  progress_ = new CCommProgressDlg(this);
  progress_->hide();
  createPanes();

  chart_ = new CLoggerView(*data_, settings_, this);
  chart_->setObjectName("chartView");
  chart_->setExchangeBusy([this] { return exchangeBusy(); });
  chart_->setRealtimeRunning([this] { return linkState_.realtimeActive; });
  // position is 1-based into the status panes' ids: position 1 writes ids[0], and any position
  // outside 1 to the pane count is ignored.
  connect(chart_, &CLoggerView::statusTextChanged, this, [this](int position, const QString& text) {
    const QList<int> ids = statusPanes_->paneIds();
    if (position >= 1 && position <= ids.size()) statusPanes_->setText(ids[position - 1], text);
  });
  connect(chart_, &CLoggerView::dataSetChanged, this, [this] {
    statusPanes_->resetSampleTexts();
    updateCommandStates();
  });
  connect(chart_, &CLoggerView::dataSetChanged, this, &CMainFrame::refreshDataList);
  connect(chart_, &CLoggerView::dataSetChanged, this, &CMainFrame::refreshSummary);
  setCentralWidget(chart_);

  // The offload sees the same port list as Connect and counts as busy whenever an exchange timer
  // runs.
  autoOffload_ = new AutoOffload(
      *link_, [this] { return listPorts([] { return discoverPorts(); }); }, [this] { return exchangeBusy(); },
      this);
  // The offload starts switched on only when the profile value is exactly "1"; any other value or
  // a missing key leaves it off.
  autoOffload_->setEnabled(
      readProfileValue(settings_.dataFolder + kProfileFileName, kWatchSection, kAutoDownloadKey) == "1");

  commandUpdate_ = new QTimer(this);
  connect(commandUpdate_, &QTimer::timeout, this, &CMainFrame::updateCommandStates);
  commandUpdate_->start(200);
  updateCommandStates();
}

CMainFrame::~CMainFrame() {
  commandUpdate_->stop();
  // The pane windows and the chart refer to the pane models and the data set, which are members
  // and go before the window's children would.
  qDeleteAll(findChildren<QDockWidget*>());
  delete chart_;
  // The reader must stop before the controller it reports to goes away.
  transport_->requestStop();
  transport_->close();
  link_.reset();
}

bool CMainFrame::exchangeBusy() const {
  // An exchange counts as busy while a reply or a download is awaited, i.e. while either timer
  // runs.
  return timers_->isRunning(TimerId::Reply) || timers_->isRunning(TimerId::Download);
}

// The extra ports are never trimmed; discovered ports, from the injected lister when one is set,
// are added only while the list is shorter than kMaxPorts.
std::vector<PortEntry> CMainFrame::listPorts(const PortLister& discover) const {
  // The demo's logger comes first so that the first Connect finds it without trying every port.
  std::vector<PortEntry> ports = options_.extraPorts;
  for (const PortEntry& found : options_.portLister ? options_.portLister() : discover())
    if (ports.size() < kMaxPorts) ports.push_back(found);
  return ports;
}

void CMainFrame::createPanes() {
  panes_ = std::make_unique<DockPanes>(this);
  panes_->setFactory(pane::kSerialTrace, [] { return new CSerialTracePane; });
  panes_->setFactory(pane::kFileList, [this] {
    auto* list = new CFileListPane;
    connect(list, &CFileListPane::openRequested, this, [this](const QString& name) {
      openLogFile(
          QString::fromLocal8Bit(logFilePath(settings_.dataFolder, name.toLocal8Bit().toStdString())));
    });
    return list;
  });
  panes_->setFactory(pane::kDataList, [this] {
    return new CDataListPane(*data_, settings_, [this](int channel) { return alarmLimitsOf(channel); });
  });
  panes_->setFactory(pane::kSummary, [this] {
    return new CSummaryPane(*data_, settings_, [this](int channel) { return alarmLimitsOf(channel); });
  });
  panes_->setFactory(pane::kQuery, [this] {
    auto* query = new CDatePickerDlg;
    connect(query, &CDatePickerDlg::queryRequested, this, &CMainFrame::runQuery);
    return query;
  });
  panes_->setFactory(pane::kRowanChannels, [this] { return new CRowan_CSDlg(*link_); });
  // Every other pane gets a setup-pane factory; when makePaneModel() returns null, the dock shows
  // its explanatory label instead.
  const QList<int> ownWindows{pane::kSerialTrace, pane::kFileList, pane::kDataList, pane::kQuery,
                              pane::kRowanChannels, pane::kSummary};
  for (int id : panes_->paneIds()) {
    if (ownWindows.contains(id)) continue;
    panes_->setFactory(id, [this, id]() -> QWidget* {
      auto model = makePaneModel(id);
      if (model == nullptr) return nullptr;
      auto* window = new SetupPane(model.get());
      // The model is kept here and the window gets only its raw pointer, so the model must outlive
      // the window; the destructor deletes the docks first for that reason.
      paneModels_[id] = std::move(model);
      return window;
    });
  }
  // The file list is the one pane open at start; its window exists from the start.
  panes_->openPane(pane::kFileList);
  // Closing the trace pane with its X switches the trace off, like the menu does.
  panes_->findPane(pane::kSerialTrace)->installEventFilter(this);
}

std::unique_ptr<PaneModel> CMainFrame::makePaneModel(int paneId) {
  return makeSetupPane(paneId, *link_);
}

CSerialTracePane* CMainFrame::tracePane() {
  return qobject_cast<CSerialTracePane*>(panes_->paneWindow(pane::kSerialTrace));
}

CFileListPane* CMainFrame::fileListPane() {
  return qobject_cast<CFileListPane*>(panes_->paneWindow(pane::kFileList));
}

CDataListPane* CMainFrame::dataListPane() {
  return qobject_cast<CDataListPane*>(panes_->paneWindow(pane::kDataList));
}

CSummaryPane* CMainFrame::summaryPane() {
  return qobject_cast<CSummaryPane*>(panes_->paneWindow(pane::kSummary));
}

CDatePickerDlg* CMainFrame::queryPane() {
  return qobject_cast<CDatePickerDlg*>(panes_->paneWindow(pane::kQuery));
}

SetupPane* CMainFrame::setupPane(int paneId) {
  return qobject_cast<SetupPane*>(panes_->paneWindow(paneId));
}

CRowan_CSDlg* CMainFrame::channelSetupPane() {
  return qobject_cast<CRowan_CSDlg*>(panes_->paneWindow(pane::kRowanChannels));
}

QStringList CMainFrame::recentFiles() const {
  return recent_->paths();
}

void CMainFrame::showPane(int paneId) {
  panes_->showPane(paneId, linkState_.traceEnabled);
}

// Models are reloaded only for panes whose window was made, since paneModels_ fills only then; an
// unknown pane id is ignored.
void CMainFrame::reloadPane(int paneId) {
  // The channel setup pane shows what a channel-setup reply brought, once its window exists.
  if (paneId == pane::kRowanChannels) {
    if (CRowan_CSDlg* window = channelSetupPane()) window->fill();
    return;
  }
  auto model = paneModels_.find(paneId);
  if (model == paneModels_.end()) return;
  model->second->load(true);
  if (SetupPane* window = setupPane(paneId)) window->reload();
}

void CMainFrame::refreshFileList() {
  // Opening the pane first makes sure its window exists, so fileListPane() cannot be null on the
  // next line.
  panes_->openPane(pane::kFileList);
  CFileListPane* list = fileListPane();
  list->setLogFolder(QString::fromLocal8Bit(logFolder(settings_.dataFolder)));
  list->refresh();
}

void CMainFrame::setStatusText(int statusPane, const QString& text) {
  if (!statusPanes_->setTextAt(statusPane, text)) statusBar()->showMessage(text);
}

void CMainFrame::traceFrame(std::span<const std::uint8_t> bytes, bool sent) {
  if (!linkState_.traceEnabled) return;
  // A trace pane the user closed keeps collecting rows; Serial Trace or Property shows it again.
  panes_->ensureWindow(pane::kSerialTrace);
  tracePane()->trace(bytes, !sent);
}

void CMainFrame::redrawChart(ChartTitle title) {
  setDocumentTitle(title == ChartTitle::Realtime ? QString(kRealtimeTitle)
                                                 : QString::fromLocal8Bit(data_->currentFileName));
  chart_->refresh();
  statusPanes_->resetSampleTexts();
  // Only a file load refills the data list here; realtime rows come through
  // followRealtimeReadings() instead.
  if (title == ChartTitle::FileName) refreshDataList();
  refreshSummary();
  if (title == ChartTitle::Realtime) followRealtimeReadings();
}

void CMainFrame::refreshDataList() {
  CDataListPane* list = dataListPane();
  if (list == nullptr) return;
  // Rows are appended only while realtime sampling runs (Stop and a lost cable end it too).
  list->setAppendMode(linkState_.realtimeActive);
  // The list is refilled only when it was already filled once and no rows are being appended.
  if (list->model()->filled() && !list->appendMode()) list->fillDataList();
}

void CMainFrame::refreshSummary() {
  if (CSummaryPane* summary = summaryPane()) summary->refresh();
}

void CMainFrame::followRealtimeReadings() {
  CDataListPane* list = dataListPane();
  if (list == nullptr) return;
  list->setAppendMode(linkState_.realtimeActive);
  // Start, and the first reading of a new day, begin a new log: its list starts empty.
  if (data_->sampleCount <= 1) list->deleteAllRows();
  if (data_->sampleCount > 0 && list->appendMode()) list->fillDataList();
}

AlarmLimits CMainFrame::alarmLimitsOf(int channel) const {
  // A channel outside the limit arrays gives default limits.
  if (channel < 0 || channel >= static_cast<int>(config_.highLimit.size())) return {};
  const auto c = static_cast<std::size_t>(channel);
  // Limits that were never read are both zero; they would paint every reading red.
  const bool known = config_.highLimit[c] != 0 || config_.lowLimit[c] != 0;
  return AlarmLimits{known, config_.highLimit[c], config_.lowLimit[c]};
}

void CMainFrame::showWithSavedLayout() {
  // A restored layout keeps its saved geometry; without one the window opens maximized.
  if (WindowLayout::restore(*this, *panes_))
    show();
  else
    showMaximized();
}

void CMainFrame::setDocumentTitle(const QString& name) {
  setWindowTitle(name.isEmpty() ? QString("Ardeno") : QString("%1 - Ardeno").arg(name));
}

bool CMainFrame::openLogFile(const QString& path) {
  // The reader names the data set after the file only when the whole file was good.
  const LogFileResult result = readLogFile(*data_, settings_, path.toLocal8Bit().toStdString());
  if (!result.ok()) {
    CMsgDlg::open(this, fromCore(result.message));
    return false;
  }
  // Only a file that was read successfully enters the recent-files list and the chart.
  recent_->add(path);
  redrawChart(ChartTitle::FileName);
  updateCommandStates();
  return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Closing is refused while realtime sampling runs, and the layout is saved only when the window
  // really closes.
  if (linkState_.workState == kWorkStateRealtime) {
    CMsgDlg::open(this, kRealtimeCloseRefusal);
    event->ignore();
    return;
  }
  WindowLayout::save(*this);
  event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Only the trace pane's own Close counts, and only while the trace is on; the event still goes
  // on to the base filter so the pane closes normally.
  if (event->type() == QEvent::Close && watched == panes_->findPane(pane::kSerialTrace) &&
      linkState_.traceEnabled) {
    linkState_.traceEnabled = false;
    updateCommandStates();
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL drag is accepted here; the drop itself opens only local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // Only the first dropped file is opened; one log is one document.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      openLogFile(url.toLocalFile());
      break;
    }
  }
}

}  // namespace ardeno
