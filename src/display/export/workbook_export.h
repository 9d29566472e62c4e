#pragma once

#include <cstdint>
#include <string>

#include "display/export/export_limits.h"
#include "display/export/export_progress.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Rows above the samples on every sheet: logger name, serial number, logs amount, column heads.
inline constexpr std::uint32_t kWorkbookHeadRows = 4;
// A legacy .xls sheet ends at row 65536; longer logs go on in further sheets.
inline constexpr std::uint32_t kXlsSamplesPerSheet = 65536 - kWorkbookHeadRows;
inline constexpr std::uint32_t kXlsxSamplesPerSheet = 1048576 - kWorkbookHeadRows;

inline constexpr const char* kSummarySheetName = "Summary";

struct WorkbookOptions {
  ChannelLimits limits;
  double activationEnergy = kDefaultActivationEnergy;
  std::uint32_t samplesPerSheet = kXlsxSamplesPerSheet;
};

// Writes the log as an .xlsx workbook at `path` (libxlsxwriter in constant-memory mode, so memory
// stays flat however long the log is). The first sheet, "Summary", holds the log's summary; the
// data sheets follow, the first named after the logger (with " (log)" added should that name be
// "Summary"); each further
// sheet repeats the four head rows. Values are number cells rounded to the channel's decimals,
// red where outside the channel's alarm limits. Progress counts cells: (channels + 3) per sample.
// Returns an empty string on success, otherwise what failed.
std::string writeWorkbook(const std::string& path, const LogDataSet& data, const WorkbookOptions& options,
                          const ExportProgress& progress);

// A valid sheet name made from a UTF-8 logger name: at most 31 characters, none of []:*?/\ or
// control characters, no apostrophe at either end, never empty. Sheet 2 on get " (2)" and so on.
std::string sheetName(const std::string& loggerName, std::uint32_t sheetNumber);

}  // namespace ardeno
