/*
 * Two small choice dialogs built from one helper: each button stores its value into the dialog's
 * choice_ and accepts. A dialog closed any other way keeps the default member value, Exit for
 * download and Cancel for delete, so callers can read choice() after exec whatever the outcome.
 */
#include "shell/dialogs/mode_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ardeno {

namespace {

// Adds a button that records its choice and closes the dialog.
template <typename Choice>
QPushButton* choiceButton(QDialog* dialog, QBoxLayout* row, const char* text, const char* name, Choice value,
                          Choice* target) {
  auto* button = new QPushButton(text, dialog);
  button->setObjectName(name);
  row->addWidget(button);
  // target points into the dialog that owns the button, so it is valid whenever the click can
  // arrive.
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, value, target] {
    *target = value;
    dialog->accept();
  });
  return button;
}

}  // namespace

CDownModeDlg::CDownModeDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("downModeDlg217");
  setWindowTitle("Download Logs");
  auto* row = new QHBoxLayout(this);
  // Auto is the default button, so Enter picks the automatic download.
  choiceButton(this, row, "Auto", "auto1036", DownloadMode::Auto, &choice_)->setDefault(true);
  choiceButton(this, row, "Manu", "manu1037", DownloadMode::Manual, &choice_);
  choiceButton(this, row, "Exit", "exit2", DownloadMode::Exit, &choice_);
}

CDeleModeDlg::CDeleModeDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("deleModeDlg216");
  setWindowTitle("Delete");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Please make sure to delete the logs from the logger.", this));
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  // Both memories' buttons delete: Enter, whatever has the focus, only cancels.
  for (QPushButton* deleting : {choiceButton(this, row, "Auto", "auto1038", DeleteMode::Auto, &choice_),
                                choiceButton(this, row, "Manu", "manu1039", DeleteMode::Manual, &choice_)})
    deleting->setAutoDefault(false);
  QPushButton* cancel = choiceButton(this, row, "Cancel", "cancel2", DeleteMode::Cancel, &choice_);
  cancel->setDefault(true);
  // Focus goes to Cancel too, so Space, which presses the focused button, also cancels.
  cancel->setFocus();
}

}  // namespace ardeno
