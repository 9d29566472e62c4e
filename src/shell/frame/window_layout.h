#pragma once

#include <QMainWindow>

namespace ardeno {

class DockPanes;

// The window's size and place, the tool bar and the docking layout, kept in the application's
// settings between runs.
class WindowLayout {
 public:
  // Settings keys; a layout saved under another version number is not applied.
  static constexpr const char* kLayoutKey = "NormalLayout";
  static constexpr const char* kGeometryKey = "WindowGeometry";
  static constexpr int kLayoutVersion = 1;

  static void save(const QMainWindow& frame);

  // Applies the saved layout. A missing, damaged or foreign layout gives the default one (every
  // pane docked where it was created, the tool bar on top). Either way the window starts with the
  // file list as its only open pane. Returns whether a saved window geometry was applied.
  static bool restore(QMainWindow& frame, DockPanes& panes);
};

}  // namespace ardeno
