#pragma once

#include <QString>
#include <QWidget>

#include "display/export/alarm_limits.h"
#include "link/logger_config.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// The alarm limits the exports colour against: those of the logger configuration in memory. A
// channel whose limits are both 0 has none (no configuration has been read), so a log opened
// without a logger is not painted red throughout.
AlarmLimits alarmLimitsOf(const LoggerConfig& config);

// "Save To Excel": the file dialog (CSV, legacy .xls, .xlsx), the name rules, a question before an
// existing file is replaced, then the CSV written at once or the workbook on the export worker,
// and the outcome's message.
void saveToExcel(QWidget* parent, const LogDataSet& data, const AppSettings& settings,
                 const AlarmLimits& limits);

// "Save To PDF": the file dialog, ".pdf" appended where missing, the same question, the report on
// the export worker, and the outcome's message.
void saveToPdf(QWidget* parent, const LogDataSet& data, const AlarmLimits& limits);

}  // namespace ardeno
