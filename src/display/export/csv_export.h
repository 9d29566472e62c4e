#pragma once

#include <ostream>
#include <string>

#include "display/export/export_texts.h"
#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kCsvSaveFailed = "Failed to save to excel file.";

// A text cell (a logger, channel or unit name) as a spreadsheet takes it for text: a cell that
// would start a formula (=, +, -, @) or split the line (the separator, a comma, a quote, a line
// break) is put in quotes, its quotes doubled and a formula start led by an apostrophe; any other
// text goes out byte for byte.
std::string csvTextCell(const std::string& text, char separator);

// The CSV text of the whole log: three identity lines, the header and one line per sample, every
// line ending "\r\n". Writes nothing for an empty log.
void writeCsv(std::ostream& out, const LogDataSet& data, bool excelComma, char separator = ',');

// Writes the CSV file; returns the message to show ("Save logs to <path> successfully!" or the
// failure text, with the reason in `detail`). An earlier file of that name is replaced only by a
// complete new one.
struct CsvResult {
  bool ok = false;
  std::string message;
  std::string detail;
};
CsvResult writeCsvFile(const std::string& path, const LogDataSet& data, bool excelComma);

}  // namespace ardeno
