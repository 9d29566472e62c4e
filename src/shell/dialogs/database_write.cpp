/*
 * Prepares a database job from the data set and settings, then runs writeDatabaseRows on a
 * std::thread while a modal QProgressDialog on the window thread shows its progress. The worker
 * never touches the dialog directly: each report is queued to it with QMetaObject::invokeMethod,
 * and a shared atomic flag set by Cancel is read back by the writer's callbacks. A local
 * QEventLoop keeps the window thread running events until the worker queues its quit; only then is
 * the thread joined and the result message shown.
 */
#include "shell/dialogs/database_write.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <atomic>
#include <memory>
#include <thread>

#include "store/database_writer.h"

namespace ardeno {

void writeDatabase(QWidget* parent, const LogDataSet& data, const AppSettings& settings, Host& host) {
  auto job = prepareDatabaseJob(data, settings);
  // Without a job nothing is written and no progress window opens.
  if (!job) {
    host.showMessage(kNoOdbc, MessageIcon::Warning);
    return;
  }
  const int total = static_cast<int>(job->rows.size());
  QProgressDialog progress("Writing rows to the database...", "Cancel", 0, total, parent);
  progress.setObjectName("databaseProgress");
  progress.setWindowTitle("Write Database");
  progress.setWindowModality(Qt::ApplicationModal);
  // A zero minimum duration shows the window at once; with auto close and auto reset off, reaching
  // the maximum neither closes nor resets it, so it stays until the worker has finished.
  progress.setMinimumDuration(0);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setValue(0);

  // A shared pointer, so the flag lives as long as both the canceled connection's lambda and the
  // worker's copy.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  QObject::connect(&progress, &QProgressDialog::canceled, [cancelled] { *cancelled = true; });
  // The progress window outlives the worker; updates still queued when it goes are dropped with it.
  QProgressDialog* window = &progress;
  DatabaseWriteResult result;
  QEventLoop wait;
  std::thread worker([&, cancelled, window] {
    const auto show = [window](QString text, std::size_t inTable) {
      QMetaObject::invokeMethod(
          window,
          [window, text, inTable] {
            window->setLabelText(text);
            window->setValue(static_cast<int>(inTable));
          },
          Qt::QueuedConnection);
    };
    // The last row count reported; the waiting callback reuses it so the bar does not jump back
    // while the database is busy.
    std::size_t inTable = 0;
    result = writeDatabaseRows(
        *job,
        [cancelled, &show, &inTable](std::size_t rows, std::size_t all) {
          inTable = rows;
          show(QString("%1 of %2 rows in the table").arg(rows).arg(all), rows);
          // Returning false asks the writer to stop once Cancel has been pressed.
          return !*cancelled;
        },
        [cancelled, &show, &inTable](int waited) {
          show(QString("%1 (%2 s)").arg(kWaitingForDatabase).arg(waited), inTable);
          return !*cancelled;
        });
    // Queued so the quit runs on the window thread inside wait.exec(), even when the worker
    // finishes before exec starts.
    QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
  });
  wait.exec();
  // Joined only after the loop ends, so result is complete when it is read below.
  worker.join();
  progress.close();
  host.showMessage(databaseWriteMessage(result), MessageIcon::Warning);
}

}  // namespace ardeno
