/*
 * Formats log values, time stamps and channel headers the same way for every export. printValue
 * renders a value with the channel's decimals through std::to_chars. The text form
 * (appendExportValue) and the numeric form (exportedNumber) both start from that digit string, so
 * a workbook number equals the text a CSV shows.
 */
#include "display/export/export_texts.h"

#include <algorithm>
#include <charconv>

#include "logdata/log_file.h"
#include "logdata/text_codepage.h"

namespace ardeno {

namespace {

constexpr std::size_t kPaddedWidth = 3;

// The digits of "%.Nf" with the channel's decimals (0..3, anything else as 0); returns the length.
std::size_t printValue(char (&buffer)[64], float value, int decimals) {
  // Decimals outside 1..3, such as 5 or -1, print with none.
  const int places = decimals >= 1 && decimals <= 3 ? decimals : 0;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, places);
  // On a conversion error the length is 0, so callers append no digits.
  return result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer) : 0;
}

}  // namespace

void appendExportValue(std::string& out, float value, int decimals, bool excelComma, char separator) {
  char buffer[64];
  const std::size_t length = printValue(buffer, value, decimals);
  out += separator;
  if (excelComma) {
    // With ',' as the separator, turning the decimal point into a comma would split the value into
    // two cells, so it stays '.'.
    char* dot = separator != ',' ? std::find(buffer, buffer + length, '.') : buffer + length;
    if (dot != buffer + length) *dot = ',';
  } else if (length < kPaddedWidth) {
    // Leading spaces right-align short values: 5 with no decimals becomes "  5", while "12.5" is
    // already wider and gets none.
    out.append(kPaddedWidth - length, ' ');
  }
  out.append(buffer, length);
}

std::string formatExportValue(float value, int decimals, bool excelComma, char separator) {
  std::string text;
  appendExportValue(text, value, decimals, excelComma, separator);
  return text;
}

double exportedNumber(float value, int decimals) {
  char buffer[64];
  const std::size_t length = printValue(buffer, value, decimals);
  double number = static_cast<double>(value);  // kept where the text is no number (inf, nan)
  // Reading the rounded text back gives the rounded number: 1.23456f with 2 decimals prints "1.23"
  // and yields 1.23, not the float's longer binary value. When parsing fails, number keeps the
  // value.
  std::from_chars(buffer, buffer + length, number);
  return number;
}

bool namedChannelHeaders(const LogDataSet& data) {
  // Either condition alone is enough: any log with kMaxChannels channels, or the named-channel
  // model with fewer.
  return data.channelCount == kMaxChannels || data.modelCode == kNamedChannelsModel;
}

std::string channelHeaderText(const LogDataSet& data, std::size_t channel, const std::string& unitOrLabel) {
  if (!namedChannelHeaders(data)) return unitOrLabel;
  return data.channelName[channel] + "-" + unitOrLabel;
}

void appendDate(std::string& out, const TimeStamp& stamp) {
  // The stamp is read as digits at fixed offsets: year 0..3, month 4..5, day 6..7, then hour,
  // minute and second at 8..13. It must hold at least 14 characters.
  out.append(stamp.data(), 4);
  out += '-';
  out.append(stamp.data() + 4, 2);
  out += '-';
  out.append(stamp.data() + 6, 2);
}

void appendTime(std::string& out, const TimeStamp& stamp) {
  out.append(stamp.data() + 8, 2);
  out += ':';
  out.append(stamp.data() + 10, 2);
  out += ':';
  out.append(stamp.data() + 12, 2);
}

std::string utf8Text(const std::string& raw) {
  return codePageToUtf8(raw);
}

std::string winAnsiText(const std::string& raw) {
  return raw;
}

}  // namespace ardeno
