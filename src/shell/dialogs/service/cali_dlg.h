#pragma once

#include <array>

#include "logdata/passwords.h"
#include "shell/dialogs/service/service_dialog.h"

class QComboBox;

namespace ardeno {

// "Calibration": the calibration points of up to four channels. Reading asks the management
// password, writing the service password, each once per run.
class CCaliDlg : public ServiceDialogBase {
  Q_OBJECT
 public:
  CCaliDlg(LinkController& link, QWidget* parent = nullptr);

  QLineEdit* channelsEdit() const { return channels_; }
  QComboBox* pointsBox() const { return points_; }
  QLineEdit* standardEdit(int channel, int point) const { return standard_[index(channel, point)]; }
  QLineEdit* meterEdit(int channel, int point) const { return meter_[index(channel, point)]; }
  void read();
  void sync();

 protected:
  void showFields() override;

 private:
  static std::size_t index(int channel, int point) {
    return static_cast<std::size_t>(channel * kCalibrationPoints + point);
  }
  // True when the password of `kind` was accepted now or earlier in this run.
  bool unlock(bool& unlocked, PasswordKind kind);
  // The edit's value in tenths; false, after telling the user, when it holds none the logger keeps.
  bool readEdit(const QLineEdit* edit, const QString& fieldName, std::int16_t& tenths);

  static constexpr std::size_t kEdits = kCalibrationChannels * kCalibrationPoints;
  QLineEdit* channels_;
  QComboBox* points_;
  std::array<QLineEdit*, kEdits> standard_{};
  std::array<QLineEdit*, kEdits> meter_{};
};

}  // namespace ardeno
