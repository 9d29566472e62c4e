/*
 * Builds the GSM service dialog with three administrator phone edits and an alarm interval. Read
 * sends the read request. Sync turns each phone into code-page bytes, needs at least one non-empty
 * number, and checks the interval. Only then does it store the numbers, their count and the
 * interval in the shared fields and send the write. showFields shows a reply's numbers and
 * interval.
 */
#include "shell/dialogs/service/gsm_dlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/service/service_entries.h"
#include "link/service/service_texts.h"

namespace ardeno {

CGsmDlg::CGsmDlg(LinkController& link, QWidget* parent)
    : ServiceDialogBase(link, ServiceDialog::Gsm, parent), interval_(new QLineEdit(this)) {
  setObjectName("gsmDlg234");
  setWindowTitle("Dialog");
  auto* layout = new QVBoxLayout(this);
  auto* phoneGroup = new QGroupBox("Administrator Phone", this);
  auto* phoneForm = new QFormLayout(phoneGroup);
  const char* labels[] = {"Phone Number One:", "Phone Number Two:", "Phone Number Three:"};
  for (int i = 0; i < 3; ++i) {
    auto* edit = new QLineEdit(phoneGroup);
    // For i from 0 to 2, the edits are named phone1019 to phone1021.
    edit->setObjectName(QString("phone%1").arg(1019 + i));
    // Typed characters are capped at the logger's field width kGsmNumberWidth.
    edit->setMaxLength(static_cast<int>(kGsmNumberWidth));
    phoneForm->addRow(labels[i], edit);
    phones_[static_cast<std::size_t>(i)] = edit;
  }
  layout->addWidget(phoneGroup);

  auto* intervalGroup = new QGroupBox("Alarm Interval", this);
  auto* intervalRow = new QHBoxLayout(intervalGroup);
  interval_->setObjectName("interval1022");
  intervalRow->addWidget(new QLabel("Interval(Minimum 60seconds):", intervalGroup));
  intervalRow->addWidget(interval_);
  intervalRow->addWidget(new QLabel("seconds", intervalGroup));
  layout->addWidget(intervalGroup);

  auto* buttons = new QHBoxLayout;
  auto* read = new QPushButton("Read Configuration", this);
  read->setObjectName("read1068");
  auto* sync = new QPushButton("SYNC Configuration", this);
  sync->setObjectName("sync1069");
  auto* exit = new QPushButton("Exit", this);
  buttons->addWidget(read);
  buttons->addWidget(sync);
  buttons->addWidget(exit);
  layout->addLayout(buttons);
  connect(read, &QPushButton::clicked, this, &CGsmDlg::readConfiguration);
  connect(sync, &QPushButton::clicked, this, &CGsmDlg::syncConfiguration);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void CGsmDlg::readConfiguration() {
  send(ServiceRequest::GsmRead);
}

void CGsmDlg::syncConfiguration() {
  std::array<std::string, 3> numbers;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    auto bytes = toLogger(phones_[i]);
    // A number the code page cannot hold ends the sync after toLogger's message, and nothing is
    // stored.
    if (!bytes) return;
    numbers[i] = std::move(*bytes);
  }
  int count = 0;
  // Only filled edits are counted, yet empty ones keep their place. With numbers one and three
  // filled, count is 2 and slot two is stored empty.
  for (const std::string& number : numbers) count += number.empty() ? 0 : 1;
  if (count == 0) {
    QMessageBox::warning(this, "Ardeno", text::kNoPhoneNumber);
    return;
  }
  // The interval is checked after the numbers, so a missing number is reported first.
  const TypedValue interval =
      readGsmAlarmInterval(interval_->text().trimmed().toStdString(), "Alarm interval");
  if (!interval.units) {
    showError(QString::fromStdString(interval.error));
    return;
  }
  fields().gsmNumbers = numbers;
  fields().gsmNumberCount = static_cast<std::uint8_t>(count);
  // The checked interval is narrowed to the 16-bit field.
  fields().gsmAlarmInterval = static_cast<std::uint16_t>(*interval.units);
  send(ServiceRequest::GsmWrite);
}

void CGsmDlg::showFields() {
  // Every edit is set, including empty numbers, so no stale text remains.
  for (std::size_t i = 0; i < phones_.size(); ++i) phones_[i]->setText(fromLogger(fields().gsmNumbers[i]));
  interval_->setText(QString::number(fields().gsmAlarmInterval));
}

}  // namespace ardeno
