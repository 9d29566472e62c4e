/*
 * Builds the "System" options dialog from AppSettings and writes choices back into that same
 * object. Check boxes, the read-only log path and the password and activation-energy fields are
 * created in the constructor from the settings' current values. The catalog button and the Show
 * Offset box change settings_ and call their Actions callbacks at once, while accept copies the
 * remaining boxes and fields and then calls optionsApplied before closing. Every callback is
 * optional and is skipped when empty.
 */
#include "shell/dialogs/graph_setup_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace ardeno {

namespace {

// Creates a check box with its object name, checks it for any non-zero setting value and appends
// it to the layout.
QCheckBox* optionBox(QWidget* parent, QVBoxLayout* layout, const char* text, const char* name, int value) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setChecked(value != 0);
  layout->addWidget(box);
  return box;
}

// Settings keep text as local 8-bit bytes; the string's length is used rather than a terminator.
QString fromRaw(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

}  // namespace

CGraphSetupDlg::CGraphSetupDlg(AppSettings& settings, bool connected, Actions actions, QWidget* parent)
    : QDialog(parent), settings_(settings), actions_(std::move(actions)) {
  setObjectName("graphSetupDlg226");
  setWindowTitle("System");
  auto* layout = new QVBoxLayout(this);
  excelComma_ = optionBox(this, layout, "Show Excel Comma", "check1079", settings.showExcelComma);
  dewPoint_ = optionBox(this, layout, "Show Dew Point", "check1043", settings.showDewPoint);
  thCombined_ = optionBox(this, layout, "Show TH in combined mode", "check1044", settings.showTHCombined);
  // The doubled ampersand shows one '&' instead of marking a shortcut letter.
  highLowLines_ = optionBox(this, layout, "Show high&&low lines", "check1045", settings.showHighLowLines);
  deleteAfterSync_ =
      optionBox(this, layout, "Show Delete dialogue after SYNC", "check1046", settings.showDeleteAfterSync);
  showOffset_ = optionBox(this, layout, "Show Offset", "check1097", settings.showOffset);
  // The channel set of a connected logger was chosen with this option; it cannot change under it.
  dewPoint_->setEnabled(!connected);

  path_ = new QLineEdit(this);
  path_->setObjectName("path1020");
  path_->setReadOnly(true);
  // Appending "Logfiles" relies on dataFolder ending in a separator, as chooseFolder stores it; an
  // empty folder leaves the field blank.
  if (!settings.dataFolder.empty()) showPath(fromRaw(settings.dataFolder) + "Logfiles");
  catalog_ = new QPushButton("catalog", this);
  catalog_->setObjectName("catalog1000");
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel("path:", this));
  pathRow->addWidget(path_, 1);
  pathRow->addWidget(catalog_);
  layout->addLayout(pathRow);

  password_ = new QLineEdit(this);
  password_->setObjectName("password1019");
  // Starts empty; accept stores whatever is typed, so OK with an empty field stores an empty
  // password.
  password_->setEchoMode(QLineEdit::Password);
  auto* form = new QFormLayout;
  form->addRow("Management Password:", password_);
  // The box holds only what the summary accepts, so no value out of range reaches the settings.
  activationEnergy_ = new QDoubleSpinBox(this);
  activationEnergy_->setObjectName("activationEnergy");
  activationEnergy_->setDecimals(3);
  activationEnergy_->setRange(kMinActivationEnergy, kMaxActivationEnergy);
  activationEnergy_->setSuffix(" kJ/mol");
  // A stored value outside the range is clamped by the spin box, so OK then saves the clamped
  // value as a change.
  activationEnergy_->setValue(settings.activationEnergy);
  activationEnergy_->setToolTip(QString("Activation energy of the mean kinetic temperature, %1 to %2 kJ/mol")
                                    .arg(kMinActivationEnergy)
                                    .arg(kMaxActivationEnergy));
  form->addRow("MKT activation energy:", activationEnergy_);
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGraphSetupDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(catalog_, &QPushButton::clicked, this, &CGraphSetupDlg::chooseFolder);
  // clicked fires only on user action, not on setChecked, so building the box does not save
  // anything.
  connect(showOffset_, &QCheckBox::clicked, this, [this](bool checked) {
    settings_.showOffset = checked ? 1 : 0;
    if (actions_.saveShowOffset) actions_.saveShowOffset();
  });
}

void CGraphSetupDlg::showPath(const QString& path) {
  path_->setText(path);
  // Cursor at the start so the beginning of a long path stays visible.
  path_->setCursorPosition(0);
  // The whole folder is shown, up to half the screen; a longer one scrolls inside the field.
  const int text =
      path_->fontMetrics().horizontalAdvance(path) + 2 * path_->fontMetrics().averageCharWidth() + 8;
  const QScreen* shown = screen();
  const int limit = shown != nullptr ? shown->availableGeometry().width() / 2 : 800;
  path_->setMinimumWidth(std::min(text, limit));
}

void CGraphSetupDlg::chooseFolder() {
  // Without a chooser callback the button does nothing.
  if (!actions_.chooseFolder) return;
  QString folder = actions_.chooseFolder();
  if (folder.isEmpty()) return;
  // A trailing '/' lets the stored folder and "Logfiles" join into a path.
  if (!folder.endsWith('/')) folder += '/';
  const QByteArray raw = folder.toLocal8Bit();
  // Stored as local 8-bit bytes, the encoding fromRaw reads back.
  settings_.dataFolder.assign(raw.constData(), size_t(raw.size()));
  showPath(folder + "Logfiles");
  // Called after settings_ and the field are updated, so the callback sees the new folder.
  if (actions_.dataFolderChanged) actions_.dataFolderChanged();
}

void CGraphSetupDlg::accept() {
  settings_.showExcelComma = excelComma_->isChecked();
  // Copied even while its box is disabled; it then keeps the value loaded from the settings.
  settings_.showDewPoint = dewPoint_->isChecked();
  settings_.showTHCombined = thCombined_->isChecked();
  settings_.showHighLowLines = highLowLines_->isChecked();
  settings_.showDeleteAfterSync = deleteAfterSync_->isChecked();
  // toLatin1 turns characters outside Latin-1 into '?'.
  const QByteArray password = password_->text().toLatin1();
  settings_.managementPassword.assign(password.constData(), size_t(password.size()));
  // Saved only when the value changed, so OK without an edit does not call saveActivationEnergy.
  if (activationEnergy_->value() != settings_.activationEnergy) {
    settings_.activationEnergy = activationEnergy_->value();
    if (actions_.saveActivationEnergy) actions_.saveActivationEnergy();
  }
  // Called after every option is stored and before the dialog closes.
  if (actions_.optionsApplied) actions_.optionsApplied();
  QDialog::accept();
}

}  // namespace ardeno
