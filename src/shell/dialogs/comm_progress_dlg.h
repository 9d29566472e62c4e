#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace ardeno {

// The modeless "COMM" window shown while a request waits for its reply. Its bar keeps moving so
// that the user sees the program is alive; it says nothing about how far the exchange has come.
class CCommProgressDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kBarRange = 32;
  static constexpr int kStepMs = 500;

  explicit CCommProgressDlg(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_->text(); }
  QProgressBar* bar() const { return bar_; }
  // One move of the bar: position p becomes ((p + 1) mod 32) + 1.
  void step();

 private:
  QLabel* text_;
  QProgressBar* bar_;
  QTimer timer_;
};

}  // namespace ardeno
