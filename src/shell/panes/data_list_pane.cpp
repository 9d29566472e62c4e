/*
 * Shows a DataListModel in a read-only QTableView with a fixed row height and no row header.
 * fillDataList either refills the model and sets the column widths again or, in append mode, adds
 * the newest sample and scrolls down to it. copy puts the selected rows on the clipboard.
 */
#include "shell/panes/data_list_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

namespace ardeno {

CDataListPane::CDataListPane(const LogDataSet& data, const AppSettings& settings,
                             DataListModel::LimitsOf limits, QWidget* parent)
    : QWidget(parent),
      model_(new DataListModel(data, settings, std::move(limits), this)),
      list_(new QTableView(this)) {
  setObjectName("dataListPane");
  list_->setObjectName("dataList255");
  list_->setModel(model_);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->setSortingEnabled(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // Every row is as high as the others, so the view never measures rows it does not show.
  QHeaderView* rows = list_->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The row height is the font height plus four pixels.
  rows->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  QHeaderView* columns = list_->horizontalHeader();
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setDefaultAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  // Widths for the starting headers; each fill sets them again, because a reset can change the
  // columns.
  applyColumnWidths();
}

void CDataListPane::applyColumnWidths() {
  // listColumnWidth gives each column's width from its index alone.
  for (int column = 0; column < model_->columnCount(); ++column)
    list_->setColumnWidth(column, listColumnWidth(column));
}

void CDataListPane::fillDataList() {
  if (appendMode_) {
    model_->appendNewest();
    // Keeps the newest row in view while realtime sampling adds rows.
    list_->scrollToBottom();
    return;
  }
  model_->fill();
  applyColumnWidths();
}

void CDataListPane::copy() {
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  // selectedRows comes in the order the rows were selected; sorting puts the lines in list order.
  // For example, picking row 7 and then row 2 copies row 2 first.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QString text;
  for (const QModelIndex& row : rows) {
    QStringList cells;
    for (int column = 0; column < model_->columnCount(); ++column)
      cells << model_->index(row.row(), column).data().toString().trimmed();
    text += cells.join('\t') + '\n';
  }
  QApplication::clipboard()->setText(text);
}

}  // namespace ardeno
