#pragma once

#include <QComboBox>
#include <QDate>
#include <QTimeEdit>
#include <QToolButton>
#include <QWidget>

#include "logdata/time_query.h"

class QCalendarWidget;

namespace ardeno {

// A date box whose drop-down is a month calendar. Picking a day sets the text to "YYYYMMDD"; a
// calendar closed without a pick leaves "Please select date".
class CDatePickerCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CDatePickerCombo(QWidget* parent = nullptr);

  void showPopup() override;
  void hidePopup() override;
  void pickDate(const QDate& date);
  void clearDate();
  QCalendarWidget* calendar() const { return calendar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* popup_;
  QCalendarWidget* calendar_;
  bool picked_ = false;
};

// The "Query" pane: a "From:" and a "To:" date and time and the "Query" button.
class CDatePickerDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CDatePickerDlg(QWidget* parent = nullptr);

  CDatePickerCombo* fromDateBox() const { return fromDate_; }
  CDatePickerCombo* toDateBox() const { return toDate_; }
  QTimeEdit* fromTimePicker() const { return fromTime_; }
  QTimeEdit* toTimePicker() const { return toTime_; }
  QToolButton* queryButton() const { return query_; }

  // The bounds as the boxes show them now.
  QueryBounds bounds() const;

 signals:
  void queryRequested(const QueryBounds& bounds);

 protected:
  // Enter anywhere in the pane runs the query, as the default button of a dialog would.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CDatePickerCombo* fromDate_;
  CDatePickerCombo* toDate_;
  QTimeEdit* fromTime_;
  QTimeEdit* toTime_;
  QToolButton* query_;
};

}  // namespace ardeno
