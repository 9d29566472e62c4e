/*
 * Locates the guide's index.html. guideFolders lists the help folder beside the program, then the
 * cleaned path ARDENO_HELP_FROM_PROGRAM relative to the program folder. findUserGuide returns the
 * first page that is a readable file, and expectedUserGuide names the page in the last folder of
 * that list.
 */
#include "shell/frame/user_guide.h"

#include <QDir>
#include <QFileInfo>

namespace ardeno {

namespace {

constexpr const char* kGuidePage = "index.html";

QStringList guideFolders(const QString& programFolder) {
  const QDir program(programFolder);
  return {program.filePath("help"), QDir::cleanPath(program.filePath(ARDENO_HELP_FROM_PROGRAM))};
}

}  // namespace

QString findUserGuide(const QString& programFolder) {
  for (const QString& folder : guideFolders(programFolder)) {
    const QFileInfo page(QDir(folder).filePath(kGuidePage));
    if (page.isFile() && page.isReadable()) return page.absoluteFilePath();
  }
  return {};
}

QString expectedUserGuide(const QString& programFolder) {
  return QDir(guideFolders(programFolder).constLast()).filePath(kGuidePage);
}

}  // namespace ardeno
