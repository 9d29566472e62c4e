/*
 * Converts a saved log file to Fahrenheit and saves the result as a new log file in the data
 * folder, printing its path.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "logdata/log_folder.h"

namespace ardeno::cli {

int runConvert(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  // Settings overrides are removed first, so exactly one argument must remain and it must not look
  // like an option; otherwise status 2.
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return fail("usage: convert FILE.ardx", 2);

  LogDataSet data;
  const LogFileResult read = readLogFile(data, *settings, args[0]);
  if (!read.ok()) return fail(read.message);
  const std::string refusal = conversionRefusal(data);
  // A non-empty refusal stops the command before anything is converted or written.
  if (!refusal.empty()) return fail("C/F conversion is not allowed: " + refusal + ".");

  convertToFahrenheit(data, *settings);
  // The desktop program creates the log folder at start-up; the command does the same before
  // saving the converted log.
  ensureLogFolder(settings->dataFolder);
  const std::string path = logFilePath(settings->dataFolder, convertedFileName(data));
  const LogFileResult written = writeLogFile(data, path);
  if (!written.ok()) return fail("Failed. " + written.message);
  std::printf("%s\n", path.c_str());
  return 0;
}

}  // namespace ardeno::cli
