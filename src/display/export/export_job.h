#pragma once

#include <string>

#include "display/export/export_file_names.h"
#include "display/export/export_limits.h"
#include "display/export/export_progress.h"
#include "display/export/report_options.h"
#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kPdfSuccess = "Success!";

// Outcome of a threaded export: `message` is the text to show, `detail` says why a failure
// happened where the message does not.
struct ExportResult {
  bool ok = false;
  std::string message;
  std::string detail;
};

// The work of the export worker thread: chooses the writer by the extension of `path` (".pdf", ".xls"
// or ".xlsx", any case) and writes the file. The new file replaces an earlier one of that name only
// once it is complete; on any failure the earlier file is left as it was. Reads `data` only.
ExportResult runExportJob(const std::string& path, const LogDataSet& data, const ChannelLimits& limits,
                          const ExportProgress& progress, const ReportOptions& report = {});

// The same with the format given, whatever the name (ardeno-cli --pdf /dev/stdout).
ExportResult writeExport(ExportKind kind, const std::string& path, const LogDataSet& data,
                         const ChannelLimits& limits, const ExportProgress& progress,
                         const ReportOptions& report = {});

}  // namespace ardeno
