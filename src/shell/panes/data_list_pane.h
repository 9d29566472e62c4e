#pragma once

#include <QTableView>
#include <QWidget>

#include "shell/panes/data_list_model.h"

namespace ardeno {

// The "Data List" pane: one row per sample with its number, date, time and a column per channel,
// values beyond the alarm limits of the logger configuration in memory in red.
class CDataListPane : public QWidget {
  Q_OBJECT
 public:
  CDataListPane(const LogDataSet& data, const AppSettings& settings, DataListModel::LimitsOf limits,
                QWidget* parent = nullptr);

  // Rebuilds columns and rows; while the append flag is set it adds only the newest sample as the
  // last row and scrolls to it.
  void fillDataList();
  void deleteAllRows() { model_->removeAllRows(); }
  // Set while realtime sampling runs.
  void setAppendMode(bool on) { appendMode_ = on; }
  bool appendMode() const { return appendMode_; }

  QTableView* list() const { return list_; }
  DataListModel* model() const { return model_; }

  // Edit > Copy: the selected rows as tab-separated lines.
  Q_INVOKABLE void copy();

 private:
  void applyColumnWidths();

  DataListModel* model_;
  QTableView* list_;
  bool appendMode_ = false;
};

}  // namespace ardeno
