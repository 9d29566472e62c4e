#pragma once

#include <nlohmann/json.hpp>

#include "logdata/log_data_set.h"
#include "logdata/summary/log_summary.h"

namespace ardeno::cli {

// The summary as `summary --json` prints it and `info --json` carries it under "summary". Stamps
// are 14-digit texts like the log's own "first" and "last"; a figure that does not exist (no
// values, no limits, no interval) is null, never NaN.
nlohmann::ordered_json summaryJson(const LogDataSet& data, const LogSummary& summary);

}  // namespace ardeno::cli
