#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <array>

namespace ardeno {

class LinkController;

// The channel setup of a type-21 logger, the window of the "Channels Setup" pane: current and
// display ranges and unit symbols of the two current inputs, and the work mode, unit symbol and
// multiplier of the pulse channel. Get reads them from the logger, Sys writes what the boxes show.
class CRowan_CSDlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 244;

  explicit CRowan_CSDlg(LinkController& link, QWidget* parent = nullptr);

  // Shows the channel setup and unit texts the program holds (after a reply, and when created).
  void fill();

  struct CurrentChannel {
    QLineEdit* currentLow;
    QLineEdit* currentHigh;
    QLineEdit* displayLow;
    QLineEdit* displayHigh;
    QLineEdit* unitSymbol;
  };
  const CurrentChannel& currentChannel(int index) const { return channels_[static_cast<std::size_t>(index)]; }
  QLineEdit* pulseUnitSymbol() const { return pulseUnit_; }
  QComboBox* workMode() const { return workMode_; }
  QLineEdit* multiplier() const { return multiplier_; }

 private:
  void get();
  void sys();

  LinkController& link_;
  std::array<CurrentChannel, 2> channels_{};
  QLineEdit* pulseUnit_;
  QComboBox* workMode_;
  QLineEdit* multiplier_;
};

}  // namespace ardeno
