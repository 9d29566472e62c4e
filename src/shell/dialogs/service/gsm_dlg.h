#pragma once

#include <array>

#include "shell/dialogs/service/service_dialog.h"

namespace ardeno {

// "Dialog": the three administrator phone numbers and the alarm interval of a GSM logger.
class CGsmDlg : public ServiceDialogBase {
  Q_OBJECT
 public:
  CGsmDlg(LinkController& link, QWidget* parent = nullptr);
  QLineEdit* phoneEdit(int index) const { return phones_[static_cast<std::size_t>(index)]; }
  QLineEdit* intervalEdit() const { return interval_; }

 protected:
  void showFields() override;

 private:
  void readConfiguration();
  void syncConfiguration();

  std::array<QLineEdit*, 3> phones_{};
  QLineEdit* interval_;
};

}  // namespace ardeno
