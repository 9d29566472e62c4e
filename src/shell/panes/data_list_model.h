#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

#include "display/data_list/data_list_rows.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// The rows of the data list, formatted when the view asks for them: a 140000-sample log costs no
// more to list than a short one. Rows of a fill show samples 0 .. n-1; rows appended while
// realtime sampling runs each remember the sample they were added for.
class DataListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using LimitsOf = std::function<AlarmLimits(int channel)>;

  DataListModel(const LogDataSet& data, const AppSettings& settings, LimitsOf limits,
                QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Columns from the data set's channels, one row per sample.
  void fill();
  // One row for the newest sample, numbered as the sample it shows.
  void appendNewest();
  void removeAllRows();
  bool filled() const { return filled_; }

  // The sample a row shows and how.
  std::uint32_t sampleOf(int row) const;
  ListRowStyle styleOf(int row) const;

 private:
  const LogDataSet& data_;
  const AppSettings& settings_;
  LimitsOf limitsOf_;
  QStringList headers_;
  int filledRows_ = 0;
  std::vector<std::uint32_t> appended_;
  bool filled_ = false;
};

}  // namespace ardeno
