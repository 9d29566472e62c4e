/*
 * Turns a log into CSV text and saves it as a file. writeCsv writes the identity lines and the
 * header, quoting logger, serial and channel texts through csvTextCell. It then builds one line
 * per sample into a string that goes to the stream in blocks. writeCsvFile passes writeCsv to
 * writeFileReplacing, which decides whether the content replaces the file, and turns the outcome
 * into the text to show.
 */
#include "display/export/csv_export.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "display/export/file_delivery.h"

namespace ardeno {

std::string csvTextCell(const std::string& text, char separator) {
  // A leading =, +, - or @ would make a spreadsheet evaluate the cell; for example "-5 C" goes out
  // as "'-5 C", in quotes.
  const bool formulaStart =
      !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
  // The separator is added to the set, so a semicolon-separated file still quotes a text that
  // holds a semicolon.
  const bool splits = text.find_first_of(std::string(",\"\r\n") + separator) != std::string::npos;
  if (!formulaStart && !splits) return text;
  std::string cell = "\"";
  if (formulaStart) cell += '\'';
  for (char c : text) {
    cell += c;
    if (c == '"') cell += '"';
  }
  return cell + "\"";
}

void writeCsv(std::ostream& out, const LogDataSet& data, bool excelComma, char separator) {
  if (data.sampleCount == 0) return;
  // The count is clamped so that the channel arrays are never indexed past kMaxChannels.
  const std::size_t channels = std::min<std::size_t>(data.channelCount, kMaxChannels);
  out << "Logger Name:" << separator << csvTextCell(loggerNameText(data), separator) << "\r\n";
  out << "Serial Number:" << separator << csvTextCell(serialNumberText(data), separator) << "\r\n";
  out << "Logs Amount:" << separator << static_cast<int>(data.sampleCount) << "\r\n";
  std::string line = "SN";
  line += separator;
  line += "DATE";
  line += separator;
  line += "TIME";
  for (std::size_t j = 0; j < channels; ++j) {
    line += separator;
    line += csvTextCell(channelHeaderText(data, j, data.channelUnit[j]), separator);
  }
  out << line << "\r\n";
  // Lines are collected into blocks so that the stream is not called per value.
  constexpr std::size_t kBlockSize = 64 * 1024;
  line.clear();
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
    char number[16];
    // Sample numbers are 1-based, and to_chars writes no terminator, so only the digits up to ptr
    // are appended.
    line.append(number, std::to_chars(number, number + sizeof number, i + 1).ptr);
    line += separator;
    appendDate(line, data.timeStamps[i]);
    line += separator;
    appendTime(line, data.timeStamps[i]);
    for (std::size_t j = 0; j < channels; ++j) {
      // appendExportValue writes its own leading separator, so none is added here.
      appendExportValue(line, data.sampleValues[i][j], data.channelDecimals[j], excelComma, separator);
    }
    line += "\r\n";
    if (line.size() >= kBlockSize) {
      out << line;
      line.clear();
    }
  }
  // Writes out what is left, which is less than one block.
  out << line;
}

CsvResult writeCsvFile(const std::string& path, const LogDataSet& data, bool excelComma) {
  const std::string failed = writeFileReplacing(path, [&](std::ostream& out) {
    // The lambda always returns true; a failed write shows in the stream's state, which
    // writeFileReplacing checks.
    writeCsv(out, data, excelComma);
    return true;
  });
  if (!failed.empty()) return {false, kCsvSaveFailed, failed};
  return {true, "Save logs to " + path + " successfully!", {}};
}

}  // namespace ardeno
