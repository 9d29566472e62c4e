// The query pane in the real window: its boxes, its messages, and what the chart and the data
// list show after a query.
#include <QCalendarWidget>
#include <QMessageBox>

#include "log_frame_fixture.h"
#include "shell/frame/command_ids.h"
#include "shell/panes/data_list_pane.h"
#include "shell/panes/date_picker_dlg.h"

namespace ardeno {
namespace {

using test::LogFrameTest;
using test::makeLog;

class QueryPaneTest : public LogFrameTest {
 protected:
  void SetUp() override {
    LogFrameTest::SetUp();
    // Six samples: four on 5 March from 09:00 to 11:00, one on 6 March at 08:00 and one on 7 March
    // at 12:00.
    path = openLog(makeLog(0, 1,
                           {{"20240305090000", {1.0f}},
                            {"20240305100000", {2.0f}},
                            {"20240305103000", {3.0f}},
                            {"20240305110000", {4.0f}},
                            {"20240306080000", {5.0f}},
                            {"20240307120000", {6.0f}}},
                           1),
                   name);
    // Query opens the pane; the fixture keeps a pointer to it for the tests.
    ASSERT_TRUE(frame->runCommand(cmd::kQuery));
    query = frame->queryPane();
    ASSERT_NE(query, nullptr);
  }

  // What a user does: pick the days in the calendars, type the times, press "Query".
  void ask(QDate from, QTime fromTime, QDate to, QTime toTime) {
    // Dates go through the calendar popups as a user picks them, while times are set straight on
    // the pickers.
    pick(query->fromDateBox(), from);
    pick(query->toDateBox(), to);
    query->fromTimePicker()->setTime(fromTime);
    query->toTimePicker()->setTime(toTime);
    // Earlier messages are closed before the click, so onlyMessage sees only this query's message.
    test::closeAllDialogs();
    QTest::mouseClick(query->queryButton(), Qt::LeftButton);
  }

  // The month grid inside the calendar, which takes the keys.
  static QWidget* calendarView(CDatePickerCombo* box) {
    QWidget* proxy = box->calendar()->focusProxy();
    // The calendar may have no focus proxy, in which case it takes the keys itself.
    return proxy != nullptr ? proxy : box->calendar();
  }

  static void pick(CDatePickerCombo* box, QDate date) {
    // An invalid date stands for no pick and clears the box back to its placeholder.
    if (!date.isValid()) {
      box->clearDate();
      return;
    }
    box->showPopup();
    box->calendar()->setSelectedDate(date);
    // Return in the month grid confirms the selected date and closes the popup.
    QTest::keyClick(calendarView(box), Qt::Key_Return);
  }

  QMessageBox* onlyMessage() {
    const auto boxes = test::visibleWindows<QMessageBox>();
    // Gives nullptr when no message box, or more than one, is visible.
    return boxes.size() == 1 ? boxes.first() : nullptr;
  }

  const QString name = "7000000001_20240307_1200.ardx";
  QString path;
  CDatePickerDlg* query = nullptr;
};

TEST_F(QueryPaneTest, ThePaneStartsWithoutDatesAndRefusesToQueryWithout) {
  EXPECT_TRUE(frame->panes().visiblePaneIds().contains(pane::kQuery));
  EXPECT_EQ(frame->panes().findPane(pane::kQuery)->windowTitle(), "Query");
  EXPECT_EQ(query->fromDateBox()->currentText(), "Please select date");
  EXPECT_EQ(query->toDateBox()->currentText(), "Please select date");
  EXPECT_EQ(query->fromTimePicker()->time(), QTime(0, 0, 0));
  EXPECT_EQ(query->queryButton()->text(), "Query");

  // A missing To date is refused with a critical message, and the log keeps all 6 samples.
  ask(QDate(2024, 3, 5), QTime(10, 0), QDate(), QTime(11, 0));
  QMessageBox* box = onlyMessage();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Please select date and time first.");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(frame->data().sampleCount, 6u);

  // A To date before the From date gives the same message as a missing date.
  ask(QDate(2024, 3, 6), QTime(0, 0), QDate(2024, 3, 5), QTime(23, 0));
  ASSERT_NE(onlyMessage(), nullptr);
  EXPECT_EQ(onlyMessage()->text(), "Please select date and time first.") << "To date before From date";

  // A calendar closed without a pick says so again.
  pick(query->fromDateBox(), QDate(2024, 3, 5));
  EXPECT_EQ(query->fromDateBox()->currentText(), "20240305");
  query->fromDateBox()->showPopup();
  QTest::keyClick(calendarView(query->fromDateBox()), Qt::Key_Escape);
  // Escape closes the popup without a pick and resets the box to its placeholder.
  EXPECT_EQ(query->fromDateBox()->currentText(), "Please select date");
}

TEST_F(QueryPaneTest, SelectsTheRangeEachTimeFromTheWholeFileAndTheListFollows) {
  ASSERT_TRUE(frame->runCommand(cmd::kDataList));
  CDataListPane* list = frame->dataListPane();
  ASSERT_EQ(list->model()->rowCount(), 6);
  const float wholeMax = frame->data().channelMax[0];
  const std::int32_t wholeTop = frame->data().axisTop;

  ASSERT_TRUE(frame->runCommand(cmd::kQuery));
  // 5 March from 10:00 to 11:00 keeps only 10:00 and 10:30: 09:00 is before From and 11:00 at To
  // is excluded.
  ask(QDate(2024, 3, 5), QTime(10, 0), QDate(2024, 3, 5), QTime(11, 0));
  EXPECT_EQ(onlyMessage(), nullptr);
  ASSERT_EQ(frame->data().sampleCount, 2u);
  EXPECT_EQ(stampText(frame->data().timeStamps[0]), "20240305100000");
  EXPECT_EQ(stampText(frame->data().timeStamps[1]), "20240305103000") << "the sample at To is left out";
  // Only the sample set changes; the header figures and the axis top still come from the whole
  // log.
  EXPECT_EQ(frame->data().channelMax[0], wholeMax) << "the header keeps the whole log's figures";
  EXPECT_EQ(frame->data().axisTop, wholeTop);
  EXPECT_EQ(frame->windowTitle(), name + " - Ardeno");
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(list->model()->index(0, 2).data().toString(), "10:00:00");
  // The first row of the list is numbered 1 and shows the time of the 10:00 sample.
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "1");

