/*
 * Edits the input scaling of a four-channel logger: each channel's input type, thermocouple type,
 * measure and display ranges and unit symbol. Read asks the link to fetch the scaling, and onReply
 * fills the controls from the link's configuration and confirms. Sync first passes all typed
 * ranges through takeTypedRanges into that configuration. It then copies the symbols and list
 * selections and sends the write. Both buttons do nothing while the link is not connected.
 */
#include "shell/dialogs/spruce_va_setup_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "families/spruce_va/spruce_va_records.h"
#include "families/spruce_va/spruce_va_setup.h"
#include "families/spruce_va/spruce_va_texts.h"
#include "link/input_scaling.h"
#include "link/link_controller.h"
#include "logdata/text_codepage.h"

namespace ardeno {

namespace {

// Copies a fixed array of C strings into a list in the same order, so a list index equals the
// array index.
template <std::size_t N>
QStringList listOf(const std::array<const char*, N>& texts) {
  QStringList list;
  for (const char* t : texts) list << t;
  return list;
}

// These lists fill the combo boxes, and their sizes bound the stored indices that fill accepts.
const QStringList kInputTypes = listOf(spruce_va_text::kInputTypes);
const QStringList kThermocoupleTypes = listOf(spruce_va_text::kThermocoupleTypes);

// Control ids of the dialog resource, by channel: input type, thermocouple type, measure low and
// high, display low and high, unit symbol.
constexpr int kControlIds[4][7] = {{1069, 1073, 1003, 1075, 1005, 1006, 1016},
                                   {1070, 1074, 1004, 1076, 1007, 1008, 1017},
                                   {1071, 1085, 1009, 1077, 1010, 1011, 1018},
                                   {1072, 1080, 1012, 1083, 1013, 1014, 1019}};

// Channels 2 and 3 get the long labels. Channels 0 and 1 get short ones, except that channel 0
// keeps the long display-low label.
QStringList labelsOf(int channel) {
  if (channel >= 2)
    return {
        "Input Type:",          "Thermocouple Type:",    "Measure Value (Low):",     "Measure Value (High):",
        "Display Value (Low):", "Display Value (High):", "Unit Symbol(max 3 chars):"};
  return {"Input Type:",
          "Thermocouple Type:",
          "Measure(Low):",
          "Measure(High):",
          channel == 0 ? "Display Value (Low):" : "Display(Low):",
          "Display(High):",
          "Unit Symbol(max 3 chars):"};
}

// Prefixes the control id, so 1069 becomes "control1069".
QString controlName(int id) {
  return QString("control%1").arg(id);
}

}  // namespace

CSpruceVASetupDlg::CSpruceVASetupDlg(LinkController& link, QWidget* parent) : QDialog(parent), link_(link) {
  setWindowTitle("Spruce Universal Setup");
  setObjectName(QString("dialog%1").arg(kResourceId));
  auto* grid = new QGridLayout;
  const char* titles[4] = {"1st", "2nd", "3rd", "4th"};
  // The groups fill a two-by-two grid: channel c goes to row c/2, column c%2, so the 4th sits at
  // row 1, column 1.
  for (int c = 0; c < 4; ++c) {
    // The widgets are made without a parent and are reparented when the grid is placed in the
    // dialog's layout.
    auto* box = new QGroupBox(titles[c]);
    auto* form = new QFormLayout(box);
    ChannelControls& ch = channels_[static_cast<std::size_t>(c)];
    ch.inputType = new QComboBox;
    ch.inputType->addItems(kInputTypes);
    ch.thermocoupleType = new QComboBox;
    ch.thermocoupleType->addItems(kThermocoupleTypes);
    ch.measureLow = new QLineEdit;
    ch.measureHigh = new QLineEdit;
    ch.displayLow = new QLineEdit;
    ch.displayHigh = new QLineEdit;
    ch.unitSymbol = new QLineEdit;
    QWidget* controls[7] = {ch.inputType,  ch.thermocoupleType, ch.measureLow, ch.measureHigh,
                            ch.displayLow, ch.displayHigh,      ch.unitSymbol};
    const QStringList labels = labelsOf(c);
    // The controls, ids and labels share one order, so index k matches across all three.
    for (int k = 0; k < 7; ++k) {
      controls[k]->setObjectName(controlName(kControlIds[c][k]));
      form->addRow(labels[k], controls[k]);
    }
    // The dialog opens without a selection: what the logger holds is shown only after a Read.
    ch.inputType->setCurrentIndex(-1);
    ch.thermocoupleType->setCurrentIndex(-1);
    grid->addWidget(box, c / 2, c % 2);
  }
  auto* buttons = new QDialogButtonBox;
  auto* readButton = buttons->addButton("Read", QDialogButtonBox::ActionRole);
  readButton->setObjectName(controlName(1065));
  auto* syncButton = buttons->addButton("Sync", QDialogButtonBox::ActionRole);
  syncButton->setObjectName(controlName(3));
  auto* cancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancelButton->setObjectName(controlName(2));
  connect(readButton, &QPushButton::clicked, this, &CSpruceVASetupDlg::read);
  connect(syncButton, &QPushButton::clicked, this, &CSpruceVASetupDlg::sync);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

void CSpruceVASetupDlg::read() {
  // Without a connection the click is ignored, with no message.
  if (!link_.link().connected) return;
  readInputScaling(link_);
}

void CSpruceVASetupDlg::sync() {
  if (!link_.link().connected) return;
  // s refers to the link's stored configuration, so everything below writes into it in place.
  InputScaling& s = link_.config().inputScaling;
  // A range its field cannot hold is refused before anything is taken or sent.
  spruce_va::TypedRanges typed;
  for (std::size_t c = 0; c < 4; ++c) {
    const ChannelControls& ch = channels_[c];
    // The texts are passed untrimmed; parsing and range checks are left to takeTypedRanges.
    typed.measureLow[c] = ch.measureLow->text().toStdString();
    typed.measureHigh[c] = ch.measureHigh->text().toStdString();
    typed.displayLow[c] = ch.displayLow->text().toStdString();
    typed.displayHigh[c] = ch.displayHigh->text().toStdString();
  }
  // A returned text is the refusal message; no value means every range was taken.
  if (const auto refused = spruce_va::takeTypedRanges(typed, s)) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(*refused));
    return;
  }
  for (std::size_t c = 0; c < 4; ++c) {
    const ChannelControls& ch = channels_[c];
    // The symbol is kept as typed (the write takes its first three characters); one the logger's
    // code page cannot hold is sent empty.
    std::string refused;
    const std::string typed = ch.unitSymbol->text().toStdString();
    s.unitSymbol[c] = utf8ToCodePage(typed, typed.size(), refused).value_or(std::string());
    // A list without a selection gives -1, which the logger receives as 0xFF.
    s.inputType[c] = static_cast<std::uint8_t>(ch.inputType->currentIndex());
    s.thermocoupleType[c] = static_cast<std::uint8_t>(ch.thermocoupleType->currentIndex());
  }
  // Only the ranges were checked, and the symbols and selections go out as they stand.
  writeInputScaling(link_);
}

