#pragma once

#include <QComboBox>
#include <QDialog>
#include <vector>

#include "link/link_state.h"

namespace ardeno {

class LinkController;

// "USB COMM Port": picks the port the next Connect opens first. Numbered ports show as "COM<n>",
// others (a simulator's pseudo-terminal) by their device path.
class CDSLCom : public QDialog {
  Q_OBJECT
 public:
  CDSLCom(std::vector<PortEntry> ports, LinkController& link, QWidget* parent = nullptr);
  QComboBox* portBox() const { return ports_; }

 private:
  LinkController& link_;
  QComboBox* ports_;
};

}  // namespace ardeno
