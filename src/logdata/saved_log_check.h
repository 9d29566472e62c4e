#pragma once

#include <string>

#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Reads the file a download was saved to (arrived.currentFilePath) as any reader would and
// compares it with what arrived: the sample count and the first and last time stamps. Empty when
// they agree, otherwise what differs. A log may be cleared from its logger only after this.
std::string savedLogDifference(const LogDataSet& arrived, const AppSettings& settings);

}  // namespace ardeno
