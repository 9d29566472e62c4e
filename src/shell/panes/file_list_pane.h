#pragma once

#include <QTreeWidget>
#include <QWidget>
#include <functional>

namespace ardeno {

// The "File List" pane: the logs of the log folder grouped under their serial numbers. A
// double-click opens a log; the context menu renames or deletes one.
class CFileListPane : public QWidget {
  Q_OBJECT
 public:
  explicit CFileListPane(QWidget* parent = nullptr);

  // The folder listed; the frame sets it from the settings before every refresh.
  void setLogFolder(const QString& folder) { logFolder_ = folder; }
  QString logFolder() const { return logFolder_; }

  void refresh();
  QTreeWidget* tree() const { return tree_; }

  // The name the context menu acts on (the selected item's text when the menu opened).
  void setTarget(const QString& name) { target_ = name; }
  QString target() const { return target_; }

  // Rename and Delete on the target; each shows its own messages. The dialog-free parts are
  // public so that the rules can be driven directly.
  void renameTarget();
  void deleteTarget();
  // Returns the message to show, or an empty text when the file was moved and the list refreshed.
  QString renameTargetTo(const QString& newName);

 signals:
  void openRequested(const QString& fileName);

 private:
  void onDoubleClick(QTreeWidgetItem* item);
  void onContextMenu(const QPoint& position);
  QString pathOf(const QString& name) const { return logFolder_ + '/' + name; }

  QTreeWidget* tree_;
  QString logFolder_;
  QString target_;
};

}  // namespace ardeno
