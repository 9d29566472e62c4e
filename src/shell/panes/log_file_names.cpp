/*
 * Holds the naming rules behind the file list: sorting and grouping log names by prefix, and the
 * tests for file rows, menu targets and new names.
 */
#include "shell/panes/log_file_names.h"

#include <algorithm>

namespace ardeno {

QList<LogFileGroup> groupLogFiles(QStringList names) {
  // Sorting first places all names with one prefix side by side, because a new group starts
  // whenever a name's prefix differs from the last group's. For example, "B_2.ardx", "a_1.ardx"
  // and "a_3.ardx" give the group "a" with a_1 and a_3, then the group "B" with B_2.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QList<LogFileGroup> groups;
  for (const QString& name : names) {
    if (name.size() <= 7) continue;
    const QString prefix = name.left(name.indexOf('_'));
    if (groups.isEmpty() || groups.last().prefix != prefix) groups.append(LogFileGroup{prefix, {}});
    groups.last().files.append(name);
  }
  return groups;
}

bool isLogFileText(const QString& text) {
  return text.size() > 7 && text.indexOf('_') > 0;
}

bool isContextMenuTarget(const QString& text) {
  return text.indexOf("ardx") > 0;
}

bool isValidNewLogName(const QString& name) {
  // A separator or ".." would move the file out of the log folder.
  if (name.contains('/') || name.contains('\\') || name.contains("..")) return false;
  // For example, "x_y.ardx" is accepted, while "_y.ardx" is rejected because its "_" is the first
  // character.
  return name.indexOf('_') > 0 && name.indexOf(".ardx") > 0;
}

}  // namespace ardeno
