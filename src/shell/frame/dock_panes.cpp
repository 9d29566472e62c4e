/*
 * Creates one dock widget per entry of a fixed table when the frame is built and keeps them by
 * pane id, while each pane's window is made lazily by a registered factory the first time it is
 * needed. openPane() attaches the window, shows the pane and gives it its created size on its
 * first showing unless a restored layout already sized it. showPane() hides everything first, so
 * only the requested pane and, optionally, the serial trace stay open.
 */
#include "shell/frame/dock_panes.h"

#include <QLabel>

#include "shell/frame/command_ids.h"

namespace ardeno {

namespace {

struct PaneEntry {
  int id;
  const char* caption;
  int width;
  int height;
  Qt::DockWidgetArea side;
};

// The table order is the order of paneIds() and visiblePaneIds(); side and size are where and how
// large each pane is first shown, and dockAtCreatedPlaces() returns to these sides.
const PaneEntry kPanes[] = {
    {pane::kQuery, "Query", 330, 200, Qt::LeftDockWidgetArea},
    {pane::kDataList, "Data List", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kSerialTrace, "Serial Trace", 600, 250, Qt::BottomDockWidgetArea},
    {pane::kFileList, "File List", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kAlder, "Setup", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kHazel, "Setup (USB Normal)", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kBirch, "Setup (USB Normal)", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kYew, "Data Logger Setup", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kMaple, "Linden Data Logger Setup", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kLarch, "IR Data Logger Setup", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kSpruceT2, "Setup (Spruce-T2)", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kSpruceT8, "Setup (Juniper)", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kAspen, "Setup (Aspen V1.0)", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kRowan, "Setup (USB Normal)", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kRowanChannels, "Channels Setup", 300, 200, Qt::LeftDockWidgetArea},
    {pane::kSummary, "Summary", 360, 420, Qt::LeftDockWidgetArea},
};

}  // namespace

DockPanes::DockPanes(QMainWindow* frame) : frame_(frame) {
  frame_->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
  for (const PaneEntry& entry : kPanes) {
    auto* dock = new QDockWidget(QString::fromLatin1(entry.caption), frame_);
    // The saved window state finds docks by object name, so the "pane<id>" name must stay stable
    // for saved layouts to keep matching.
    dock->setObjectName(QString("pane%1").arg(entry.id));
    dock->setProperty("paneId", entry.id);
    dock->setProperty("createdSize", QSize(entry.width, entry.height));
    frame_->addDockWidget(entry.side, dock);
    docks_.insert(entry.id, dock);
    order_.append(entry.id);
    // Only the file list starts visible; every other pane is hidden until it is opened.
    if (entry.id != pane::kFileList) dock->hide();
  }
}

void DockPanes::setFactory(int paneId, Factory factory) {
  factories_.insert(paneId, std::move(factory));
}

QWidget* DockPanes::paneWindow(int paneId) const {
  QDockWidget* dock = findPane(paneId);
  return dock != nullptr ? dock->widget() : nullptr;
}

QList<int> DockPanes::visiblePaneIds() const {
  QList<int> visible;
  for (int id : order_)
    if (!docks_.value(id)->isHidden()) visible.append(id);
  return visible;
}

void DockPanes::attachWindow(int paneId) {
  QDockWidget* dock = findPane(paneId);
  if (dock == nullptr || dock->widget() != nullptr) return;
  QWidget* window = nullptr;
  // A missing factory and one that returns null both end up with the explanatory label below.
  if (Factory factory = factories_.value(paneId)) window = factory();
  if (window == nullptr) {
    // A family whose setup pane is not part of this build still gets a window that says so.
    auto* label = new QLabel("This logger family has no setup pane in this version.");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    window = label;
  }
  const QSize size = dock->property("createdSize").toSize();
  window->resize(size);
  dock->setWidget(window);
}

void DockPanes::openPane(int paneId) {
  QDockWidget* dock = findPane(paneId);
  if (dock == nullptr) return;
  const bool first = dock->widget() == nullptr;
  attachWindow(paneId);
  dock->show();
  dock->raise();
  // The created size is applied only when the window was just made and no restored layout set it.
  // A bottom pane such as the serial trace gets its height (250, vertical); a side pane such as
  // the query gets its width (330, horizontal).
  if (first && !dock->property("sizeRestored").toBool()) {
    const QSize size = dock->property("createdSize").toSize();
    const bool bottom = frame_->dockWidgetArea(dock) == Qt::BottomDockWidgetArea;
    frame_->resizeDocks({dock}, {bottom ? size.height() : size.width()},
                        bottom ? Qt::Vertical : Qt::Horizontal);
  }
}

void DockPanes::closePane(int paneId) {
  if (QDockWidget* dock = findPane(paneId)) dock->hide();
}

void DockPanes::hideAll() {
  for (QDockWidget* dock : docks_) dock->hide();
}

void DockPanes::keepRestoredSizes() {
  for (QDockWidget* dock : docks_) dock->setProperty("sizeRestored", true);
}

// Re-adding a dock moves it back to its table side. Clearing sizeRestored lets a later first
// showing apply the created size, but only panes whose window has not yet been made count as a
// first showing.
void DockPanes::dockAtCreatedPlaces() {
  for (const PaneEntry& entry : kPanes) {
    QDockWidget* dock = docks_.value(entry.id);
    dock->setFloating(false);
    frame_->addDockWidget(entry.side, dock);
    dock->setProperty("sizeRestored", false);
    dock->hide();
  }
}

// The trace is opened before the requested pane, so the requested one is raised last and ends on
// top when both share a tab group.
void DockPanes::showPane(int paneId, bool traceEnabled) {
  hideAll();
  if (traceEnabled) openPane(pane::kSerialTrace);
  openPane(paneId);
}

}  // namespace ardeno
