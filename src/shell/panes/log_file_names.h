#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ardeno {

// Rules of the file list: how log names group under their serial numbers, which tree texts are
// files, and which new names a rename accepts.
struct LogFileGroup {
  QString prefix;  // the text before the first "_"
  QStringList files;
};

// Groups in ascending, case-insensitive order of the names; names of 7 characters or fewer are left out.
QList<LogFileGroup> groupLogFiles(QStringList names);

// A tree text names a file when it is longer than 7 characters with "_" after the first character.
bool isLogFileText(const QString& text);

// The context menu offers Rename and Delete on texts with "ardx" after the first character.
bool isContextMenuTarget(const QString& text);

// A new name must look like *_*.ardx and stay a plain name inside the log folder.
bool isValidNewLogName(const QString& name);

}  // namespace ardeno
