/*
 * Builds the calibration dialog: a read-only channel count, a point-count list, and one group per
 * channel with a STD and a Meter edit for each point. The edits are kept in the flat standard_ and
 * meter_ arrays at index(). Read and Sync each pass a password gate first: Read uses the
 * management password and Sync the service password, each with its own flag in the shared service
 * fields. Sync checks every edit of the reported channels into a copy, then sends the write.
 * showFields fills the controls from those fields when a reply arrives.
 */
#include "shell/dialogs/service/cali_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "link/link_controller.h"
#include "link/service/service_entries.h"
#include "link/service/service_texts.h"
#include "shell/dialogs/small_dialogs.h"

namespace ardeno {

CCaliDlg::CCaliDlg(LinkController& link, QWidget* parent)
    : ServiceDialogBase(link, ServiceDialog::Calibration, parent),
      channels_(new QLineEdit(this)),
      points_(new QComboBox(this)) {
  setObjectName("caliDlg227");
  setWindowTitle("Calibration");
  auto* layout = new QVBoxLayout(this);
  auto* head = new QFormLayout;
  channels_->setObjectName("channels1019");
  channels_->setReadOnly(true);
  points_->setObjectName("points1047");
  // List index i stands for a count of i + kMinCalibrationPoints points in sync and showFields, so
  // the item order must follow that offset.
  points_->addItems({"2", "3", "4", "5", "Undefined"});
  head->addRow("Channels:", channels_);
  head->addRow("Points:", points_);
  layout->addLayout(head);

  auto* groups = new QGridLayout;
  for (int channel = 0; channel < kCalibrationChannels; ++channel) {
    // The one-based channel is padded to two digits, so channel 0 is titled "Channel 01".
    auto* group = new QGroupBox(QString("Channel %1").arg(channel + 1, 2, 10, QChar('0')), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("STD", group), 0, 1);
    grid->addWidget(new QLabel("Meter", group), 0, 2);
    for (int point = 0; point < kCalibrationPoints; ++point) {
      grid->addWidget(new QLabel(QString("Point %1").arg(point + 1), group), point + 1, 0);
      auto* standard = new QLineEdit(group);
      standard->setObjectName(QString("std%1_%2").arg(channel + 1).arg(point + 1));
      auto* meter = new QLineEdit(group);
      meter->setObjectName(QString("meter%1_%2").arg(channel + 1).arg(point + 1));
      grid->addWidget(standard, point + 1, 1);
      grid->addWidget(meter, point + 1, 2);
      standard_[index(channel, point)] = standard;
      meter_[index(channel, point)] = meter;
    }
    // Two groups per row: for example, channel 2 goes to row 1, column 0.
    groups->addWidget(group, channel / 2, channel % 2);
  }
  layout->addLayout(groups);

  auto* buttons = new QHBoxLayout;
  auto* read = new QPushButton("Read", this);
  read->setObjectName("read4");
  auto* sync = new QPushButton("Sync", this);
  sync->setObjectName("sync1064");
  auto* exit = new QPushButton("Exit", this);
  buttons->addWidget(read);
  buttons->addWidget(sync);
  buttons->addWidget(exit);
  layout->addLayout(buttons);
  connect(read, &QPushButton::clicked, this, &CCaliDlg::read);
  connect(sync, &QPushButton::clicked, this, &CCaliDlg::sync);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool CCaliDlg::unlock(bool& unlocked, PasswordKind kind) {
  // The lambda gives the gate the typed password, or nothing when the prompt was closed without
  // Validate.
  const auto result = passPasswordGate(unlocked, link().settings(), kind, [this] {
    std::optional<std::string> typed;
    if (const auto text = askPassword(this)) typed = text->toStdString();
    return typed;
  });
  // Only a refused password gets a message; a result that is neither Open nor Refused returns
  // false silently.
  if (result == GateResult::Refused)
    showError(kind == PasswordKind::Management ? text::kInvalidManagementPassword
                                               : text::kInvalidServicePassword);
  return result == GateResult::Open;
}

void CCaliDlg::read() {
  // Reading is gated by the management password and its own flag, kept in the shared fields.
  if (!unlock(fields().calibrationUnlocked, PasswordKind::Management)) return;
  send(ServiceRequest::CalibrationRead);
}

void CCaliDlg::sync() {
  // Writing uses the service password and a separate flag, so unlocking reads does not unlock
  // writes.
  if (!unlock(fields().calibrationWriteUnlocked, PasswordKind::Service)) return;
  // Every edit of the channels the write carries must hold a value the logger can keep; the
  // fields change only once all of them do.
  auto calibration = fields().calibration;
  // Only the reported channels are read, capped at the number of groups. With 2 reported channels,
  // channels 3 and 4 keep their earlier values in the copy.
  const int channels = std::min<int>(fields().calibrationChannels, kCalibrationChannels);
  for (int channel = 0; channel < channels; ++channel) {
    for (int point = 0; point < kCalibrationPoints; ++point) {
      CalibrationPoint& target =
          calibration[static_cast<std::size_t>(channel)][static_cast<std::size_t>(point)];
      // The field's name in an error message, for example "Channel 01 Point 3 STD" for channel 0,
      // point 2.
      const QString place =
          QString("Channel %1 Point %2 ").arg(channel + 1, 2, 10, QChar('0')).arg(point + 1);
      // At each point STD is checked before Meter, and the first bad edit ends the sync after its
      // message.
      if (!readEdit(standard_[index(channel, point)], place + "STD", target.standard) ||
          !readEdit(meter_[index(channel, point)], place + "Meter", target.meter))
        return;
    }
  }
  fields().calibration = calibration;
  // List index 0 maps to kMinCalibrationPoints points, and each later item is one point more.
  fields().calibrationPointCount = static_cast<std::uint8_t>(points_->currentIndex() + kMinCalibrationPoints);
  send(ServiceRequest::CalibrationWrite);
}

bool CCaliDlg::readEdit(const QLineEdit* edit, const QString& fieldName, std::int16_t& tenths) {
  // The text is trimmed first, so spaces around the number are accepted.
  const TypedValue typed =
      readCalibrationValue(edit->text().trimmed().toStdString(), fieldName.toStdString());
  if (!typed.units) {
    showError(QString::fromStdString(typed.error));
    return false;
  }
  // The parsed tenths are narrowed to the 16-bit field.
  tenths = static_cast<std::int16_t>(*typed.units);
  return true;
}

void CCaliDlg::showFields() {
  channels_->setText(QString::number(fields().calibrationChannels));
  // This is the inverse of sync's mapping: a count of kMinCalibrationPoints selects the first
  // item.
  points_->setCurrentIndex(fields().calibrationPointCount - kMinCalibrationPoints);
  // Unlike sync, this fills every channel, including those beyond the reported count.
  for (int channel = 0; channel < kCalibrationChannels; ++channel) {
    for (int point = 0; point < kCalibrationPoints; ++point) {
      const CalibrationPoint& value =
          fields().calibration[static_cast<std::size_t>(channel)][static_cast<std::size_t>(point)];
      // The stored values are tenths, and formatUnits is given 10 to show them on the typed scale.
      standard_[index(channel, point)]->setText(QString::fromStdString(formatUnits(value.standard, 10)));
      meter_[index(channel, point)]->setText(QString::fromStdString(formatUnits(value.meter, 10)));
    }
  }
}

}  // namespace ardeno
