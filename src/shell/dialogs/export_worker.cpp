/*
 * Runs runExportJob on a std::thread and blocks in the modal progress dialog's exec until the
 * job's closing report (0 of 0) makes the dialog accept. Progress reaches the dialog only as
 * queued calls on its own thread; the worker reads a shared copy of the data set and writes its
 * result into a local that is read only after join.
 */
#include "shell/dialogs/export_worker.h"

#include <QFile>
#include <QMessageBox>
#include <memory>
#include <system_error>
#include <thread>

#include "shell/dialogs/file_output_progress_dlg.h"

namespace ardeno {

std::optional<ExportResult> runExportWorker(QWidget* parent, const std::string& path, const LogDataSet& data,
                                            const ChannelLimits& limits, const ReportOptions& report) {
  const QString shownPath = QFile::decodeName(QByteArray::fromStdString(path));
  CFileOutputProgressDlg dialog(shownPath, parent);
  // Reports are posted to the dialog's thread; the dialog outlives the worker.
  CFileOutputProgressDlg* receiver = &dialog;
  auto post = [receiver](std::uint64_t done, std::uint64_t total) {
    QMetaObject::invokeMethod(
        receiver, [receiver, done, total] { receiver->showProgress(done, total); }, Qt::QueuedConnection);
  };

  // Copied before the thread starts, so later changes to data on this thread cannot reach the
  // worker.
  auto snapshot = std::make_shared<const LogDataSet>(data);
  ExportResult result;
  std::thread worker;
  try {
    worker = std::thread([&result, path, snapshot, limits, post, &report] {
      result = runExportJob(path, *snapshot, limits, post, report);
      // A total of 0 closes the dialog and ends exec below; it is sent only after the result has
      // been stored.
      post(0, 0);
    });
  } catch (const std::system_error&) {
    QMessageBox::critical(parent, "Ardeno", kThreadStartFailed);
    return std::nullopt;
  }
  dialog.exec();
  worker.join();
  return result;
}

}  // namespace ardeno
