/*
 * Carries out one export on the worker thread. writeExport picks a writer by format, and every
 * route replaces the target only once the new file is complete. Workbooks go through
 * writeWorkbookFile, which either writes beside the target and renames, or builds the file in a
 * private work folder, converts it there for the legacy format and copies the result over the
 * target. PDFs are rendered straight into writeFileReplacing's stream. Failure texts become the
 * message to show.
 */
#include "display/export/export_job.h"

#include <sys/stat.h>

#include "display/export/file_delivery.h"
#include "display/export/office_convert.h"
#include "display/export/pdf_report.h"
#include "display/export/work_folder.h"
#include "display/export/workbook_export.h"
#include "logdata/atomic_file.h"

namespace ardeno {

namespace {

ExportResult workbookResult(const std::string& path, const std::string& failure) {
  if (failure.empty()) return {true, "Save logs to " + path + " successfully!", {}};
  return {false, "Save logs to " + path + " Failed!", failure};
}

bool isDeviceOrPipe(const std::string& path) {
  struct stat info {};
  // A path that does not exist yet fails stat and counts as a plain file, so a new file takes the
  // rename route.
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// A workbook for a file is made under a temporary name beside it and renamed into place. The legacy
// format is made in a private folder, where LibreOffice converts it, and only then copied over the
// chosen file; so is any workbook for a device or a pipe, which cannot be renamed over.
std::string writeWorkbookFile(const std::string& path, bool legacy, const LogDataSet& data,
                              const ChannelLimits& limits, const ExportProgress& progress,
                              const ReportOptions& report) {
  WorkbookOptions options;
  options.limits = limits;
  options.activationEnergy = report.activationEnergy;
  options.samplesPerSheet = legacy ? kXlsSamplesPerSheet : kXlsxSamplesPerSheet;
  if (!legacy && !isDeviceOrPipe(path)) {
    return makeFileAtomically(path, [&](const std::string& temporaryPath) {
      return writeWorkbook(temporaryPath, data, options, progress);
    });
  }
  WorkFolder work;
  if (!work.ok()) return "cannot create a temporary folder";
  const std::string workbook = work.file("log.xlsx");
  // The workbook is always written first as log.xlsx; for the legacy format it is only the input
  // of the conversion.
  if (std::string failed = writeWorkbook(workbook, data, options, progress); !failed.empty()) return failed;
  std::string made = workbook;
  if (legacy) {
    std::string failed;
    // LibreOffice writes log.xls into the work folder, and its fresh profile also lives there,
    // under office-profile.
    made = convertToXls(workbook, work.path(), work.file("office-profile"), failed);
    if (made.empty()) return failed;
  }
  // Copies the result by the same replace-only-when-complete rule, which also works for a device
  // or a pipe.
  return deliverFile(made, path);
}

}  // namespace

ExportResult runExportJob(const std::string& path, const LogDataSet& data, const ChannelLimits& limits,
                          const ExportProgress& progress, const ReportOptions& report) {
  return writeExport(exportKindOf(path), path, data, limits, progress, report);
}

ExportResult writeExport(ExportKind kind, const std::string& path, const LogDataSet& data,
                         const ChannelLimits& limits, const ExportProgress& progress, const ReportOptions& report) {
  switch (kind) {
    case ExportKind::Xlsx:
      return workbookResult(path, writeWorkbookFile(path, false, data, limits, progress, report));
    case ExportKind::Xls:
      return workbookResult(path, writeWorkbookFile(path, true, data, limits, progress, report));
    case ExportKind::Pdf: {
      std::string reportFailure;
      const std::string fileFailure = writeFileReplacing(path, [&](std::ostream& out) {
        // A report failure makes the lambda return false, so the earlier file stays. Its own
        // reason is checked first below, because writeFileReplacing would only report that it
        // could not write.
        reportFailure = writePdfReport(out, data, limits, progress, report);
        return reportFailure.empty();
      });
      if (!reportFailure.empty()) return {false, reportFailure, {}};
      if (!fileFailure.empty()) return {false, "Error: " + fileFailure, {}};
      return {true, kPdfSuccess, {}};
    }
    case ExportKind::Unknown:
      break;
  }
  // Reached for ExportKind::Unknown, such as a ".csv" name or one with no extension.
  return {false, "Output File Error[" + path + "]!", {}};
}

}  // namespace ardeno
