#pragma once

#include <QLabel>
#include <QMap>
#include <QStatusBar>

namespace ardeno {

// The status bar of the main frame: the message area on the left, then fixed panes addressed by id,
// each with its own text colour; the families write their texts into them by id.
class StatusPanes {
 public:
  explicit StatusPanes(QStatusBar* bar);

  // Returns false when no pane has that id.
  bool setText(int paneId, const QString& text);
  QLabel* pane(int paneId) const { return panes_.value(paneId, nullptr); }
  QList<int> paneIds() const { return order_; }

 private:
  QMap<int, QLabel*> panes_;
  QList<int> order_;
};

}  // namespace ardeno
