/*
 * A query bar with two CDatePickerCombo date boxes, two time editors and a Query button that emits
 * queryRequested with bounds(). Each combo holds one item whose text is either a yyyyMMdd date or
 * kNoDateText, and it opens a calendar popup in place of a list. picked_ tells the popup's Hide
 * handling whether a date was chosen. bounds() converts the box texts with dateBoxValue and the
 * times with timeValue.
 */
#include "shell/panes/date_picker_dlg.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace ardeno {

CDatePickerCombo::CDatePickerCombo(QWidget* parent)
    : QComboBox(parent), popup_(new QWidget(this, Qt::Popup)), calendar_(new QCalendarWidget(popup_)) {
  // The only item; pickDate and clearDate rewrite its text rather than adding items.
  addItem(QString::fromLatin1(kNoDateText));
  setMinimumContentsLength(18);
  calendar_->setObjectName("calendar");
  calendar_->setGridVisible(true);
  auto* layout = new QVBoxLayout(popup_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(calendar_);
  // The filter lets the combo catch Escape in the popup and see the popup hide.
  popup_->installEventFilter(this);
  connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) {
    // pickDate runs before hidePopup, so picked_ is already true when the Hide event arrives and
    // the date stays. The keyboard handler below works the same way.
    pickDate(date);
    hidePopup();
  });
  connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) {
    pickDate(date);
    hidePopup();
  });
}

void CDatePickerCombo::showPopup() {
  // Reset on every opening, so a pick from an earlier opening does not count.
  picked_ = false;
  // kNoDateText does not parse as a date, so the calendar then opens on today.
  const QDate shown = QDate::fromString(currentText(), "yyyyMMdd");
  calendar_->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
  popup_->adjustSize();
  QPoint below = mapToGlobal(QPoint(0, height()));
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    // If the popup would pass the bottom of the screen's usable area, it opens above the box
    // instead.
    if (below.y() + popup_->height() > area.bottom())
      below.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
    // Keeps the popup on screen horizontally. The max keeps the upper bound from falling below
    // area.left(), which std::clamp requires, so a popup wider than the screen lines up with its
    // left edge.
    below.setX(std::clamp(below.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
  }
  popup_->move(below);
  popup_->show();
  calendar_->setFocus();
}

void CDatePickerCombo::hidePopup() {
  popup_->hide();
  // Also lets QComboBox finish its own popup handling.
  QComboBox::hidePopup();
}

bool CDatePickerCombo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == popup_) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      popup_->hide();
      // Consuming Escape keeps it from the calendar; the hide that follows clears the date through
      // the Hide branch.
      return true;
    }
    // Closed without a pick (Escape, a click elsewhere): the box says that no date is chosen.
    if (event->type() == QEvent::Hide && !picked_) clearDate();
  }
  // Events of other objects, and other popup events, go on to QComboBox.
  return QComboBox::eventFilter(watched, event);
}

void CDatePickerCombo::pickDate(const QDate& date) {
  picked_ = true;
  // Written in the same yyyyMMdd format that showPopup parses back.
  setItemText(0, date.toString("yyyyMMdd"));
}

void CDatePickerCombo::clearDate() {
  setItemText(0, QString::fromLatin1(kNoDateText));
}

CDatePickerDlg::CDatePickerDlg(QWidget* parent)
    : QWidget(parent),
      fromDate_(new CDatePickerCombo(this)),
      toDate_(new CDatePickerCombo(this)),
      fromTime_(new QTimeEdit(this)),
      toTime_(new QTimeEdit(this)),
      query_(new QToolButton(this)) {
  setObjectName("datePickerDlg194");
  fromDate_->setObjectName("fromDate1009");
  toDate_->setObjectName("toDate1010");
  fromTime_->setObjectName("fromTime1040");
  toTime_->setObjectName("toTime1041");
  query_->setObjectName("query1011");
  // Both times start at midnight.
  for (QTimeEdit* time : {fromTime_, toTime_}) {
    time->setDisplayFormat("HH:mm:ss");
    time->setTime(QTime(0, 0, 0));
  }
  query_->setText("Query");
  query_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  query_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  query_->setAutoRaise(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("From:", this), 0, 0);
  grid->addWidget(fromDate_, 0, 1);
  grid->addWidget(fromTime_, 0, 2);
  grid->addWidget(new QLabel("To:", this), 1, 0);
  grid->addWidget(toDate_, 1, 1);
  grid->addWidget(toTime_, 1, 2);
  grid->addWidget(query_, 2, 1, 1, 2, Qt::AlignRight);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(1, 1);

  // The bounds are read when the button is clicked, not when the widgets change.
  connect(query_, &QToolButton::clicked, this, [this] { emit queryRequested(bounds()); });
}

void CDatePickerDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Return or Enter inside the bar runs the query just as a button click does.
    query_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

QueryBounds CDatePickerDlg::bounds() const {
  auto timeOf = [](const QTimeEdit* picker) {
    const QTime t = picker->time();
    return timeValue(t.hour(), t.minute(), t.second());
  };
  // The date boxes are passed as text, so a box showing kNoDateText reaches dateBoxValue as that
  // text.
  return QueryBounds{dateBoxValue(fromDate_->currentText().toStdString()), timeOf(fromTime_),
                     dateBoxValue(toDate_->currentText().toStdString()), timeOf(toTime_)};
}

}  // namespace ardeno
