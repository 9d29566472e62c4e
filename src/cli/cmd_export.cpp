#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "display/export/csv_export.h"
#include "logdata/log_file.h"

namespace ardeno::cli {

int runExport(const std::vector<std::string>& arguments) {
  constexpr const char* kUsage = "usage: export FILE.ardx --csv OUT.csv [--excel-comma]";
  std::vector<std::string> args = arguments;
  std::string error;
  auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  if (takeFlag(args, "--excel-comma")) settings->showExcelComma = settings->showExcelComma ? 0 : 1;
  const auto csvPath = takeOption(args, "--csv", error);
  if (!error.empty()) return fail(error, 2);
  if (!csvPath || args.size() != 1 || args[0].rfind("--", 0) == 0) return fail(kUsage, 2);

  LogDataSet data;
  const LogFileResult read = readLogFile(data, *settings, args[0]);
  if (!read.ok()) return fail(read.message);
  if (data.sampleCount == 0) return fail("the log has no samples; nothing to export");
  const CsvResult written = writeCsvFile(*csvPath, data, settings->showExcelComma != 0);
  if (!written.ok) return fail(written.message);
  std::printf("%s\n", written.message.c_str());
  return 0;
}

}  // namespace ardeno::cli
