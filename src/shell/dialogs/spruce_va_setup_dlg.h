#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <array>

namespace ardeno {

class LinkController;

// "Spruce Universal Setup": reads, edits and writes the input scaling of a universal-input logger
// (type 12, model codes 51 and 53). It opens empty; Read fills it once the logger answers, Sync
// sends what it shows. Nothing is checked here: the logger judges the ranges.
class CSpruceVASetupDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 232;

  explicit CSpruceVASetupDlg(LinkController& link, QWidget* parent = nullptr);

  // The logger answered the read (177) or the write (179); other values do nothing.
  void onReply(int reply);

  struct ChannelControls {
    QComboBox* inputType;
    QComboBox* thermocoupleType;
    QLineEdit* measureLow;
    QLineEdit* measureHigh;
    QLineEdit* displayLow;
    QLineEdit* displayHigh;
    QLineEdit* unitSymbol;
  };
  const ChannelControls& channel(int index) const { return channels_[static_cast<std::size_t>(index)]; }

 private:
  void read();
  void sync();
  void fill();

  LinkController& link_;
  std::array<ChannelControls, 4> channels_{};
};

}  // namespace ardeno
