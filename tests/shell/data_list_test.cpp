// The data list pane in the real window: columns and number formats, hidden channels, alarm
// colours, the decimal comma and the append mode that realtime sampling uses.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>

#include <cstdio>

#include "log_frame_fixture.h"
#include "shell/frame/command_ids.h"
#include "shell/panes/data_list_pane.h"
#include "shell/panes/file_list_pane.h"

namespace ardeno {
namespace {

using test::LogFrameTest;
using test::makeLog;

// The helpers read what the model returns, not the painted cells. Only the red-pixel scan in the
// alarm test looks at the screen.
class DataListTest : public LogFrameTest {
 protected:
  CDataListPane* showList() {
    EXPECT_TRUE(frame->runCommand(cmd::kDataList));
    return frame->dataListPane();
  }

  // Reads the display text of every horizontal header, in column order.
  static QStringList headers(CDataListPane* pane) {
    QStringList texts;
    for (int c = 0; c < pane->model()->columnCount(); ++c)
      texts << pane->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
  }

  static QStringList row(CDataListPane* pane, int r) {
    QStringList texts;
    for (int c = 0; c < pane->model()->columnCount(); ++c)
      texts << pane->model()->index(r, c).data().toString();
    return texts;
  }

  // True only when the foreground role equals pure red (255, 0, 0). No colour, or any other
  // colour, counts as not red.
  static bool red(CDataListPane* pane, int r, int c) {
    return pane->model()->index(r, c).data(Qt::ForegroundRole) == QVariant(QColor(255, 0, 0));
  }
};

// Before any data, the list shows eleven columns: SN, DATE, TIME and eight channel columns. After
// a one-channel log is opened, only one channel column is left.
TEST_F(DataListTest, ColumnsAndNumberFormatsForOneThreeAndEightChannels) {
  frame->panes().ensureWindow(pane::kDataList);
  EXPECT_EQ(headers(frame->dataListPane()),
            (QStringList{"SN", "DATE", "TIME", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"}))
      << "before the first fill";
  EXPECT_FALSE(enabled(cmd::kDataList)) << "no samples yet";

  // openLog stores the built log under the given file name and opens it in the window.
  openLog(makeLog(0, 2, {{"20240305120000", {21.5f}}, {"20240305121000", {-4.125f}}}, 1),
          "7000000001_20240305_1210.ardx");
  CDataListPane* list = showList();
  EXPECT_TRUE(frame->panes().visiblePaneIds().contains(pane::kDataList));
  EXPECT_EQ(headers(list), (QStringList{"SN", "DATE", "TIME", "oC"}));
  EXPECT_EQ(row(list, 0), (QStringList{"1", "2024-03-05", "12:00:00", " 21.50"}));
  // -4.125 shows as " -4.12": two decimals padded to six characters, like " 21.50" above.
  EXPECT_EQ(row(list, 1), (QStringList{"2", "2024-03-05", "12:10:00", " -4.12"}));
  EXPECT_EQ(list->list()->columnWidth(0), 50);
  EXPECT_EQ(list->list()->columnWidth(1), 80);
  EXPECT_EQ(list->list()->columnWidth(2), 70);
  EXPECT_EQ(list->list()->columnWidth(3), 60);

  ASSERT_TRUE(frame->openLogFile(ARDENO_TEST_DATA "/th_dewpoint.ardx"));
  list = showList();
  EXPECT_EQ(headers(list), (QStringList{"SN", "DATE", "TIME", "oC", "%RH", "DP"}));
  ASSERT_EQ(list->model()->rowCount(), 4);
  // Only the first five columns are compared. This file's values appear with one decimal, padded
  // to six characters.
  EXPECT_EQ(row(list, 3).mid(0, 5), (QStringList{"4", "2024-03-05", "14:30:15", "  -3.2", "  80.0"}));

  ASSERT_TRUE(frame->openLogFile(ARDENO_TEST_DATA "/eight_channels.ardx"));
  list = showList();
  EXPECT_EQ(headers(list),
            (QStringList{"SN", "DATE", "TIME", "oC", "oC", "oC", "oC", "oC", "oC", "oC", "ABCDEFGH"}));
  // The eighth channel shows three decimals (" 7.500"), while the other seven show one.
  EXPECT_EQ(row(list, 1), (QStringList{"2", "2024-01-01", "08:00:10", "   0.5", "   1.5", "   2.5", "   3.5",
                                       "   4.5", "   5.5", "   6.5", " 7.500"}));
}

// Hiding channels 2 and 7 (zero-based) blanks the 3rd and 8th channel cells. The column count
// stays 11 (3 fixed + 8 channels).
TEST_F(DataListTest, HiddenChannelsKeepTheirColumnWithEmptyCells) {
  ASSERT_TRUE(frame->openLogFile(ARDENO_TEST_DATA "/eight_channels.ardx"));
  frame->data().channelShown[2] = 0;
  frame->data().channelShown[7] = 0;
  CDataListPane* list = showList();
  ASSERT_EQ(list->model()->columnCount(), 11);
  EXPECT_EQ(row(list, 0), (QStringList{"1", "2024-01-01", "08:00:00", "   0.0", "   1.0", "", "   3.0",
                                       "   4.0", "   5.0", "   6.0", ""}));
}

// With high/low limits of 22/-3 for temperature and 50/45 for humidity, values equal to a limit
// stay black. So 22.0 and 45.0 are not red, while -3.2 (below -3), 55.5 and 80.0 (above 50) are
// red.
TEST_F(DataListTest, ValuesBeyondTheAlarmLimitsInMemoryAreRedAndLimitValuesAreNot) {
  ASSERT_TRUE(frame->openLogFile(ARDENO_TEST_DATA "/th_dewpoint.ardx"));
  // Temperatures 21.5, 22.0, 19.5, -3.2; humidities 45.0, 50.0, 55.5, 80.0.
  CDataListPane* list = showList();
  EXPECT_FALSE(red(list, 3, 3)) << "no configuration read yet: no limits";

  frame->config().highLimit = {22, 50, 0, 0};
  frame->config().lowLimit = {-3, 45, 0, 0};
  // Repaints the view so that the screenshot taken below shows the colours for the new limits.
  list->list()->viewport()->update();
  const bool temperatureRed[] = {false, false, false, true};
  const bool humidityRed[] = {false, false, true, true};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(red(list, r, 3), temperatureRed[r]) << "temperature row " << r;
    EXPECT_EQ(red(list, r, 4), humidityRed[r]) << "humidity row " << r;
    EXPECT_FALSE(red(list, r, 1)) << "only channel columns are coloured";
  }
  EXPECT_FALSE(red(list, 1, 5)) << "the dew point channel has no limits in memory";

  // The view paints what the model says: the red cell comes out red on screen.
  const QImage shot = list->list()->viewport()->grab().toImage();
  const QRect cell = list->list()->visualRect(list->model()->index(3, 3));
  bool sawRed = false;
  // The scan stops at the first pure red pixel inside the cell's rectangle.
  for (int x = cell.left(); x <= cell.right() && !sawRed; ++x)
    for (int y = cell.top(); y <= cell.bottom() && !sawRed; ++y)
      sawRed = shot.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_TRUE(sawRed);
}

// The option is set before the file is opened, and the comma replaces the point in every channel
// cell, including the three-decimal one.
TEST_F(DataListTest, DecimalCommaOption) {
  settings.showExcelComma = 1;
  ASSERT_TRUE(frame->openLogFile(ARDENO_TEST_DATA "/eight_channels.ardx"));
  CDataListPane* list = showList();
  EXPECT_EQ(row(list, 1).mid(3), (QStringList{"0,5", "1,5", "2,5", "3,5", "4,5", "5,5", "6,5", "7,500"}));
}

TEST_F(DataListTest, AppendModeAddsTheNewestSampleAsTheLastRowAndShowsIt) {
  // The command is disabled with no samples and its result is ignored. openPane then opens the
  // pane directly.
  frame->runCommand(cmd::kDataList);  // disabled: nothing to list yet
  frame->panes().openPane(pane::kDataList);
  CDataListPane* list = frame->dataListPane();
  LogDataSet& data = frame->data();
  data = makeLog(0, 2, {}, 2);

  // The pane on its own, as realtime sampling drives it: clear the list, then one row per reading
  // (the frame's own realtime path is covered with the simulator).
  list->deleteAllRows();
  list->setAppendMode(true);
  char stamp[16];
  for (int i = 0; i < 200; ++i) {
    // The hour is 10 + i / 60 and the minute is i % 60. For i = 199 that gives 13:19. The 16-byte
    // buffer holds the 14 digits plus the terminator.
    std::snprintf(stamp, sizeof stamp, "20240305%02d%02d00", 10 + i / 60, i % 60);
    std::memcpy(data.timeStamps[data.sampleCount].data(), stamp, kStampLength);
    // The first channel is 20.25 + i, so the last reading (i = 199) is 219.25. The second channel
    // is always -1.
    data.sampleValues[data.sampleCount] = {20.25f + static_cast<float>(i), -1.0f};
    ++data.sampleCount;
    // In append mode each call adds one row for the newest sample only.
    list->fillDataList();
  }
  ASSERT_EQ(list->model()->rowCount(), 200);
  EXPECT_EQ(row(list, 0),
            (QStringList{"1", "2024-03-05", "10:00:00", " 20.25", " -1.00", "", "", "", "", "", ""}));
  EXPECT_EQ(row(list, 199).mid(0, 5), (QStringList{"200", "2024-03-05", "13:19:00", "219.25", " -1.00"}));
  // Lets the pending scroll take effect before the last row's rectangle is measured.
  QApplication::processEvents();
  const QRect last = list->list()->visualRect(list->model()->index(199, 0));
  EXPECT_TRUE(list->list()->viewport()->rect().contains(last)) << "the newest row is scrolled into view";

  // Decimals other than two give one decimal in appended rows.
  data.channelDecimals[0] = 3;
  // sampleCount is unchanged, so this call appends the same newest sample again as row 201. With
  // three decimals set, 219.25 comes out as " 219.2".
  list->fillDataList();
  EXPECT_EQ(row(list, 200)[3], " 219.2");

  // Clearing the list for the next run keeps the columns as they were.
  list->list()->setColumnWidth(3, 75);
  // deleteAllRows empties the model but leaves the width of 75 that was just set.
  list->deleteAllRows();
  EXPECT_EQ(list->model()->rowCount(), 0);
  EXPECT_EQ(list->list()->columnWidth(3), 75);
  // The first fill after clearing appends only the newest sample, and its number stays 200, its
  // index in the data plus one.
  list->fillDataList();
  ASSERT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(row(list, 0)[2], "13:19:00");
  EXPECT_EQ(row(list, 0)[0], "200") << "a row carries the number of its sample, wherever the list starts";

  // The Data List command lists everything collected so far, appending goes on after it.
  frame->runCommand(cmd::kDataList);
  EXPECT_EQ(list->model()->rowCount(), 200);
  EXPECT_EQ(row(list, 0)[0], "1");
  EXPECT_TRUE(list->appendMode());
  // Copies the previous timestamp into a new sample so that appending can be checked to continue
  // numbering at 201.
  data.timeStamps[data.sampleCount] = data.timeStamps[data.sampleCount - 1];
  ++data.sampleCount;
  list->fillDataList();
  EXPECT_EQ(list->model()->rowCount(), 201);
  EXPECT_EQ(row(list, 200)[0], "201");
}

// Ctrl+C copies the selected row as tab-separated text, starting with the row number and the date.
TEST_F(DataListTest, CopyPutsTheSelectedRowsOnTheClipboard) {
  ASSERT_TRUE(frame->openLogFile(ARDENO_TEST_DATA "/th_dewpoint.ardx"));
  CDataListPane* list = showList();
  list->list()->selectRow(1);
  list->list()->setFocus();
  QApplication::clipboard()->clear();
  QTest::keyClick(list->list(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("2\t2024-03-05\t12:15:00\t22.0\t50.0\t"))
      << QApplication::clipboard()->text().toStdString();
}

// Ctrl+F converts the log to Fahrenheit: 20 → 68.0, -40 → -40.0, 37 → 98.6 and 0 → 32.0. The
// result is written as a new file with "_C" added before the extension, which becomes the current
// file and the window title.
TEST_F(DataListTest, ConversionShowsFahrenheitInTheListAndIsThenDisabled) {
  const QString path =
      openLog(makeLog(0, 1, {{"20240305120000", {20.0f, -40.0f}}, {"20240305121000", {37.0f, 0.0f}}}, 2),
              "7000000001_20240305_1210.ardx");
  CDataListPane* list = showList();
  ASSERT_TRUE(enabled(cmd::kConversion));
  frame->activateWindow();
  QTest::keyClick(frame.get(), Qt::Key_F, Qt::ControlModifier);
  const QString converted = home.filePath("Logfiles/7000000001_20240305_1210_C.ardx");
  EXPECT_TRUE(QFile::exists(converted));
  EXPECT_EQ(QString::fromStdString(frame->data().currentFilePath), converted);
  EXPECT_EQ(frame->windowTitle(), "7000000001_20240305_1210_C.ardx - Ardeno");
  EXPECT_EQ(headers(list), (QStringList{"SN", "DATE", "TIME", "F", "F"}));
  EXPECT_EQ(row(list, 0).mid(3), (QStringList{"  68.0", " -40.0"}));
  EXPECT_EQ(row(list, 1).mid(3), (QStringList{"  98.6", "  32.0"}));
  EXPECT_EQ(frame->data().channelLabel[0], "F") << "the chart's header label";
  EXPECT_FALSE(enabled(cmd::kConversion));

  // The converted log is listed, and opening it again does not offer the conversion.
  QTreeWidgetItem* group = frame->fileListPane()->tree()->topLevelItem(0)->child(0);
  ASSERT_NE(group, nullptr);
  QStringList names;
  for (int i = 0; i < group->childCount(); ++i) names << group->child(i)->text(0);
  EXPECT_TRUE(names.contains("7000000001_20240305_1210_C.ardx")) << names.join(' ').toStdString();
  // Opening the unconverted file enables the conversion again, and opening the "_C" file disables
  // it.
  ASSERT_TRUE(frame->openLogFile(path));
  EXPECT_TRUE(enabled(cmd::kConversion));
  ASSERT_TRUE(frame->openLogFile(converted));
  EXPECT_FALSE(enabled(cmd::kConversion));
}

}  // namespace
}  // namespace ardeno
