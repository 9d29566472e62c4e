#pragma once

#include <QWidget>

#include "link/ports.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Write Database (command 32896): the rows go to the data source of ODBC.INI on a worker thread
// while a modal progress window counts them, so the window stays responsive and no other command
// runs meanwhile; the result is shown with the writer's message.
void writeDatabase(QWidget* parent, const LogDataSet& data, const AppSettings& settings, Host& host);

}  // namespace ardeno
