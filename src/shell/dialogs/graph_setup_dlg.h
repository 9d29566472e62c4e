#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "logdata/app_settings.h"

namespace ardeno {

// The "System" options dialog. The folder chosen with "catalog" and the "Show Offset" box take
// effect at once (they are saved immediately and survive Cancel); the other boxes, the management
// password and the activation energy of the mean kinetic temperature only on OK.
class CGraphSetupDlg : public QDialog {
  Q_OBJECT
 public:
  struct Actions {
    std::function<QString()> chooseFolder;    // empty result: nothing chosen
    std::function<void()> saveShowOffset;     // writes config.ini
    std::function<void()> dataFolderChanged;  // log folder created, file list refreshed
    std::function<void()> optionsApplied;     // statistics recomputed, chart redrawn
    std::function<void()> saveActivationEnergy;  // writes config.ini
  };

  CGraphSetupDlg(AppSettings& settings, bool connected, Actions actions, QWidget* parent = nullptr);

  QCheckBox* excelComma() const { return excelComma_; }
  QCheckBox* dewPoint() const { return dewPoint_; }
  QCheckBox* thCombined() const { return thCombined_; }
  QCheckBox* highLowLines() const { return highLowLines_; }
  QCheckBox* deleteAfterSync() const { return deleteAfterSync_; }
  QCheckBox* showOffset() const { return showOffset_; }
  QLineEdit* pathField() const { return path_; }
  QLineEdit* passwordField() const { return password_; }
  QPushButton* catalogButton() const { return catalog_; }
  QDoubleSpinBox* activationEnergy() const { return activationEnergy_; }

  void accept() override;

 private:
  void chooseFolder();
  void showPath(const QString& path);

  AppSettings& settings_;
  Actions actions_;
  QCheckBox* excelComma_;
  QCheckBox* dewPoint_;
  QCheckBox* thCombined_;
  QCheckBox* highLowLines_;
  QCheckBox* deleteAfterSync_;
  QCheckBox* showOffset_;
  QLineEdit* path_;
  QPushButton* catalog_;
  QLineEdit* password_;
  QDoubleSpinBox* activationEnergy_;
};

}  // namespace ardeno
