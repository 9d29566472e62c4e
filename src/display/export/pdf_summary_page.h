#pragma once

#include <hpdf.h>

#include "display/export/pdf_canvas.h"
#include "display/export/report_options.h"
#include "logdata/log_data_set.h"
#include "logdata/summary/log_summary.h"

namespace ardeno {

// The report's first page: the logger's name, serial number and model code, the period, the chart
// (when one is given), the recording's figures, the table of every channel with exceeded figures in
// red, and the notes. The foot is the caller's.
void drawSummaryPage(HPDF_Doc doc, PdfCanvas& canvas, const LogDataSet& data, const LogSummary& summary,
                     const RgbPicture& chart);

}  // namespace ardeno
