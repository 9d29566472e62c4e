#pragma once

#include <QDialog>

#include "link/ports.h"

namespace ardeno {

// "Download Logs": which log memory of a type-1 logger to read.
class CDownModeDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CDownModeDlg(QWidget* parent = nullptr);
  DownloadMode choice() const { return choice_; }

 private:
  DownloadMode choice_ = DownloadMode::Exit;
};

// "Delete": which log memory to clear.
class CDeleModeDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CDeleModeDlg(QWidget* parent = nullptr);
  DeleteMode choice() const { return choice_; }

 private:
  DeleteMode choice_ = DeleteMode::Cancel;
};

}  // namespace ardeno
