/*
 * Builds three small modal dialogs: a rename prompt, a password prompt with hidden text that
 * askPassword runs, and the About box with version, commit and contact lines. None keeps state
 * beyond its widgets. Callers read the typed text through the accessors after exec returns.
 */
#include "shell/dialogs/small_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ardeno_version.h"

namespace ardeno {

CRenameDlg::CRenameDlg(QWidget* parent) : QDialog(parent), name_(new QLineEdit(this)) {
  setObjectName("renameDlg219");
  setWindowTitle("Rename");
  name_->setObjectName("newName");
  auto* layout = new QVBoxLayout(this);
  // The label only shows the expected name form; the edit does not enforce it.
  layout->addWidget(new QLabel("Format: *_*.ardx", this));
  auto* form = new QFormLayout;
  form->addRow("New Name:", name_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent), password_(new QLineEdit(this)) {
  setObjectName("passwordDlg230");
  setWindowTitle("Password");
  password_->setObjectName("password1019");
  // Password echo mode hides the typed characters.
  password_->setEchoMode(QLineEdit::Password);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Password", this));
  layout->addWidget(password_);
  auto* validate = new QPushButton("Validate", this);
  // As the default button, Validate is triggered by Enter, so typing the password and pressing
  // Enter accepts the prompt.
  validate->setDefault(true);
  connect(validate, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(validate);
}

std::optional<QString> askPassword(QWidget* parent) {
  CPasswordDlg dialog(parent);
  // Escape, the window frame or any other close returns nothing, while an accepted empty password
  // returns an empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The text is read while the stack-held dialog still exists.
  return dialog.passwordEdit()->text();
}

namespace {

QLabel* linkLine(QWidget* parent, const QString& text, const QString& target) {
  // Wraps the text in a rich-text anchor to target; with external links on, a click opens the
  // target in the system's handler.
  auto* line = new QLabel(QString("<a href=\"%1\" style=\"color:#0080ff\">%2</a>").arg(target, text), parent);
  line->setTextFormat(Qt::RichText);
  line->setOpenExternalLinks(true);
  line->setCursor(Qt::PointingHandCursor);
  return line;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("aboutDlg100");
  setWindowTitle("About Ardeno");
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  // Shows the application window icon at 48 by 48 pixels.
  icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
  layout->addWidget(icon);
  // The version and commit come from build-time macros joined to the literal by string
  // concatenation.
  auto* version = new QLabel("Ardeno " ARDENO_VERSION, this);
  version->setObjectName("version1100");
  layout->addWidget(version);
  auto* commit = new QLabel("Commit " ARDENO_COMMIT, this);
  commit->setObjectName("commit");
  // The commit line is selectable with the mouse so it can be copied.
  commit->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(commit);
  layout->addWidget(new QLabel("Copyright (C) Vireo Instruments. All rights reserved.", this));
  layout->addWidget(new QLabel("Vireo Instruments", this));
  layout->addWidget(new QLabel("Tel: +1 555 0100", this));
  layout->addWidget(new QLabel("Fax: +1 555 0101", this));
  layout->addWidget(
      linkLine(this, "www.vireo-instruments.example", "https://www.vireo-instruments.example/"));
  layout->addWidget(
      linkLine(this, "support@vireo-instruments.example", "mailto:support@vireo-instruments.example"));
  auto* ok = new QPushButton("OK", this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // OK accepts the dialog and sits at the right edge.
  layout->addWidget(ok, 0, Qt::AlignRight);
}

}  // namespace ardeno
