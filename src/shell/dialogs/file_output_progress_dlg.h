#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <cstdint>

namespace ardeno {

// "Output File Progress Dialog": shown modally while the export worker writes a workbook or the PDF
// report. It has no buttons; the worker's last report closes it.
class CFileOutputProgressDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kBarRange = 1000;

  CFileOutputProgressDlg(const QString& fileName, QWidget* parent = nullptr);

  // The worker's report: `unitsDone` of `totalUnits`; a total of 0 closes the dialog.
  void showProgress(std::uint64_t unitsDone, std::uint64_t totalUnits);

  QLineEdit* fileField() const { return file_; }
  QProgressBar* bar() const { return bar_; }
  QLabel* percentText() const { return percent_; }

  // Escape and the window's close button do nothing while the worker runs.
  void reject() override {}

 private:
  QLineEdit* file_;
  QProgressBar* bar_;
  QLabel* percent_;
};

}  // namespace ardeno
