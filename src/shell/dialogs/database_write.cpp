#include "shell/dialogs/database_write.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <atomic>
#include <memory>
#include <thread>

#include "link/database_writer.h"

namespace ardeno {

void writeDatabase(QWidget* parent, const LogDataSet& data, const AppSettings& settings, Host& host) {
  auto job = prepareDatabaseJob(data, settings);
  if (!job) {
    host.showMessage(kNoOdbc, MessageIcon::Warning);
    return;
  }
  const int total = static_cast<int>(job->rows.size());
  QProgressDialog progress("Writing rows to the database...", "Cancel", 0, total, parent);
  progress.setObjectName("databaseProgress");
  progress.setWindowTitle("Write Database");
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(0);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setValue(0);

  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  QObject::connect(&progress, &QProgressDialog::canceled, [cancelled] { *cancelled = true; });
  // The progress window outlives the worker; updates still queued when it goes are dropped with it.
  QProgressDialog* window = &progress;
  DatabaseWriteResult result;
  QEventLoop wait;
  std::thread worker([&, cancelled, window] {
    result = writeDatabaseRows(*job, [cancelled, window](std::size_t written, std::size_t all) {
      QMetaObject::invokeMethod(
          window,
          [window, written, all] {
            window->setLabelText(QString("%1 of %2 rows written").arg(written).arg(all));
            window->setValue(static_cast<int>(written));
          },
          Qt::QueuedConnection);
      return !*cancelled;
    });
    QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
  });
  wait.exec();
  worker.join();
  progress.close();
  host.showMessage(databaseWriteMessage(result), MessageIcon::Warning);
}

}  // namespace ardeno
