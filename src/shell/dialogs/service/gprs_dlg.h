#pragma once

#include "shell/dialogs/service/service_dialog.h"

namespace ardeno {

// "GPRS Setup": the server address, port and APN of a GPRS logger. The write takes the long or the
// short layout, as the logger's last address reply came.
class CGprsDlg : public ServiceDialogBase {
  Q_OBJECT
 public:
  CGprsDlg(LinkController& link, QWidget* parent = nullptr);
  QLineEdit* ipEdit() const { return ip_; }
  QLineEdit* portEdit() const { return port_; }
  QLineEdit* apnEdit() const { return apn_; }

 protected:
  void showFields() override;

 private:
  void write();

  QLineEdit* ip_;
  QLineEdit* port_;
  QLineEdit* apn_;
};

// The two print texts of a GPRS logger.
class CGprsPrintDlg : public ServiceDialogBase {
  Q_OBJECT
 public:
  CGprsPrintDlg(LinkController& link, QWidget* parent = nullptr);
  QLineEdit* textEdit(int index) const { return index == 0 ? first_ : second_; }

 protected:
  void showFields() override;

 private:
  void write();

  QLineEdit* first_;
  QLineEdit* second_;
};

}  // namespace ardeno
