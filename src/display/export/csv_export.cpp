#include "display/export/csv_export.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "logdata/log_file.h"

namespace ardeno {

namespace {

constexpr std::size_t kPaddedWidth = 3;

std::string fixed(float value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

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

std::string formatExportValue(float value, int decimals, bool excelComma, char separator) {
  const int places = decimals >= 1 && decimals <= 3 ? decimals : 0;
  std::string text = fixed(value, places);
  if (excelComma) {
    if (separator != ',') {
      const auto dot = text.find('.');
      if (dot != std::string::npos) text[dot] = ',';
    }
  } else if (text.size() < kPaddedWidth) {
    text.insert(0, kPaddedWidth - text.size(), ' ');
  }
  return separator + text;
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
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
    line = std::to_string(i + 1);
    writeStamp(line, data.timeStamps[i], separator);
    for (std::size_t j = 0; j < channels; ++j) {
      line += formatExportValue(data.sampleValues[i][j], data.channelDecimals[j], excelComma, separator);
    }
    line += "\r\n";
    out << line;
  }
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
