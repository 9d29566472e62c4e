/*
 * Keeps the File menu's recent-file list in QSettings under one key. It stores absolute paths, so
 * one file never appears twice under different spellings, and every change is saved at once.
 */
#include "shell/app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace ardeno {

namespace {
constexpr const char* kKey = "Recent File List";
}

RecentFiles::RecentFiles() {
  paths_ = QSettings().value(kKey).toStringList();
  while (paths_.size() > kMaxEntries) paths_.removeLast();
}

void RecentFiles::add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  paths_.removeAll(absolute);
  paths_.prepend(absolute);
  while (paths_.size() > kMaxEntries) paths_.removeLast();
  save();
}

void RecentFiles::remove(const QString& path) {
  paths_.removeAll(QFileInfo(path).absoluteFilePath());
  save();
}

void RecentFiles::save() const {
  QSettings().setValue(kKey, paths_);
}

}  // namespace ardeno
