#pragma once

#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <functional>

#include "display/data_list/data_list_rows.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// The "Summary" pane: the recording's figures, one column per channel with its extremes, mean
// kinetic temperature and alarm events, and the verdict; figures beyond a limit in red. It shows
// whatever the data set holds when refresh() runs: the whole log, a zoom, a query or the readings
// of a realtime run so far.
class CSummaryPane : public QWidget {
  Q_OBJECT
 public:
  using LimitsOf = std::function<AlarmLimits(int channel)>;

  CSummaryPane(const LogDataSet& data, const AppSettings& settings, LimitsOf limits, QWidget* parent = nullptr);

  void refresh();

  QTableWidget* recordingTable() const { return recording_; }
  QTableWidget* channelTable() const { return channels_; }
  QLabel* notes() const { return notes_; }

 private:
  const LogDataSet& data_;
  const AppSettings& settings_;
  LimitsOf limits_;
  QTableWidget* recording_;
  QTableWidget* channels_;
  QLabel* notes_;
};

}  // namespace ardeno
