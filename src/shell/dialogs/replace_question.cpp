/*
 * Asks, with a Yes/No warning whose default is No, whether an existing file may be replaced;
 * mayReplace skips the question when the final name equals the one the save dialog already
 * confirmed.
 */
#include "shell/dialogs/replace_question.h"

#include <QFileInfo>
#include <QMessageBox>

namespace ardeno {

bool mayReplace(QWidget* parent, const QString& chosenName, const QString& finalPath) {
  // Equal names were confirmed by the save dialog; otherwise, as "log" becoming "log.ardx", the
  // longer name is checked.
  return finalPath == chosenName || askBeforeReplacing(parent, finalPath);
}

bool askBeforeReplacing(QWidget* parent, const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  QMessageBox question(QMessageBox::Warning, "Ardeno",
                       QString("%1 already exists.\nDo you want to replace it?").arg(path),
                       QMessageBox::Yes | QMessageBox::No, parent);
  question.setObjectName(kReplaceQuestionName);
  // No is the default, so Enter keeps the existing file.
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

}  // namespace ardeno
