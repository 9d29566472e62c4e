/*
 * A table model over a LogDataSet with two kinds of rows: filled rows, where row n shows sample n,
 * and appended rows, each holding the sample index it was added for. Cell texts and the red colour
 * for values beyond the limits come from listCellText and listCellBeyondLimits on each request.
 * fill resets the headers and row count, appendNewest inserts one row, and removeAllRows drops
 * every row but keeps the headers.
 */
#include "shell/panes/data_list_model.h"

#include <QColor>

#include "shell/host/qt_host.h"

namespace ardeno {

namespace {

QStringList toQt(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list << fromCore(text);
  return list;
}

}  // namespace

DataListModel::DataListModel(const LogDataSet& data, const AppSettings& settings, LimitsOf limits,
                             QObject* parent)
    : QAbstractTableModel(parent),
      data_(data),
      settings_(settings),
      limitsOf_(std::move(limits)),
      headers_(toQt(initialListHeaders())) {}

int DataListModel::rowCount(const QModelIndex& parent) const {
  // Example: after a fill of 100 samples and 3 appends there are 103 rows; rows 0 to 99 are
  // samples 0 to 99, and rows 100 to 102 use appended_[0] to appended_[2].
  return parent.isValid() ? 0 : filledRows_ + static_cast<int>(appended_.size());
}

int DataListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

std::uint32_t DataListModel::sampleOf(int row) const {
  return row < filledRows_ ? static_cast<std::uint32_t>(row)
                           : appended_[static_cast<std::size_t>(row - filledRows_)];
}

ListRowStyle DataListModel::styleOf(int row) const {
  return row < filledRows_ ? ListRowStyle::filled : ListRowStyle::appended;
}

QVariant DataListModel::data(const QModelIndex& index, int role) const {
  // Rows past the end, such as a stale index after removeAllRows, give no data.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return fromCore(listCellText(data_, sampleOf(index.row()), index.column(), styleOf(index.row()),
                                   settings_.showExcelComma != 0));
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::ForegroundRole: {
      // Channel columns start at kListFirstChannelColumn: that column asks for the limits of
      // channel 0, the next one for channel 1, and so on.
      const int channel = index.column() - kListFirstChannelColumn;
      if (channel < 0 || !limitsOf_) return {};
      if (listCellBeyondLimits(data_, sampleOf(index.row()), index.column(), styleOf(index.row()),
                               limitsOf_(channel)))
        return QColor(255, 0, 0);
      return {};
    }
    default:
      return {};
  }
}

QVariant DataListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
  if (role == Qt::DisplayRole) return headers_[section];
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

void DataListModel::fill() {
  beginResetModel();
  headers_ = toQt(listHeaders(data_));
  // The count at the time of the fill; samples added later appear only through appendNewest.
  filledRows_ = static_cast<int>(data_.sampleCount);
  appended_.clear();
  filled_ = true;
  endResetModel();
}

void DataListModel::appendNewest() {
  // With no samples there is no newest one, and sampleCount - 1 would wrap around.
  if (data_.sampleCount == 0) return;
  const int row = rowCount();
  beginInsertRows({}, row, row);
  appended_.push_back(data_.sampleCount - 1);
  endInsertRows();
}

void DataListModel::removeAllRows() {
  if (rowCount() == 0) return;
  // Rows go, the columns and their widths stay.
  beginRemoveRows({}, 0, rowCount() - 1);
  filledRows_ = 0;
  appended_.clear();
  endRemoveRows();
}

}  // namespace ardeno
