/*
 * Implements the link's Host interface with Qt windows on the main frame; every core text goes
 * through fromCore, which passes it through validUtf8 before building a QString. showMessage and
 * openMessageDialog return at once, while questions and mode choices run exec() and return the
 * answer. Pane, chart, status and trace calls go straight to the frame. messageDialog_ is a
 * QPointer, so it turns null once the dialog is destroyed, and updates then do nothing.
 */
#include "shell/host/qt_host.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "logdata/text_codepage.h"
#include "shell/dialogs/comm_progress_dlg.h"
#include "shell/dialogs/mode_dialogs.h"
#include "shell/dialogs/service/service_dialog.h"
#include "shell/frame/main_frame.h"

namespace ardeno {

QString fromCore(std::string_view text) {
  const std::string utf8 = validUtf8(text);
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

namespace {

QString plainLines(std::string_view text) {
  return fromCore(text).replace("\r\n", "\n");
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      break;
  }
  // Information, and any value the switch does not list, gives the information icon.
  return QMessageBox::Information;
}

}  // namespace

void QtHost::showMessage(std::string_view text, MessageIcon icon, std::string_view caption) {
  // An empty caption gives the title "Ardeno".
  auto* box = new QMessageBox(boxIcon(icon), caption.empty() ? QString("Ardeno") : fromCore(caption),
                              plainLines(text), QMessageBox::Ok, frame_);
  box->setObjectName("hostMessageBox");
  // show() returns at once, so the caller goes on; the box deletes itself when it is closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(true);
  box->show();
}

void QtHost::openMessageDialog(std::string_view text, bool buttonsEnabled) {
  // One message dialog at a time: a new exchange's dialog replaces the previous one.
  if (messageDialog_ != nullptr) messageDialog_->close();
  messageDialog_ = CMsgDlg::open(frame_, fromCore(text), buttonsEnabled);
}

void QtHost::updateMessageDialog(std::string_view text, bool enableButtons) {
  // With no dialog open, whether never opened or already closed and destroyed, the update is
  // dropped.
  if (messageDialog_ == nullptr) return;
  messageDialog_->setMessage(fromCore(text));
  // Buttons are only switched on here; false leaves them as they are.
  if (enableButtons) messageDialog_->setButtonsEnabled(true);
}

bool QtHost::askYesNo(std::string_view text, std::string_view caption) {
  QMessageBox box(QMessageBox::Question, fromCore(caption), plainLines(text),
                  QMessageBox::Yes | QMessageBox::No, frame_);
  box.setObjectName("hostQuestionBox");
  // Every Yes of these questions deletes logs: Enter and Escape answer No.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool QtHost::askOkCancel(std::string_view text) {
  CMsgDlg dialog(frame_);
  dialog.setMessage(fromCore(text));
  // Only an accepted dialog counts as OK; any other way of closing it counts as Cancel.
  return dialog.exec() == QDialog::Accepted;
}

DownloadMode QtHost::chooseDownloadMode() {
  CDownModeDlg dialog(frame_);
  // The exec() result is ignored; choice() alone gives the answer.
  dialog.exec();
  return dialog.choice();
}

DeleteMode QtHost::chooseDeleteMode() {
  CDeleModeDlg dialog(frame_);
  dialog.exec();
  return dialog.choice();
}

void QtHost::afterDialogsClosed(std::function<void()> next) {
  // Only a modal QDialog delays the step; with no modal widget, or one that is not a QDialog, next
  // runs at once.
  auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (open == nullptr) {
    next();
    return;
  }
  // Looked at again once the dialog is gone: another one may have opened meanwhile.
  QObject::connect(
      open, &QDialog::finished, &deferred_,
      [this, next = std::move(next)] {
        // The zero timer runs the new check after finished has been handled. Using deferred_ as
        // context drops pending steps together with the host, and the single-shot connection
        // reacts only to the first finished.
        QTimer::singleShot(0, &deferred_, [this, next] { afterDialogsClosed(next); });
      },
      Qt::SingleShotConnection);
}

void QtHost::showProgress(std::string_view text) {
  // The frame owns one progress dialog that is reused; each call only replaces its text.
  CCommProgressDlg* progress = frame_->progressDialog();
  progress->setText(fromCore(text));
  progress->show();
}

void QtHost::hideProgress() {
  frame_->progressDialog()->hide();
}

void QtHost::hideAllPanes() {
  frame_->hideAllPanes();
}

void QtHost::showPane(int paneId) {
  frame_->showPane(paneId);
}

void QtHost::reloadPane(int paneId) {
  frame_->reloadPane(paneId);
}

void QtHost::redrawChart(ChartTitle title) {
  frame_->redrawChart(title);
}

void QtHost::refreshFileList() {
  frame_->refreshFileList();
}

void QtHost::setStatusText(int statusPane, std::string_view text) {
  frame_->setStatusText(statusPane, fromCore(text));
}

void QtHost::traceFrame(std::span<const std::uint8_t> bytes, bool sent) {
  frame_->traceFrame(bytes, sent);
}

void QtHost::serviceFieldsArrived(ServiceDialog dialog) {
  ServiceDialogBase::deliver(dialog);
}

void QtHost::inputScalingReplied(int reply) {
  // A read that arrives with no dialog open (the one after connecting) has nobody to tell.
  if (CSpruceVASetupDlg* dialog = frame_->inputSetupDialog()) dialog->onReply(reply);
}

}  // namespace ardeno
