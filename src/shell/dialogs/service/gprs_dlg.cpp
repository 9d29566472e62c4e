/*
 * Provides two service dialogs for a GPRS logger: one edits the remote address, port and APN, the
 * other the two print texts. In each dialog, Read sends the read request directly. Write turns
 * every edit into the logger's code-page bytes and stores them in the shared service fields only
 * when all of them convert, then sends the write. Replies come back through showFields, which
 * turns the stored bytes back into text.
 */
#include "shell/dialogs/service/gprs_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ardeno {
namespace {

// Adds a named, labelled edit to the form, so the caller keeps only the returned pointer.
QLineEdit* addEdit(QWidget* parent, QFormLayout* form, const char* label, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  form->addRow(label, edit);
  return edit;
}

// Adds a named button to the row; the caller connects it.
QPushButton* addButton(QWidget* parent, QHBoxLayout* row, const char* text, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

}  // namespace

CGprsDlg::CGprsDlg(LinkController& link, QWidget* parent) : ServiceDialogBase(link, ServiceDialog::Gprs, parent) {
  setObjectName("gprsDlg235");
  setWindowTitle("GPRS Setup");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  ip_ = addEdit(this, form, "Remote IP:", "ip1019");
  port_ = addEdit(this, form, "Remote Port:", "port1020");
  apn_ = addEdit(this, form, "APN:", "apn1021");
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* read = addButton(this, row, "Read", "read1070");
  auto* write = addButton(this, row, "Write", "write1071");
  auto* cancel = addButton(this, row, "Cancel", "cancel");
  layout->addLayout(row);
  // Read has nothing to check locally, so the click sends at once.
  connect(read, &QPushButton::clicked, this, [this] { send(ServiceRequest::GprsRead); });
  connect(write, &QPushButton::clicked, this, &CGprsDlg::write);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CGprsDlg::write() {
  // The conversions are chained, so a failing field shows its message and skips the later ones,
  // giving at most one message.
  auto ip = toLogger(ip_);
  auto port = ip ? toLogger(port_) : std::nullopt;
  auto apn = port ? toLogger(apn_) : std::nullopt;
  // apn holds a value only if all three fields converted, so any failure leaves the fields
  // unchanged.
  if (!apn) return;
  fields().gprsRemoteIp = std::move(*ip);
  fields().gprsRemotePort = std::move(*port);
  fields().gprsApn = std::move(*apn);
  send(ServiceRequest::GprsWrite);
}

void CGprsDlg::showFields() {
  ip_->setText(fromLogger(fields().gprsRemoteIp));
  port_->setText(fromLogger(fields().gprsRemotePort));
  apn_->setText(fromLogger(fields().gprsApn));
}

CGprsPrintDlg::CGprsPrintDlg(LinkController& link, QWidget* parent)
    : ServiceDialogBase(link, ServiceDialog::GprsPrint, parent) {
  setObjectName("gprsPrintDlg247");
  setWindowTitle("GPRS print");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  first_ = addEdit(this, form, "Text 1:", "text1019");
  second_ = addEdit(this, form, "Text 2:", "text1020");
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* read = addButton(this, row, "Read", "read1000");
  auto* write = addButton(this, row, "Write", "write1076");
  layout->addLayout(row);
  connect(read, &QPushButton::clicked, this, [this] { send(ServiceRequest::GprsPrintRead); });
  connect(write, &QPushButton::clicked, this, &CGprsPrintDlg::write);
}

void CGprsPrintDlg::write() {
  auto first = toLogger(first_);
  auto second = first ? toLogger(second_) : std::nullopt;
  if (!second) return;
  // Both texts are replaced together, in the order of the edits.
  fields().gprsPrintTexts = {std::move(*first), std::move(*second)};
  send(ServiceRequest::GprsPrintWrite);
}

void CGprsPrintDlg::showFields() {
  // Index 0 feeds Text 1 and index 1 feeds Text 2, the same order write stores.
  first_->setText(fromLogger(fields().gprsPrintTexts[0]));
  second_->setText(fromLogger(fields().gprsPrintTexts[1]));
}

}  // namespace ardeno
