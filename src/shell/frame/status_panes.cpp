/*
 * Builds the main frame's status bar out of labels: a stretching message label at position 0 that
 * mirrors the bar's own messages, then one framed label for each entry of kPanes, in table order.
 * The constructor records each label by id in panes_, its starting text in initialTexts_ and its
 * id in order_. setText finds a pane by id, setTextAt by position (order_ shifted by one for the
 * message pane), and resetSampleTexts puts back the texts kept in initialTexts_.
 */
#include "shell/frame/status_panes.h"

#include <QStyle>

#include "shell/frame/command_ids.h"

namespace ardeno {

namespace {

struct PaneEntry {
  int id;
  const char* text;
  int width;  // 0: stretch over the remaining width
  QColor colour;
};

// A default-constructed QColor is invalid, so panes given kDefault get no palette change and keep
// the style's text colour.
const QColor kDefault;

// The order of this table is the left-to-right order of the panes, and the position order that
// setTextAt uses.
const PaneEntry kPanes[] = {
    {status::kIcon, "", 24, kDefault},
    {status::kTime, " Time", 130, kDefault},
    {137, " ---", 70, QColor(0, 0, 255)},
    {138, " ---", 70, QColor(255, 0, 0)},
    {145, " ---", 70, QColor(10, 0, 0)},
    {157, "---", 70, QColor(245, 216, 75)},
    {160, "---", 70, QColor(128, 64, 128)},
    {161, "---", 70, QColor(255, 0, 255)},
    {162, "---", 70, QColor(0, 255, 255)},
    {163, "---", 70, QColor(255, 128, 0)},
    {status::kMaker, "Vireo Instruments", 0, kDefault},
};

constexpr int kMessagePaneWidth = 60;

}  // namespace

StatusPanes::StatusPanes(QStatusBar* bar) {
  bar->setObjectName("statusBar59393");
  // The status bar paints its own messages only left of the first fixed pane, which leaves them no
  // room at all; position 0 is therefore a pane of its own that shows every message.
  message_ = new QLabel(bar);
  message_->setObjectName("statusPaneMessage");
  message_->setMinimumWidth(kMessagePaneWidth);
  // An ignored horizontal policy lets long tips be cut off instead of widening the bar; stretch 1
  // shares the spare width with the stretching pane.
  message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addPermanentWidget(message_, 1);
  QObject::connect(bar, &QStatusBar::messageChanged, message_, &QLabel::setText);
  for (const PaneEntry& entry : kPanes) {
    auto* label = new QLabel(QString::fromLatin1(entry.text), bar);
    label->setObjectName(QString("statusPane%1").arg(entry.id));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    if (entry.colour.isValid()) {
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, entry.colour);
      label->setPalette(palette);
    }
    if (entry.id == status::kIcon) {
      const int side = bar->style()->pixelMetric(QStyle::PM_SmallIconSize);
      label->setPixmap(bar->style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(side, side));
    }
    if (entry.width > 0) {
      label->setMinimumWidth(entry.width);
      bar->addPermanentWidget(label);
    } else {
      // A width of 0 marks the stretching pane: it gets a floor of 120 pixels and stretch 1.
      label->setMinimumWidth(120);
      bar->addPermanentWidget(label, 1);
    }
    panes_.insert(entry.id, label);
    // Taken after the label is built, so the icon pane's starting text is the empty string it was
    // given, not its pixmap.
    initialTexts_.insert(entry.id, label->text());
    order_.append(entry.id);
  }
}

bool StatusPanes::setText(int paneId, const QString& text) {
  QLabel* label = pane(paneId);
  if (label == nullptr) return false;
  label->setText(text);
  return true;
}

bool StatusPanes::setTextAt(int position, const QString& text) {
  if (position == 0) {
    message_->setText(text);
    return true;
  }
  // Position 0 is the message pane, so order_[k] sits at position k+1. With the 11 table entries,
  // positions 1 to 11 are valid, and 12 or a negative position returns false.
  if (position < 0 || position > order_.size()) return false;
  return setText(order_[position - 1], text);
}

void StatusPanes::resetSampleTexts() {
  for (int id : order_) {
    // The icon and maker panes keep what they show; every other pane gets its starting text back.
    if (id == status::kIcon || id == status::kMaker) continue;
    panes_.value(id)->setText(initialTexts_.value(id));
  }
}

}  // namespace ardeno
