/*
 * Loads ODBC.INI into a kind box and three text fields, enables the fields that the chosen kind
 * uses, and writes the file back on OK. The kind box carries each kind's byte as item data, which
 * both showKind and accept read.
 */
#include "shell/dialogs/database_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>

namespace ardeno {

namespace {

struct KindChoice {
  std::uint8_t kind;
  const char* text;
};

// The default database comes first, so it is the fallback when the file's kind matches no entry.
const KindChoice kKinds[] = {
    {kOdbcKindDefault, "Default database (SQLite file in the program folder)"},
    {kOdbcKindFile, "Database file in the data folder (SQLite)"},
    {kOdbcKindDataSource, "ODBC data source"},
    {kOdbcKindDataSourceMars, "ODBC data source, Mars_Connection=yes"},
    {kOdbcKindOff, "Off"},
};

QLineEdit* fieldEdit(const std::string& text, QWidget* parent) {
  // The fields are Latin-1 in both directions and limited to kOdbcFieldWidth characters; on
  // writing, characters outside Latin-1 do not survive toLatin1.
  auto* edit = new QLineEdit(QString::fromLatin1(text.c_str()), parent);
  edit->setMaxLength(static_cast<int>(kOdbcFieldWidth));
  return edit;
}

}  // namespace

CDatabaseDlg::CDatabaseDlg(std::string programFolder, QWidget* parent)
    : QDialog(parent), programFolder_(std::move(programFolder)) {
  setWindowTitle("Database");
  // When readOdbcIni gives nothing, the fields start from a default OdbcIni.
  const OdbcIni ini = readOdbcIni(programFolder_).value_or(OdbcIni{});
  kind_ = new QComboBox(this);
  kind_->setObjectName("kind");
  for (const KindChoice& choice : kKinds) kind_->addItem(choice.text, choice.kind);
  // Every kind byte other than 0, 1, 2 and 111 stands for the default database.
  const int index = kind_->findData(ini.kind);
  kind_->setCurrentIndex(index >= 0 ? index : 0);
  dataSource_ = fieldEdit(ini.dataSource, this);
  dataSource_->setObjectName("dataSource");
  user_ = fieldEdit(ini.userId, this);
  user_->setObjectName("userId");
  password_ = fieldEdit(ini.password, this);
  password_->setObjectName("password");
  password_->setEchoMode(QLineEdit::Password);

  auto* form = new QFormLayout(this);
  form->addRow("Database:", kind_);
  form->addRow("Data source name:", dataSource_);
  form->addRow("User id:", user_);
  form->addRow("Password:", password_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  // Connected before showKind runs once, so the enabled fields match the kind both when the dialog
  // opens and after each change.
  connect(kind_, &QComboBox::currentIndexChanged, this, &CDatabaseDlg::showKind);
  showKind();
}

void CDatabaseDlg::showKind() {
  const auto kind = static_cast<std::uint8_t>(kind_->currentData().toUInt());
  // The data source name is used only by the two ODBC data source kinds.
  const bool dataSource = kind == kOdbcKindDataSource || kind == kOdbcKindDataSourceMars;
  dataSource_->setEnabled(dataSource);
  // The file kinds ignore the login; the default database uses the program's own.
  user_->setEnabled(kind != kOdbcKindDefault && kind != kOdbcKindOff);
  password_->setEnabled(kind != kOdbcKindDefault && kind != kOdbcKindOff);
}

void CDatabaseDlg::accept() {
  OdbcIni ini;
  ini.kind = static_cast<std::uint8_t>(kind_->currentData().toUInt());
  ini.dataSource = dataSource_->text().toLatin1().toStdString();
  ini.userId = user_->text().toLatin1().toStdString();
  ini.password = password_->text().toLatin1().toStdString();
  // On a failed write the warning is shown and the dialog stays open with its entries; only a
  // successful write closes it.
  if (const std::string failed = writeOdbcIni(programFolder_, ini); !failed.empty()) {
    QMessageBox::warning(this, "Database", QString::fromLocal8Bit(failed));
    return;
  }
  QDialog::accept();
}

}  // namespace ardeno
