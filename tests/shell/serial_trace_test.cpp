/*
 * Checks how the serial trace pane lays out traced byte blocks. Each block becomes rows of at most
 * 32 byte cells, and only the block's first row carries the time, direction and total. Rows are
 * coloured by direction, and the list is emptied once it holds more than 512 rows. The fixture
 * pins the pane's clock so the time text is fixed, and bytes() makes counting blocks so each row's
 * first byte shows its offset in the block.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <numeric>
#include <vector>

#include "shell/panes/serial_trace_pane.h"

namespace ardeno {
namespace {

// std::iota counts up from 0xA0 in uint8_t, so it wraps after 0xFF. Example: 64 bytes run 0xA0 to
// 0xFF, then 0x00 to 0x1F.
std::vector<std::uint8_t> bytes(std::size_t count) {
  std::vector<std::uint8_t> block(count);
  std::iota(block.begin(), block.end(), std::uint8_t(0xA0));
  return block;
}

class SerialTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock makes every row's time text 09:05:07 042.
    pane.setClock([] { return QTime(9, 5, 7, 42); });
  }

  // A cell never created and a cell with empty text both read as empty.
  QString text(int row, int column) const {
    QTableWidgetItem* item = pane.list()->item(row, column);
    return item != nullptr ? item->text() : QString();
  }
  int filledByteColumns(int row) const {
    int filled = 0;
    for (int c = 0; c < CSerialTracePane::kBytesPerRow; ++c)
      if (!text(row, CSerialTracePane::kFirstByteColumn + c).isEmpty()) ++filled;
    return filled;
  }

  CSerialTracePane pane;
};

TEST_F(SerialTraceTest, ColumnsAreTimeTypeTotalAndThirtyTwoBytes) {
  QTableWidget* list = pane.list();
  // Three leading columns plus 32 byte columns give 35.
  ASSERT_EQ(list->columnCount(), 35);
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Time");
  EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "Type");
  EXPECT_EQ(list->horizontalHeaderItem(2)->text(), "Total");
  EXPECT_EQ(list->horizontalHeaderItem(3)->text(), "1");
  EXPECT_EQ(list->horizontalHeaderItem(34)->text(), "32");
  EXPECT_GE(list->columnWidth(0), 80);
  EXPECT_EQ(list->columnWidth(34), 32);
}

TEST_F(SerialTraceTest, EntriesSplitIntoRowsOfThirtyTwoBytes) {
  struct Case {
    std::size_t count;
    bool received;
    int rows;
    int bytesInLastRow;
  };
  // 33 bytes fill one row of 32 and leave one byte for column "1" of the next row; 64 bytes fill
  // exactly two rows.
  const Case cases[] = {
      {20, false, 1, 20},  // an identify request
      {33, true, 2, 1},    // the first row carries 32 bytes, the second only column "1"
      {64, true, 2, 32},
      {0, true, 0, 0},  // an empty block adds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " bytes");
    pane.clear();
    const auto block = bytes(c.count);
    pane.trace(block, c.received);
    ASSERT_EQ(pane.list()->rowCount(), c.rows);
    // The pane's own row counter must agree with the table.
    ASSERT_EQ(pane.rowCounter(), c.rows);
    if (c.rows == 0) continue;
    EXPECT_EQ(text(0, 0), "09:05:07 042");
    EXPECT_EQ(text(0, 1), c.received ? "Read" : "Write");
    EXPECT_EQ(text(0, 2), QString::number(c.count));
    // Byte cells show two lowercase hex digits.
    EXPECT_EQ(text(0, 3), "a0");
    EXPECT_EQ(filledByteColumns(c.rows - 1), c.bytesInLastRow);
    for (int row = 1; row < c.rows; ++row) {
      // Only a block's first row carries time, type and total.
      EXPECT_TRUE(text(row, 0).isEmpty() && text(row, 1).isEmpty() && text(row, 2).isEmpty());
      // Row r of a block starts 32 * r bytes in. The 0xFF mask copies the uint8_t wrap of bytes();
      // for row 1 this gives a0 + 20 = c0.
      EXPECT_EQ(text(row, 3), QString::asprintf("%02x", unsigned(0xA0 + 32 * row) & 0xFF));
    }
  }
}

TEST_F(SerialTraceTest, RowsTakeTheColoursOfTheirDirection) {
  pane.trace(bytes(3), true);
  pane.trace(bytes(3), false);
  QTableWidgetItem* read = pane.list()->item(0, 5);
  // Column 20 is byte 18, far beyond the 3 bytes written, yet it still carries the row colour.
  QTableWidgetItem* write = pane.list()->item(1, 20);  // an empty byte cell still has the row colour
  EXPECT_EQ(read->background().color(), QColor(21, 154, 231));
  EXPECT_EQ(read->foreground().color(), QColor(255, 255, 255));
  EXPECT_EQ(write->background().color(), QColor(255, 178, 92));
  EXPECT_EQ(write->foreground().color(), QColor(0, 0, 0));
}

TEST_F(SerialTraceTest, ListStartsAgainAfterMoreThan512Rows) {
  const auto frame = bytes(20);
  // Each 20-byte block fills one row, so 513 rows are added.
  for (int i = 0; i < 513; ++i) pane.trace(frame, false);
  ASSERT_EQ(pane.list()->rowCount(), 513) << "the list is emptied only once it is above 512";
  // The list is emptied before this block, so its two rows start at row 0.
  pane.trace(bytes(40), true);
  EXPECT_EQ(pane.list()->rowCount(), 2);
  EXPECT_EQ(text(0, 1), "Read");
  EXPECT_EQ(text(0, 2), "40");
}

}  // namespace
}  // namespace ardeno
