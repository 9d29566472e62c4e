#pragma once

#include <QDockWidget>
#include <QMainWindow>
#include <QMap>
#include <functional>

namespace ardeno {

// The docking panes of the main frame. Every pane exists from the start (so the saved layout knows
// it) but its window is made the first time the pane is shown. Showing a pane through showPane()
// hides the others, except the serial trace while the trace is on.
class DockPanes {
 public:
  using Factory = std::function<QWidget*()>;

  explicit DockPanes(QMainWindow* frame);

  // The window a pane hosts, made on first showing.
  void setFactory(int paneId, Factory factory);

  QDockWidget* findPane(int paneId) const { return docks_.value(paneId, nullptr); }
  QWidget* paneWindow(int paneId) const;
  QList<int> paneIds() const { return order_; }
  QList<int> visiblePaneIds() const;

  // Makes the pane's window without showing the pane.
  void ensureWindow(int paneId) { attachWindow(paneId); }
  void showPane(int paneId, bool traceEnabled);
  void openPane(int paneId);  // shows it, leaving the others as they are
  void closePane(int paneId);
  void hideAll();
  // A restored layout gave every pane its size; first showings keep it.
  void keepRestoredSizes();
  // Every pane back on the side it was created on, docked and closed.
  void dockAtCreatedPlaces();

 private:
  void attachWindow(int paneId);

  QMainWindow* frame_;
  QMap<int, QDockWidget*> docks_;
  QMap<int, Factory> factories_;
  QList<int> order_;
};

}  // namespace ardeno
