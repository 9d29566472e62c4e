#pragma once

#include <ostream>
#include <string>

#include "display/export/export_limits.h"
#include "display/export/export_progress.h"
#include "display/export/report_options.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// The PDF report of the log: a summary page (pdf_summary_page.h), then A4 pages with a table of the logger name (blanks removed), the column
// heads and one row per sample (number, date and time, values; out-of-limit values in red),
// Helvetica in WinAnsi encoding, the two head rows repeated on every page; every page has a head
// and a foot (pdf_page_frame.h) and says "Page n of N". The document is made
// in memory and then written to `out`. Progress goes in units of pdfProgressTotal().
// Returns an empty string on success, otherwise the message to show.
std::string writePdfReport(std::ostream& out, const LogDataSet& data, const ChannelLimits& limits,
                           const ExportProgress& progress, const ReportOptions& options = {});

}  // namespace ardeno
