#pragma once

#include <ostream>
#include <string>

#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kCsvSaveFailed = "Failed to save to excel file.";

// One exported value: the separator followed by the value with the channel's decimals (0..3,
// anything else as 0). Normally padded to width 3; with the decimal comma option unpadded and with
// its first '.' turned into ',' unless the separator is itself ','. Independent of the C locale.
std::string formatExportValue(float value, int decimals, bool excelComma, char separator);
void appendExportValue(std::string& out, float value, int decimals, bool excelComma, char separator);

// The CSV text of the whole log: three identity lines, the header and one line per sample, every
// line ending "\r\n". Writes nothing for an empty log.
void writeCsv(std::ostream& out, const LogDataSet& data, bool excelComma, char separator = ',');

// Writes the CSV file; returns the message to show ("Save logs to <path> successfully!" or the
// failure text).
struct CsvResult {
  bool ok = false;
  std::string message;
};
CsvResult writeCsvFile(const std::string& path, const LogDataSet& data, bool excelComma);

}  // namespace ardeno
