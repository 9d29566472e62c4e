/*
 * Builds the channel setup pane of a type-21 logger: two groups of five line edits for the current
 * channels and one group for the pulse channel, each named "control<id>" after its resource id.
 * fill copies the form that rowan::formOf derives from the controller's channel setup and custom
 * unit text into the boxes; sys reads the boxes into a rowan::ChannelSetupForm and passes it to
 * writeRowanChannelSetup, while get calls readRowanChannelSetup and does not refill the boxes
 * itself. Both buttons do nothing while the link is not connected. Unit symbols are held as
 * code-page bytes and converted to and from UTF-8 at the boxes.
 */
#include "shell/dialogs/rowan_cs_dlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "families/rowan/rowan_channel_form.h"
#include "families/rowan/rowan_family.h"
#include "link/link_controller.h"
#include "logdata/app_settings.h"
#include "logdata/text_codepage.h"

namespace ardeno {

namespace {

// Control ids of the dialog resource for channels 1 and 2: current low and high, display low and
// high, unit symbol.
constexpr int kCurrentControlIds[2][5] = {{1019, 1020, 1021, 1022, 1023}, {1024, 1025, 1026, 1027, 1028}};
// Ids of the pulse channel's controls and of the two buttons, used here only to form object names.
constexpr int kPulseUnitId = 1035;
constexpr int kWorkModeId = 1091;
constexpr int kMultiplierId = 1036;
constexpr int kGetId = 1000;
constexpr int kSysId = 1076;

// Object names follow the resource ids: id 1019 gives "control1019".
QString controlName(int id) {
  return QString("control%1").arg(id);
}

QLineEdit* box(QFormLayout* form, const char* label, int id) {
  // Created without a parent; addRow reparents it to the group the form is installed on.
  auto* edit = new QLineEdit;
  edit->setObjectName(controlName(id));
  form->addRow(label, edit);
  return edit;
}

// A typed unit symbol as the logger's code-page bytes; one the code page cannot hold is sent empty.
std::string symbolBytes(const QLineEdit* edit) {
  // The box text is taken as UTF-8; the refused out-parameter is not used afterwards.
  const std::string typed = edit->text().toStdString();
  std::string refused;
  return utf8ToCodePage(typed, typed.size(), refused).value_or(std::string());
}

QString symbolText(const std::string& bytes) {
  // Converts code-page bytes held by the program to UTF-8 for display.
  return QString::fromStdString(codePageToUtf8(bytes));
}

}  // namespace

CRowan_CSDlg::CRowan_CSDlg(LinkController& link, QWidget* parent) : QWidget(parent), link_(link) {
  setObjectName(QString("dialog%1").arg(kResourceId));
  auto* buttons = new QHBoxLayout;
  auto* getButton = new QPushButton("Get");
  getButton->setObjectName(controlName(kGetId));
  auto* sysButton = new QPushButton("Sys");
  sysButton->setObjectName(controlName(kSysId));
  buttons->addWidget(getButton);
  buttons->addWidget(sysButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);

  const char* titles[2] = {"Channels One", "Channels Two"};
  for (std::size_t c = 0; c < 2; ++c) {
    auto* group = new QGroupBox(titles[c]);
    auto* form = new QFormLayout(group);
    const int* ids = kCurrentControlIds[c];
    // The box order matches the CurrentChannel fields, current low and high, display low and high,
    // unit symbol, and the ids follow the same order.
    channels_[c] = {box(form, "Current(mA):Low", ids[0]), box(form, "Current(mA):High", ids[1]),
                    box(form, "Display value:Low", ids[2]), box(form, "Display value:High", ids[3]),
                    box(form, "Uint  Symbol:", ids[4])};
    layout->addWidget(group);
  }
  auto* pulse = new QGroupBox("Channels Three");
  auto* form = new QFormLayout(pulse);
  pulseUnit_ = box(form, "Uint  Symbol:", kPulseUnitId);
  workMode_ = new QComboBox;
  workMode_->setObjectName(controlName(kWorkModeId));
  // The combo index is the work mode number: fill selects form.workMode and sys reads currentIndex
  // back.
  for (const char* mode : rowan::kWorkModes) workMode_->addItem(mode);
  form->addRow("Work Mode:", workMode_);
  multiplier_ = box(form, "Multiplier Factor:", kMultiplierId);
  layout->addWidget(pulse);
  layout->addStretch();

  connect(getButton, &QPushButton::clicked, this, &CRowan_CSDlg::get);
  connect(sysButton, &QPushButton::clicked, this, &CRowan_CSDlg::sys);
  // Filled once at construction from what the controller already holds, connected or not.
  fill();
}

void CRowan_CSDlg::fill() {
  // The texts come from formOf ready to show; only the unit symbols need a code-page conversion
  // here.
  const rowan::ChannelSetupForm form =
      rowan::formOf(link_.config().channelSetup, link_.settings().customUnitText);
  for (std::size_t c = 0; c < 2; ++c) {
    const CurrentChannel& ch = channels_[c];
    ch.currentLow->setText(QString::fromStdString(form.currentLow[c]));
    ch.currentHigh->setText(QString::fromStdString(form.currentHigh[c]));
    ch.displayLow->setText(QString::fromStdString(form.displayLow[c]));
    ch.displayHigh->setText(QString::fromStdString(form.displayHigh[c]));
    ch.unitSymbol->setText(symbolText(form.unitSymbol[c]));
  }
  pulseUnit_->setText(symbolText(form.unitSymbol[2]));
  workMode_->setCurrentIndex(form.workMode);
  multiplier_->setText(QString::fromStdString(form.multiplier));
}

void CRowan_CSDlg::get() {
  // Without a connection the click is ignored and no message is shown.
  if (!link_.link().connected) return;
  readRowanChannelSetup(link_);
}

void CRowan_CSDlg::sys() {
  if (!link_.link().connected) return;
  // Every value sent is the box text as typed; no range or number check happens here.
  rowan::ChannelSetupForm form;
  for (std::size_t c = 0; c < 2; ++c) {
    const CurrentChannel& ch = channels_[c];
    form.currentLow[c] = ch.currentLow->text().toStdString();
    form.currentHigh[c] = ch.currentHigh->text().toStdString();
    form.displayLow[c] = ch.displayLow->text().toStdString();
    form.displayHigh[c] = ch.displayHigh->text().toStdString();
    form.unitSymbol[c] = symbolBytes(ch.unitSymbol);
  }
  form.unitSymbol[2] = symbolBytes(pulseUnit_);
  form.workMode = workMode_->currentIndex();
  form.multiplier = multiplier_->text().toStdString();
  writeRowanChannelSetup(link_, form);
}

}  // namespace ardeno
