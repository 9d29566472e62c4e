#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ardeno {

// The "Message" dialog: a read-only text with OK and Cancel. While an exchange runs it is opened
// with its buttons disabled and its text follows the progress; the buttons come on when the
// exchange has ended.
class CMsgDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CMsgDlg(QWidget* parent = nullptr);

  // Texts come with Windows line ends from the core; shown as plain lines.
  void setMessage(const QString& text);
  QString message() const;
  void setButtonsEnabled(bool enabled);
  bool buttonsEnabled() const { return ok_->isEnabled(); }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // Opens a window-blocking but caller-non-blocking message that deletes itself when closed.
  static CMsgDlg* open(QWidget* parent, const QString& text, bool buttonsEnabled = true);

 private:
  QPlainTextEdit* text_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace ardeno
