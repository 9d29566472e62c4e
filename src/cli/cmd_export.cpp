/*
 * Implements the export command: it strips the CSV, spreadsheet, PDF, limit and (when built with
 * display support) picture options from the arguments, requires exactly one log file to remain,
 * reads it and writes each requested output in turn. The CSV goes first, then the --xlsx, --xls
 * and --pdf requests in that fixed order whatever their order on the command line, then the chart
 * pictures. Option errors exit with code 2 before anything is read. The first write that fails
 * ends the run, and files already written stay in place.
 */
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "display/export/csv_export.h"
#include "display/export/export_job.h"
#include "logdata/log_file.h"
#ifdef ARDENO_WITH_DISPLAY
#include "display/chart/chart_picture_files.h"
#endif

namespace ardeno::cli {

namespace {

// Logs shorter than this are written before a progress line would be worth reading.
constexpr std::uint32_t kProgressLineSamples = 10000;

// Maps one output option to the export kind that writeExport produces for it.
struct FormatOption {
  const char* option;
  ExportKind kind;
};
constexpr FormatOption kFormats[] = {
    {"--xlsx", ExportKind::Xlsx}, {"--xls", ExportKind::Xls}, {"--pdf", ExportKind::Pdf}};

struct Request {
  ExportKind kind;
  std::string path;
};

// "--high 30,80 --low -5,20": the alarm limits of channels 1, 2, ... for the red values; a log file
// does not carry them.
bool takeLimits(std::vector<std::string>& args, ChannelLimits& limits, std::string& error) {
  // lists[0] collects the --low values and lists[1] the --high values, matching the order of
  // options.
  std::vector<std::int32_t> lists[2];
  const char* options[2] = {"--low", "--high"};
  for (int k = 0; k < 2; ++k) {
    const auto text = takeOption(args, options[k], error);
    if (!error.empty()) return false;
    if (!text) continue;
    const char* at = text->data();
    const char* end = text->data() + text->size();
    // Trace of "30,80": 30 is read and at moves past the comma; 80 ends at end, so at becomes
    // end+1 and the loop stops. An empty text or a trailing comma leaves at equal to end, where
    // from_chars fails and the option is refused.
    while (at <= end) {
      std::int32_t value = 0;
      const auto parsed = std::from_chars(at, end, value);
      // A value past kMaxChannels is refused before it is stored, as is any character after a
      // number other than a comma.
      if (parsed.ec != std::errc() || (parsed.ptr != end && *parsed.ptr != ',') ||
          lists[k].size() == kMaxChannels) {
        error =
            std::string(options[k]) + " takes up to 8 whole numbers separated by commas, not '" + *text + "'";
        return false;
      }
      lists[k].push_back(value);
      at = parsed.ptr + 1;
    }
  }
  // Giving only one of the two options counts as a mismatch too, since the missing one leaves an
  // empty list, e.g. --high 30 alone gives sizes 0 and 1.
  if (lists[0].size() != lists[1].size()) {
    error = "--low and --high need the same number of channels";
    return false;
  }
  // Both zero is a channel without limits, as on the loggers and in the desktop program.
  for (std::size_t j = 0; j < lists[0].size(); ++j)
    limits[j] = {lists[1][j] != 0 || lists[0][j] != 0, lists[1][j], lists[0][j]};
  // Channels past the end of the lists keep whatever the caller's ChannelLimits held.
  return true;
}

// On a terminal, one line that counts up while a long export runs.
ExportProgress progressLine(const std::string& path, std::uint32_t samples) {
  // An empty ExportProgress is returned for logs under kProgressLineSamples or when stderr is not
  // a terminal, so redirected output gets no carriage returns.
  if (samples < kProgressLineSamples || !::isatty(STDERR_FILENO)) return {};
  // The lambda keeps its own copy of the path, so it stays valid after the caller's string is
  // gone. Each call rewrites the same line through \r; 2500 of 10000 shows 25.0%, a total of 0
  // shows 100%, and the line is ended once done reaches total.
  return [path](std::uint64_t done, std::uint64_t total) {
    const double percent = total == 0 ? 100.0 : std::min(100.0, 100.0 * static_cast<double>(done) / total);
    std::fprintf(stderr, "\rexporting %s: %5.1f%%", path.c_str(), percent);
    if (done >= total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  };
}

}  // namespace

int runExport(const std::vector<std::string>& arguments) {
#ifdef ARDENO_WITH_DISPLAY
  constexpr const char* kUsage =
      "usage: export FILE.ardx [--csv OUT.csv [--excel-comma|--no-excel-comma]] [--xlsx OUT.xlsx] [--xls "
      "OUT.xls] [--pdf "
      "OUT.pdf] "
      "[--low L1,L2.. --high H1,H2..] [--bmp OUT.bmp] [--png OUT.png] [--size WxH]";
#else
  constexpr const char* kUsage =
      "usage: export FILE.ardx [--csv OUT.csv [--excel-comma|--no-excel-comma]] [--xlsx OUT.xlsx] [--xls "
      "OUT.xls] [--pdf "
      "OUT.pdf] "
      "[--low L1,L2.. --high H1,H2..]";
#endif
  // Each take call removes what it consumes from this copy, so after all of them only the log file
  // path should be left.
  std::vector<std::string> args = arguments;
  std::string error;
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  // With both flags given, --no-excel-comma is checked second and wins.
  if (takeFlag(args, "--excel-comma")) settings->showExcelComma = 1;
  if (takeFlag(args, "--no-excel-comma")) settings->showExcelComma = 0;
  const auto csvPath = takeOption(args, "--csv", error);
  if (!error.empty()) return fail(error, 2);
  std::vector<Request> requests;
  // Requests are gathered in kFormats order, not in command-line order.
  for (const FormatOption& format : kFormats) {
    const auto path = takeOption(args, format.option, error);
    if (!error.empty()) return fail(error, 2);
    if (path) requests.push_back({format.kind, *path});
  }
  ChannelLimits limits;
  if (!takeLimits(args, limits, error)) return fail(error, 2);
#ifdef ARDENO_WITH_DISPLAY
  const chart::PictureRequest pictures = chart::takePictureOptions(args, error);
  if (!error.empty()) return fail(error, 2);
  const bool picturesWanted = pictures.wanted();
#else
  const bool picturesWanted = false;
#endif
  // Refused when nothing is requested, when zero or several arguments remain, or when the one left
  // starts with "--", an option no take call recognised.
  if ((!csvPath && requests.empty() && !picturesWanted) || args.size() != 1 || args[0].rfind("--", 0) == 0)
    return fail(kUsage, 2);

  LogDataSet data;
  const LogFileResult read = readLogFile(data, *settings, args[0]);
  if (!read.ok()) return fail(read.message);
  // An empty log is refused before any output file is created.
  if (data.sampleCount == 0) return fail("the log has no samples; nothing to export");
  if (csvPath) {
    const CsvResult written = writeCsvFile(*csvPath, data, settings->showExcelComma != 0);
    if (!written.ok) return fail(written.message + " (" + written.detail + ")");
    std::printf("%s\n", written.message.c_str());
  }
  ReportOptions report;
  report.activationEnergy = settings->activationEnergy;
#ifdef ARDENO_WITH_DISPLAY
  // The chart is built only when a PDF is requested, and at most once, because a filled
  // report.chart skips later builds.
  for (const Request& request : requests)
    if (request.kind == ExportKind::Pdf && report.chart.empty()) report.chart = chart::reportChartWithoutDisplay(data);
#endif
  for (const Request& request : requests) {
    const ExportResult result = writeExport(request.kind, request.path, data, limits,
                                            progressLine(request.path, data.sampleCount), report);
    if (!result.ok)
      return fail(result.detail.empty() ? result.message : result.message + " (" + result.detail + ")");
    // The report's own message ("Success!") does not name the file; scripts get the same line for
    // every format.
    std::printf("Save logs to %s successfully!\n", request.path.c_str());
  }
#ifdef ARDENO_WITH_DISPLAY
  // Pictures come last, after every export succeeded; this report is a fresh string for the
  // picture messages and shadows the ReportOptions above.
  if (picturesWanted) {
    std::string report;
    if (!chart::writeChartPictures(data, pictures, report)) return fail(report);
    std::printf("%s", report.c_str());
  }
#endif
  return 0;
}

}  // namespace ardeno::cli
