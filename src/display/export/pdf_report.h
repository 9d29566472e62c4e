#pragma once

#include <ostream>
#include <string>

#include "display/export/export_limits.h"
#include "display/export/export_progress.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// The PDF report of the log: A4 pages with a table of the logger name (blanks removed), the column
// heads and one row per sample (number, date and time, values; out-of-limit values in red),
// Helvetica in WinAnsi encoding, the two head rows repeated on every page. The document is made
// in memory and then written to `out`. Progress goes in units of pdfProgressTotal().
// Returns an empty string on success, otherwise the message to show.
std::string writePdfReport(std::ostream& out, const LogDataSet& data, const ChannelLimits& limits,
                           const ExportProgress& progress);

}  // namespace ardeno
