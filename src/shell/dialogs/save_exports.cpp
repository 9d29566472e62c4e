/*
 * Implements Save To Excel and Save To PDF. Each asks for a name with a Qt save dialog that does
 * not confirm overwriting itself, lets the export name rules form the final path, asks before
 * replacing an existing file and then writes. CSV is written on the window thread by writeCsvFile;
 * xls, xlsx and PDF go through runExportWorker with a ChannelLimits table filled from the caller's
 * limitsOf, and the outcome is shown in a message box. An empty data set or a cancelled dialog
 * ends either command without a message.
 */
#include "shell/dialogs/save_exports.h"

#include "shell/dialogs/replace_question.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "display/chart/chart_image.h"
#include "display/export/csv_export.h"
#include "display/export/export_file_names.h"
#include "shell/dialogs/export_worker.h"
#include "shell/dialogs/msg_dlg.h"

namespace ardeno {

namespace {

// The filter order gives the 1-based number passed to chooseExcelFile: 1 for csv, 2 for xls, 3 for
// xlsx.
const QStringList kExcelFilters = {"csv File(*.csv)", "Excel File(*.xls)", "Excel Workbook File(*.xlsx)"};
const QStringList kPdfFilters = {"pdf(*.pdf)"};

// Decodes file-system-encoded bytes for display.
QString shown(const std::string& text) {
  return QFile::decodeName(QByteArray::fromStdString(text));
}

// The save dialog; returns the chosen name (in the file system's encoding) and the filter's
// 1-based number, or an empty name when cancelled. An existing file is asked about later, once
// the name rules have made the final name.
std::pair<std::string, int> askFileName(QWidget* parent, const QString& title, const QStringList& filters) {
  QFileDialog dialog(parent, title);
  dialog.setObjectName("exportFileDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return {QFile::encodeName(dialog.selectedFiles().first()).toStdString(),
          static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

void showOutcome(QWidget* parent, const ExportResult& result) {
  QMessageBox box(result.ok ? QMessageBox::Information : QMessageBox::Critical, "Ardeno",
                  shown(result.message).trimmed(), QMessageBox::Ok, parent);
  box.setObjectName("exportMessage");
  if (!result.detail.empty()) box.setInformativeText(shown(result.detail));
  box.exec();
}

void runWorker(QWidget* parent, const std::string& path, const LogDataSet& data, const LimitsOfChannel& limitsOf,
               const ReportOptions& report) {
  ChannelLimits limits;
  // One entry per channel slot, asked for by its 0-based index.
  for (std::size_t j = 0; j < limits.size(); ++j) limits[j] = limitsOf(static_cast<int>(j));
  // No outcome is shown when the thread could not start; runExportWorker has already reported
  // that.
  if (const auto result = runExportWorker(parent, path, data, limits, report)) showOutcome(parent, *result);
}

}  // namespace

void saveToExcel(QWidget* parent, const LogDataSet& data, const AppSettings& settings,
                 const LimitsOfChannel& limitsOf) {
  if (data.sampleCount == 0) return;
  const auto [chosen, filter] = askFileName(parent, "Save To Excel", kExcelFilters);
  if (chosen.empty()) return;
  const ExcelFileChoice choice = chooseExcelFile(chosen, filter);
  // When chooseExcelFile refuses the name nothing is written and no message is shown here.
  if (choice.refused || !askBeforeReplacing(parent, shown(choice.path))) return;
  // Workbooks go through the worker with the current activation energy; only CSV is written on
  // this thread.
  if (choice.format != ExcelFormat::Csv) {
    ReportOptions report;
    report.activationEnergy = settings.activationEnergy;
    runWorker(parent, choice.path, data, limitsOf, report);
    return;
  }
  // The comma setting goes to writeCsvFile as a flag.
  const CsvResult written = writeCsvFile(choice.path, data, settings.showExcelComma != 0);
  if (!written.ok) {
    // Message and detail are joined with the CR LF that setMessage turns into a line break, in a
    // dialog that does not block the caller.
    CMsgDlg::open(parent, shown(written.message + "\r\n" + written.detail));
    return;
  }
  // Success uses the same box as the worker's exports, with no detail.
  showOutcome(parent, {true, written.message, {}});
}

void saveToPdf(QWidget* parent, const LogDataSet& data, const AppSettings& settings, const LimitsOfChannel& limitsOf) {
  if (data.sampleCount == 0) return;
  const std::string chosen = askFileName(parent, "Save To PDF", kPdfFilters).first;
  if (chosen.empty()) return;
  // pdfFileName forms the final name from the chosen one, and that name is the one checked for
  // replacing.
  const std::string path = pdfFileName(chosen);
  if (!askBeforeReplacing(parent, shown(path))) return;
  ReportOptions report;
  report.activationEnergy = settings.activationEnergy;
  // Drawing blanks erased name bytes in the data set it is given; the log itself stays as it is.
  LogDataSet drawn = data;
  // The chart is rendered on this thread before the worker starts and travels to it in report.
  report.chart = chart::renderReportChart(drawn);
  // The worker gets the unchanged data, not the copy the chart was drawn from.
  runWorker(parent, path, data, limitsOf, report);
}

}  // namespace ardeno
