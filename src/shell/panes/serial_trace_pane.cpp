/*
 * Shows logger traffic as a read-only table of a time, a type, a byte total and 32 hexadecimal
 * byte columns. Each trace call turns one buffer into as many rows as its bytes need and appends
 * them at rowCounter_, which follows the table's row count. Read and write rows get different
 * fixed colours. clear empties the table and resets the counter, and trace calls it first once the
 * counter has passed kMaxRows.
 */
#include "shell/panes/serial_trace_pane.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

namespace ardeno {

namespace {

const QColor kReadText(255, 255, 255);
const QColor kReadBack(21, 154, 231);
const QColor kWriteText(0, 0, 0);
const QColor kWriteBack(255, 178, 92);

// Every cell is enabled and selectable but never editable, and is coloured by the direction of its
// buffer.
QTableWidgetItem* cell(const QString& text, bool received) {
  auto* item = new QTableWidgetItem(text);
  item->setForeground(received ? kReadText : kWriteText);
  item->setBackground(received ? kReadBack : kWriteBack);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

CSerialTracePane::CSerialTracePane(QWidget* parent) : QWidget(parent), list_(new QTableWidget(this)) {
  setObjectName("serialTracePane");
  list_->setObjectName("serialTraceList255");
  QStringList titles{"Time", "Type", "Total"};
  for (int i = 1; i <= kBytesPerRow; ++i) titles << QString::number(i);
  list_->setColumnCount(int(titles.size()));
  list_->setHorizontalHeaderLabels(titles);
  // 80 pixels unless the font needs more for a whole time stamp.
  list_->setColumnWidth(0, std::max(80, fontMetrics().horizontalAdvance("00:00:00 000") + 12));
  list_->setColumnWidth(1, 60);
  list_->setColumnWidth(2, 60);
  for (int c = kFirstByteColumn; c < kFirstByteColumn + kBytesPerRow; ++c) list_->setColumnWidth(c, 32);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
}

void CSerialTracePane::clear() {
  list_->setRowCount(0);
  rowCounter_ = 0;
}

void CSerialTracePane::trace(std::span<const std::uint8_t> bytes, bool received) {
  // The check runs only at the start of a call, so one long buffer can still carry the table past
  // kMaxRows before the next call clears it.
  if (rowCounter_ > kMaxRows) clear();
  // The row count is rounded up: 40 bytes give (40 + 31) / 32 = 2 rows. The first row holds bytes
  // 0 to 31, and the second holds bytes 32 to 39 followed by 24 empty cells.
  const int rows = int((bytes.size() + kBytesPerRow - 1) / kBytesPerRow);
  for (int r = 0; r < rows; ++r) {
    const int row = rowCounter_;
    list_->insertRow(row);
    if (r == 0) {
      const QTime now = clock_();
      list_->setItem(
          row, 0,
          cell(QString::asprintf("%02d:%02d:%02d %03d", now.hour(), now.minute(), now.second(), now.msec()),
               received));
      list_->setItem(row, 1, cell(received ? "Read" : "Write", received));
      list_->setItem(row, 2, cell(QString::number(bytes.size()), received));
    } else {
      // Continuation rows get empty but coloured cells in the time, type and total columns, so the
      // whole row keeps the block's colour.
      for (int c = 0; c < kFirstByteColumn; ++c) list_->setItem(row, c, cell(QString(), received));
    }
    const size_t first = size_t(r) * kBytesPerRow;
    for (int c = 0; c < kBytesPerRow; ++c) {
      const size_t index = first + size_t(c);
      const QString text = index < bytes.size() ? QString::asprintf("%02x", bytes[index]) : QString();
      list_->setItem(row, kFirstByteColumn + c, cell(text, received));
    }
    ++rowCounter_;
  }
  // An empty buffer adds no rows and does not scroll the view.
  if (rows > 0) list_->scrollToBottom();
}

}  // namespace ardeno
