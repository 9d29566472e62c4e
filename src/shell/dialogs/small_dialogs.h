#pragma once

#include <QDialog>
#include <QLineEdit>
#include <optional>

namespace ardeno {

// "Rename": asks for the new name of a log file.
class CRenameDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CRenameDlg(QWidget* parent = nullptr);
  QString newName() const { return name_->text(); }
  QLineEdit* nameEdit() const { return name_; }

 private:
  QLineEdit* name_;
};

// "Password": the prompt the service dialogs use; the typed characters are hidden.
class CPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CPasswordDlg(QWidget* parent = nullptr);
  QLineEdit* passwordEdit() const { return password_; }

 private:
  QLineEdit* password_;
};

// Returns the typed text, or nothing when the prompt was closed without "Validate".
std::optional<QString> askPassword(QWidget* parent);

// "About Ardeno": version, maker and the web and mail links.
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace ardeno
