#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "display/export/export_limits.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// The alarm limits of a channel in the logger configuration in memory, as the data list takes them.
using LimitsOfChannel = std::function<AlarmLimits(int channel)>;

// "Save To Excel": the file dialog (CSV, legacy .xls, .xlsx), the name rules, a question before an
// existing file is replaced, then the CSV written at once or the workbook on the export worker,
// and the outcome's message.
void saveToExcel(QWidget* parent, const LogDataSet& data, const AppSettings& settings,
                 const LimitsOfChannel& limitsOf);

// "Save To PDF": the file dialog, ".pdf" appended where missing, the same question, the report on
// the export worker, and the outcome's message.
// The report opens with the summary page, whose chart is drawn here as the view draws it.
void saveToPdf(QWidget* parent, const LogDataSet& data, const AppSettings& settings, const LimitsOfChannel& limitsOf);

}  // namespace ardeno
