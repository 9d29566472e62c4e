/*
 * Builds the message dialog, a read-only plain text area with OK (default, accepts) and Cancel
 * (rejects), and a static open that shows it without blocking the caller. open creates the dialog
 * on the heap with delete-on-close and returns at once, so the returned pointer is valid only
 * until the dialog closes; callers can update its text and enable its buttons meanwhile.
 */
#include "shell/dialogs/msg_dlg.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ardeno {

CMsgDlg::CMsgDlg(QWidget* parent)
    : QDialog(parent),
      text_(new QPlainTextEdit(this)),
      ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Cancel", this)) {
  setObjectName("msgDlg172");
  setWindowTitle("Message");
  text_->setObjectName("msgText1001");
  text_->setReadOnly(true);
  text_->setMinimumSize(360, 110);
  ok_->setObjectName("msgOk");
  cancel_->setObjectName("msgCancel");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(buttons);
}

void CMsgDlg::setMessage(const QString& text) {
  QString plain = text;
  // Only CR LF pairs become LF; a lone CR is kept.
  plain.replace("\r\n", "\n");
  text_->setPlainText(plain);
}

QString CMsgDlg::message() const {
  return text_->toPlainText();
}

void CMsgDlg::setButtonsEnabled(bool enabled) {
  ok_->setEnabled(enabled);
  cancel_->setEnabled(enabled);
}

CMsgDlg* CMsgDlg::open(QWidget* parent, const QString& text, bool buttonsEnabled) {
  auto* dialog = new CMsgDlg(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // setModal with show blocks input to other windows while the call still returns at once, unlike
  // exec.
  dialog->setModal(true);
  dialog->setMessage(text);
  // Disabled buttons stay so until setButtonsEnabled(true) is called on the returned dialog.
  dialog->setButtonsEnabled(buttonsEnabled);
  dialog->show();
  return dialog;
}

}  // namespace ardeno
