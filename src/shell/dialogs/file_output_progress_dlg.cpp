/*
 * Builds the button-less export progress window, with a read-only file name, a bar of kBarRange
 * steps and a percentage label, and turns each worker report into bar and label values; the
 * zero-total report ends the dialog with Accepted.
 */
#include "shell/dialogs/file_output_progress_dlg.h"

#include <QVBoxLayout>
#include <algorithm>

namespace ardeno {

CFileOutputProgressDlg::CFileOutputProgressDlg(const QString& fileName, QWidget* parent)
    : QDialog(parent),
      file_(new QLineEdit(fileName, this)),
      bar_(new QProgressBar(this)),
      percent_(new QLabel("0.0%", this)) {
  setObjectName("fileOutputProgressDlg248");
  setWindowTitle("Output File Progress Dialog");
  // Without the close button, and with reject overridden to do nothing, only showProgress can end
  // the dialog.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setModal(true);
  file_->setObjectName("fileName1019");
  file_->setReadOnly(true);
  file_->setMinimumWidth(360);
  bar_->setObjectName("progressBar1098");
  bar_->setRange(0, kBarRange);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  percent_->setObjectName("progressText1099");
  percent_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file_);
  layout->addWidget(bar_);
  layout->addWidget(percent_);
}

void CFileOutputProgressDlg::showProgress(std::uint64_t unitsDone, std::uint64_t totalUnits) {
  if (totalUnits == 0) {
    // Ends exec with Accepted, so the waiting runExportWorker goes on to join the worker.
    done(QDialog::Accepted);
    return;
  }
  // The total is the worker's estimate and may be passed before the end: the dialog stops at 100 %.
  const double percent =
      std::min(static_cast<double>(unitsDone) * 100.0 / static_cast<double>(totalUnits), 100.0);
  // Tenths of a percent: 42.37 % gives 423 of 1000 steps; the clamp keeps the value inside the
  // bar's range.
  bar_->setValue(std::clamp(static_cast<int>(percent * 10), 0, kBarRange));
  // One decimal, so 42.37 is shown as 42.4%.
  percent_->setText(QString::asprintf("%.1f%%", percent));
}

}  // namespace ardeno
