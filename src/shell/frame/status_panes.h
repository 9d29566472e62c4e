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
  // By position from the left, as the families name the panes: 0 is the message pane. Returns
  // false when the bar has no such position.
  bool setTextAt(int position, const QString& text);
  // Puts the sample time and channel value panes back to their first texts, so that no value of a
  // log that is no longer shown stays there.
  void resetSampleTexts();
  // Position 0: the menu and tool-bar tips (the status bar's own messages).
  QLabel* messagePane() const { return message_; }
  QLabel* pane(int paneId) const { return panes_.value(paneId, nullptr); }
  QList<int> paneIds() const { return order_; }

 private:
  QLabel* message_ = nullptr;
  QMap<int, QLabel*> panes_;
  QMap<int, QString> initialTexts_;
  QList<int> order_;
};

}  // namespace ardeno
