#include "shell/dialogs/replace_question.h"

#include <QFileInfo>
#include <QMessageBox>

namespace ardeno {

bool mayReplace(QWidget* parent, const QString& chosenName, const QString& finalPath) {
  if (finalPath == chosenName || !QFileInfo::exists(finalPath)) return true;
  QMessageBox question(QMessageBox::Warning, "Ardeno",
                       QString("%1 already exists.\nDo you want to replace it?").arg(finalPath),
                       QMessageBox::Yes | QMessageBox::No, parent);
  question.setObjectName(kReplaceQuestionName);
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

}  // namespace ardeno
