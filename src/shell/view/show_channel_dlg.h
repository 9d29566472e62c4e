#pragma once

#include <QCheckBox>
#include <QDialog>
#include <array>
#include <cstdint>

#include "logdata/log_data_set.h"

namespace ardeno {

// "Show Channels": one check box per channel slot; the slots beyond the log's channel count are
// unchecked and cannot be changed.
class CShowChannelDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 237;
  static constexpr int kFirstCheckBoxId = 1086;

  CShowChannelDlg(const std::array<std::uint8_t, kMaxChannels>& shown, std::uint32_t channelCount,
                  QWidget* parent = nullptr);

  QCheckBox* checkBox(std::size_t channel) const { return boxes_[channel]; }
  std::array<std::uint8_t, kMaxChannels> checkedStates() const;

 private:
  std::array<QCheckBox*, kMaxChannels> boxes_{};
};

}  // namespace ardeno
