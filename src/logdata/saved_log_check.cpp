/*
 * Reads a saved download back from disk and reports in words how it differs from the samples still
 * in memory.
 */
#include "logdata/saved_log_check.h"

#include <memory>

#include "logdata/log_file.h"

namespace ardeno {

std::string savedLogDifference(const LogDataSet& arrived, const AppSettings& settings) {
  auto back = std::make_unique<LogDataSet>();
  const LogFileResult read = readLogFile(*back, settings, arrived.currentFilePath);
  if (!read.ok()) {
    // The reader's message starts with line breaks ("\r\nFile format error."). They are stripped
    // so the message reads inside one sentence, and an all-blank message is kept whole.
    const auto start = read.message.find_first_not_of("\r\n ");
    return "the saved file does not read back: " + read.message.substr(start == std::string::npos ? 0 : start);
  }
  const std::uint32_t n = arrived.sampleCount;
  if (back->sampleCount != n)
    return "the saved file holds " + std::to_string(back->sampleCount) + " samples, not the " +
           std::to_string(n) + " that arrived";
  // Only the ends are compared. With no samples there is no stamp to compare.
  if (n > 0 && (back->timeStamps[0] != arrived.timeStamps[0] || back->timeStamps[n - 1] != arrived.timeStamps[n - 1]))
    return "the saved file's first or last time stamp differs from what arrived";
  return {};
}

}  // namespace ardeno