  // The second query reaches samples the first one cut away.
  ask(QDate(2024, 3, 6), QTime(0, 0), QDate(2024, 3, 8), QTime(0, 0));
  ASSERT_EQ(frame->data().sampleCount, 2u);
  EXPECT_EQ(stampText(frame->data().timeStamps[0]), "20240306080000");
  EXPECT_EQ(list->model()->rowCount(), 2);

  // Original(100%) brings the whole log back to the chart and the list.
  ASSERT_TRUE(frame->runCommand(cmd::kOriginal));
  EXPECT_EQ(frame->data().sampleCount, 6u);
  EXPECT_EQ(list->model()->rowCount(), 6);
}

TEST_F(QueryPaneTest, NoMatchSaysSoAndShowsTheWholeLog) {
  ask(QDate(2024, 3, 5), QTime(10, 0), QDate(2024, 3, 5), QTime(11, 0));
  ASSERT_EQ(frame->data().sampleCount, 2u);

  // From equal to To is an empty range; it is reported as no match and the whole 6-sample log
  // comes back.
  ask(QDate(2024, 3, 5), QTime(10, 0), QDate(2024, 3, 5), QTime(10, 0));
  QMessageBox* box = onlyMessage();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "No matched logs.");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(frame->data().sampleCount, 6u);

  // On the same date an earlier To time counts as no match, not as the wrong-order date error.
  ask(QDate(2024, 3, 5), QTime(11, 0), QDate(2024, 3, 5), QTime(10, 0));
  ASSERT_NE(onlyMessage(), nullptr);
  EXPECT_EQ(onlyMessage()->text(), "No matched logs.") << "same date, earlier To time";

  ask(QDate(2024, 3, 8), QTime(0, 0), QDate(2024, 3, 9), QTime(0, 0));
  ASSERT_NE(onlyMessage(), nullptr);
  EXPECT_EQ(onlyMessage()->text(), "No matched logs.") << "after the last sample";
}

TEST_F(QueryPaneTest, QueryAndOriginalFollowTheirEnablingRule) {
  // Query and Original need a log with samples and no realtime sampling; either condition alone
  // disables both.
  EXPECT_TRUE(enabled(cmd::kQuery));
  EXPECT_TRUE(enabled(cmd::kOriginal));
  frame->linkState().realtimeActive = true;
  EXPECT_FALSE(enabled(cmd::kQuery));
  EXPECT_FALSE(enabled(cmd::kOriginal));
  frame->linkState().realtimeActive = false;
  frame->data().sampleCount = 0;
  EXPECT_FALSE(enabled(cmd::kQuery));
  EXPECT_FALSE(enabled(cmd::kOriginal));
}

TEST_F(QueryPaneTest, OriginalShowsEveryChannelAgainAndReportsAFileThatIsGone) {
  // Hiding channel 0 first shows that Original switches every channel back on.
  frame->data().channelShown[0] = 0;
  ASSERT_TRUE(frame->runCommand(cmd::kOriginal));
  EXPECT_EQ(frame->data().channelShown[0], 1);

  ask(QDate(2024, 3, 5), QTime(10, 0), QDate(2024, 3, 5), QTime(11, 0));
  // With the file gone, Original cannot read it again: a critical message appears and the 2-sample
  // subset stays shown.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(frame->runCommand(cmd::kOriginal));
  ASSERT_NE(onlyMessage(), nullptr);
  EXPECT_EQ(onlyMessage()->icon(), QMessageBox::Critical);
  EXPECT_EQ(frame->data().sampleCount, 2u) << "the shown subset stays";
}

}  // namespace
}  // namespace ardeno
