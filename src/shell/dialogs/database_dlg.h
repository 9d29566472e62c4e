#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <string>

#include "store/odbc_settings.h"

namespace ardeno {

// "Database": edits ODBC.INI, where Write Database sends the log's rows: the kind of data source,
// its name, the user id and the password (masked). OK writes the file, readable by its owner only.
class CDatabaseDlg : public QDialog {
  Q_OBJECT
 public:
  CDatabaseDlg(std::string programFolder, QWidget* parent = nullptr);

  QComboBox* kindBox() const { return kind_; }
  QLineEdit* dataSourceEdit() const { return dataSource_; }
  QLineEdit* userEdit() const { return user_; }
  QLineEdit* passwordEdit() const { return password_; }

  void accept() override;

 private:
  void showKind();

  std::string programFolder_;
  QComboBox* kind_;
  QLineEdit* dataSource_;
  QLineEdit* user_;
  QLineEdit* password_;
};

}  // namespace ardeno
