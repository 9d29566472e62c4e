#pragma once

#include <QStringList>

namespace ardeno {

// The most-recently-used list of the File menu: at most 8 paths, newest first, kept with the
// window layout in the program's QSettings.
class RecentFiles {
 public:
  static constexpr int kMaxEntries = 8;

  RecentFiles();
  void add(const QString& path);
  void remove(const QString& path);
  QStringList paths() const { return paths_; }

 private:
  void save() const;
  QStringList paths_;
};

}  // namespace ardeno
