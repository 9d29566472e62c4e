/*
 * A modeless tool window whose label shows the request's text and whose bar is stepped by a 500 ms
 * timer, whatever the exchange is doing.
 */
#include "shell/dialogs/comm_progress_dlg.h"

#include <QVBoxLayout>

namespace ardeno {

CCommProgressDlg::CCommProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool), text_(new QLabel(this)), bar_(new QProgressBar(this)) {
  setObjectName("commProgressDlg154");
  setWindowTitle("COMM");
  setModal(false);
  text_->setObjectName("progressText1005");
  text_->setMinimumWidth(320);
  text_->setWordWrap(true);
  bar_->setObjectName("progressBar1006");
  bar_->setRange(0, kBarRange);
  // The bar stays within 1 to 32 from here on; starting at 1, each step adds 2, so it visits the
  // odd positions up to 31 and then wraps to 1.
  bar_->setValue(1);
  bar_->setTextVisible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(bar_);
  connect(&timer_, &QTimer::timeout, this, &CCommProgressDlg::step);
  timer_.start(kStepMs);
}

void CCommProgressDlg::setText(const QString& text) {
  QString plain = text;
  // Windows line ends become plain newlines, so the label shows one break for each.
  plain.replace("\r\n", "\n");
  text_->setText(plain);
}

void CCommProgressDlg::step() {
  bar_->setValue(((bar_->value() + 1) % kBarRange) + 1);
}

}  // namespace ardeno