void CSpruceVASetupDlg::fill() {
  const InputScaling& s = link_.config().inputScaling;
  for (std::size_t c = 0; c < 4; ++c) {
    const ChannelControls& ch = channels_[c];
    // A stored index outside the list, such as the 0xFF an unselected list was written as, shows
    // as no selection.
    ch.inputType->setCurrentIndex(s.inputType[c] < kInputTypes.size() ? s.inputType[c] : -1);
    ch.thermocoupleType->setCurrentIndex(
        s.thermocoupleType[c] < kThermocoupleTypes.size() ? s.thermocoupleType[c] : -1);
    // Each range is shown with QString::number's default formatting.
    ch.measureLow->setText(QString::number(s.measureLow[c]));
    ch.measureHigh->setText(QString::number(s.measureHigh[c]));
    ch.displayLow->setText(QString::number(s.displayLow[c]));
    ch.displayHigh->setText(QString::number(s.displayHigh[c]));
    // The stored symbol bytes are converted from the code page for display.
    ch.unitSymbol->setText(QString::fromStdString(codePageToUtf8(s.unitSymbol[c])));
  }
}

void CSpruceVASetupDlg::onReply(int reply) {
  // Other reply values are ignored.
  if (reply == static_cast<int>(InputScalingReply::Read)) {
    // The controls are filled before the message, so the new values already show behind it.
    fill();
    QMessageBox::information(this, windowTitle(), spruce_va_text::kReadOk);
  } else if (reply == static_cast<int>(InputScalingReply::Written)) {
    QMessageBox::information(this, windowTitle(), spruce_va_text::kSyncOk);
  }
}

}  // namespace ardeno
