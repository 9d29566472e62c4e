/*
 * Implements the shared base of the service dialogs: a registry of the open dialog of each kind,
 * access to the link's service fields, and sending requests with any refusal shown. It also
 * converts texts between the logger's code page and UTF-8. Each dialog registers itself when it is
 * built, so a newer dialog of a kind takes over that kind's replies, and deliver routes a reply to
 * whichever dialog is registered.
 */
#include "shell/dialogs/service/service_dialog.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <array>

#include "link/link_controller.h"
#include "logdata/text_codepage.h"

namespace ardeno {
namespace {

// The open dialog of each kind, the receiver of its replies.
std::array<QPointer<ServiceDialogBase>, 4> openDialogs;

// The kind's enum value is the index, so every kind must be below four.
QPointer<ServiceDialogBase>& slotOf(ServiceDialog kind) {
  return openDialogs[static_cast<std::size_t>(kind)];
}

}  // namespace

ServiceDialogBase::ServiceDialogBase(LinkController& link, ServiceDialog kind, QWidget* parent)
    : QDialog(parent), link_(link), kind_(kind) {
  slotOf(kind_) = this;
}

ServiceDialogBase::~ServiceDialogBase() {
  // The slot is cleared only if it still points here, so destroying an older dialog does not
  // unregister a newer one of the same kind.
  if (slotOf(kind_) == this) slotOf(kind_) = nullptr;
}

void ServiceDialogBase::deliver(ServiceDialog kind) {
  // QPointer becomes null when its dialog is destroyed, so a reply with no open dialog is dropped.
  if (ServiceDialogBase* dialog = slotOf(kind)) dialog->showFields();
}

ServiceFields& ServiceDialogBase::fields() {
  return link_.service();
}

void ServiceDialogBase::send(ServiceRequest request) {
  std::string refused;
  if (sendServiceRequest(link_, request, &refused)) return;
  // A refusal without text shows nothing.
  if (!refused.empty()) showError(QString::fromStdString(refused));
}

void ServiceDialogBase::showError(const QString& text) {
  QMessageBox::critical(this, "Ardeno", text);
}

QString ServiceDialogBase::fromLogger(const std::string& bytes) {
  return QString::fromStdString(codePageToUtf8(bytes));
}

std::optional<std::string> ServiceDialogBase::toLogger(const QLineEdit* edit) {
  std::string refused;
  const std::string typed = edit->text().toStdString();
  // The whole typed length is passed. On failure, refused holds the text the code page could not
  // take, which the message quotes.
  auto bytes = utf8ToCodePage(typed, typed.size(), refused);
  if (!bytes)
    showError(QString("The logger's code page (%1) cannot hold \"%2\".")
                  .arg(textCodePageName(textCodePage()), QString::fromStdString(refused)));
  return bytes;
}

}  // namespace ardeno
