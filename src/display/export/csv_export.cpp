#include "display/export/csv_export.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "logdata/log_file.h"

namespace ardeno {

namespace {

constexpr std::size_t kPaddedWidth = 3;

bool namedHeader(const LogDataSet& data) {
  return data.channelCount == kMaxChannels || data.modelCode == kNamedChannelsModel;
}

void writeStamp(std::string& line, const TimeStamp& s, char separator) {
  line += separator;
  line.append(s.data(), 4);
  line += '-';
  line.append(s.data() + 4, 2);
  line += '-';
  line.append(s.data() + 6, 2);
  line += separator;
  line.append(s.data() + 8, 2);
  line += ':';
  line.append(s.data() + 10, 2);
  line += ':';
  line.append(s.data() + 12, 2);
}

}  // namespace

void appendExportValue(std::string& out, float value, int decimals, bool excelComma, char separator) {
  const int places = decimals >= 1 && decimals <= 3 ? decimals : 0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, places);
  const std::size_t length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer) : 0;
  out += separator;
  if (excelComma) {
    char* dot = separator != ',' ? std::find(buffer, buffer + length, '.') : buffer + length;
    if (dot != buffer + length) *dot = ',';
  } else if (length < kPaddedWidth) {
    out.append(kPaddedWidth - length, ' ');
  }
  out.append(buffer, length);
}

std::string formatExportValue(float value, int decimals, bool excelComma, char separator) {
  std::string text;
  appendExportValue(text, value, decimals, excelComma, separator);
  return text;
}

void writeCsv(std::ostream& out, const LogDataSet& data, bool excelComma, char separator) {
  if (data.sampleCount == 0) return;
  const std::size_t channels = std::min<std::size_t>(data.channelCount, kMaxChannels);
  out << "Logger Name:" << separator << loggerNameText(data) << "\r\n";
  out << "Serial Number:" << separator << serialNumberText(data) << "\r\n";
  out << "Logs Amount:" << separator << static_cast<int>(data.sampleCount) << "\r\n";
  std::string line = "SN";
  line += separator;
  line += "DATE";
  line += separator;
  line += "TIME";
  for (std::size_t j = 0; j < channels; ++j) {
    line += separator;
    if (namedHeader(data)) line += data.channelName[j] + "-";
    line += data.channelUnit[j];
  }
  out << line << "\r\n";
  // Lines are collected into blocks so that the stream is not called per value.
  constexpr std::size_t kBlockSize = 64 * 1024;
  line.clear();
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
    char number[16];
    line.append(number, std::to_chars(number, number + sizeof number, i + 1).ptr);
    writeStamp(line, data.timeStamps[i], separator);
    for (std::size_t j = 0; j < channels; ++j) {
      appendExportValue(line, data.sampleValues[i][j], data.channelDecimals[j], excelComma, separator);
    }
    line += "\r\n";
    if (line.size() >= kBlockSize) {
      out << line;
      line.clear();
    }
  }
  out << line;
}

CsvResult writeCsvFile(const std::string& path, const LogDataSet& data, bool excelComma) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return {false, kCsvSaveFailed};
  writeCsv(out, data, excelComma);
  out.close();
  if (!out) return {false, kCsvSaveFailed};
  return {true, "Save logs to " + path + " successfully!"};
}

}  // namespace ardeno
