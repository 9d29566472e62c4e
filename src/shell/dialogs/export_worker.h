#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "display/export/export_job.h"

namespace ardeno {

inline constexpr const char* kThreadStartFailed = "Output File Failed";

// Runs the export of `path` on a worker thread while CFileOutputProgressDlg is shown modally; the
// window goes on repainting meanwhile. The worker writes from its own copy of the data set, so
// nothing that happens on the window thread (realtime readings) can change what it reads. Returns
// nothing when the thread could not be started ("Output File Failed" has then been shown).
std::optional<ExportResult> runExportWorker(QWidget* parent, const std::string& path, const LogDataSet& data,
                                            const ChannelLimits& limits, const ReportOptions& report);

}  // namespace ardeno
