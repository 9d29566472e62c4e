#include "shell/frame/window_layout.h"

#include <QSettings>
#include <QToolBar>

#include "shell/frame/command_ids.h"
#include "shell/frame/dock_panes.h"

namespace ardeno {

void WindowLayout::save(const QMainWindow& frame) {
  QSettings store;
  store.setValue(kLayoutKey, frame.saveState(kLayoutVersion));
  store.setValue(kGeometryKey, frame.saveGeometry());
}

bool WindowLayout::restore(QMainWindow& frame, DockPanes& panes) {
  QSettings store;
  const QByteArray layout = store.value(kLayoutKey).toByteArray();
  const bool geometry = frame.restoreGeometry(store.value(kGeometryKey).toByteArray());
  if (!layout.isEmpty() && frame.restoreState(layout, kLayoutVersion)) {
    panes.keepRestoredSizes();
  } else {
    panes.dockAtCreatedPlaces();
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
      frame.addToolBar(Qt::TopToolBarArea, bar);
      bar->show();
    }
  }
  // Setup panes need a connected logger, the list and the query a log: none of them has
  // anything to show yet.
  panes.hideAll();
  panes.openPane(pane::kFileList);
  return geometry;
}

}  // namespace ardeno
