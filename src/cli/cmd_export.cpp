#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "display/export/csv_export.h"
#include "logdata/log_file.h"
#ifdef ARDENO_WITH_DISPLAY
#include "display/chart/chart_picture_files.h"
#endif

namespace ardeno::cli {

int runExport(const std::vector<std::string>& arguments) {
#ifdef ARDENO_WITH_DISPLAY
  constexpr const char* kUsage =
      "usage: export FILE.ardx [--csv OUT.csv [--excel-comma]] [--bmp OUT.bmp] [--png OUT.png] [--size WxH]";
#else
  constexpr const char* kUsage = "usage: export FILE.ardx --csv OUT.csv [--excel-comma]";
#endif
  std::vector<std::string> args = arguments;
  std::string error;
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (takeFlag(args, "--excel-comma")) settings->showExcelComma = settings->showExcelComma ? 0 : 1;
  const auto csvPath = takeOption(args, "--csv", error);
  if (!error.empty()) return fail(error, 2);
#ifdef ARDENO_WITH_DISPLAY
  const chart::PictureRequest pictures = chart::takePictureOptions(args, error);
  if (!error.empty()) return fail(error, 2);
  const bool picturesWanted = pictures.wanted();
#else
  const bool picturesWanted = false;
#endif
  if ((!csvPath && !picturesWanted) || args.size() != 1 || args[0].rfind("--", 0) == 0) return fail(kUsage, 2);

  LogDataSet data;
  const LogFileResult read = readLogFile(data, *settings, args[0]);
  if (!read.ok()) return fail(read.message);
  if (data.sampleCount == 0) return fail("the log has no samples; nothing to export");
  if (csvPath) {
    const CsvResult written = writeCsvFile(*csvPath, data, settings->showExcelComma != 0);
    if (!written.ok) return fail(written.message);
    std::printf("%s\n", written.message.c_str());
  }
#ifdef ARDENO_WITH_DISPLAY
  if (picturesWanted) {
    std::string report;
    if (!chart::writeChartPictures(data, pictures, report)) return fail(report);
    std::printf("%s", report.c_str());
  }
#endif
  return 0;
}

}  // namespace ardeno::cli
