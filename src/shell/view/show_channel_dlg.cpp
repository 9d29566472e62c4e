/*
 * Asks which of the eight channel slots to show: one check box per slot, checked from the shown
 * flags and enabled only for slots below channelCount, with OK and Cancel closing the dialog.
 * After exec returns, checkedStates reads the boxes back as 0 or 1 per slot.
 */
#include "shell/view/show_channel_dlg.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <algorithm>

namespace ardeno {

namespace {
// Room added to the title's text width for the buttons in the window's title bar.
constexpr int kTitleBarButtonsWidth = 120;
const char* const kBoxTexts[kMaxChannels] = {"Channel 1st", "Channel 2nd", "Channel 3rd", "Channel 4th",
                                             "Channel 5th", "Channel 6th", "Channel 7th", "Channel 8th"};
}  // namespace

CShowChannelDlg::CShowChannelDlg(const std::array<std::uint8_t, kMaxChannels>& shown,
                                 std::uint32_t channelCount, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Show Channels"));
  setObjectName(QStringLiteral("CShowChannelDlg"));
  auto* layout = new QVBoxLayout(this);
  for (std::size_t j = 0; j < kMaxChannels; ++j) {
    auto* box = new QCheckBox(QString::fromLatin1(kBoxTexts[j]), this);
    // Object names run from checkBox1086 to checkBox1093.
    box->setObjectName(QStringLiteral("checkBox%1").arg(kFirstCheckBoxId + static_cast<int>(j)));
    const bool inUse = j < channelCount;
    // A slot beyond channelCount starts unchecked even when its shown flag is set.
    box->setChecked(inUse && shown[j] != 0);
    box->setEnabled(inUse);
    layout->addWidget(box);
    boxes_[j] = box;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Wide enough for the whole caption beside the title bar's buttons.
  QFont title = font();
  title.setBold(true);
  // The dialog is at least as wide as its layout needs and as the bold title plus
  // kTitleBarButtonsWidth.
  setMinimumWidth(std::max(sizeHint().width(),
                           QFontMetrics(title).horizontalAdvance(windowTitle()) + kTitleBarButtonsWidth));
}

std::array<std::uint8_t, kMaxChannels> CShowChannelDlg::checkedStates() const {
  std::array<std::uint8_t, kMaxChannels> states{};
  // Disabled slots start unchecked and cannot be ticked by the user, so they read 0.
  for (std::size_t j = 0; j < kMaxChannels; ++j) states[j] = boxes_[j]->isChecked() ? 1 : 0;
  return states;
}

}  // namespace ardeno
