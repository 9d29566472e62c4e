/*
 * Produces the headers, column widths and cell texts of the data list from a LogDataSet, and flags
 * channel values beyond alarm limits. Columns are number, date and time, then one per channel from
 * kListFirstChannelColumn. The filled style hides channels not marked shown and formats with each
 * channel's decimals. The appended style shows every channel with one or two decimals.
 */
#include "display/data_list/data_list_rows.h"

#include <algorithm>
#include <charconv>

#include "logdata/text_codepage.h"

namespace ardeno {

namespace {

constexpr int kNumberWidth = 50;
constexpr int kDateWidth = 80;
constexpr int kTimeWidth = 70;
constexpr int kChannelWidth = 60;
constexpr std::size_t kPaddedWidth = 6;

// "%.Nf" without the C locale; `padded` right-aligns to the width of "%6.Nf".
std::string fixedText(float value, int places, bool padded, bool excelComma) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, places);
  // On a failed conversion the text is empty.
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  if (excelComma) {
    // With excelComma the decimal point becomes a comma and no padding is added.
    if (const std::size_t dot = text.find('.'); dot != std::string::npos) text[dot] = ',';
  } else if (padded && text.size() < kPaddedWidth) {
    // For example "3.5" becomes "   3.5".
    text.insert(0, kPaddedWidth - text.size(), ' ');
  }
  return text;
}

bool holdsChannel(const LogDataSet& data, std::uint32_t sample, int column) {
  const int channel = column - kListFirstChannelColumn;
  // The channel must lie below both channelCount and kMaxChannels.
  return sample < data.sampleCount && channel >= 0 &&
         channel < static_cast<int>(std::min<std::uint32_t>(data.channelCount, kMaxChannels));
}

bool cellShown(const LogDataSet& data, int channel, ListRowStyle style) {
  return style == ListRowStyle::appended || data.channelShown[static_cast<std::size_t>(channel)] != 0;
}

}  // namespace

std::vector<std::string> initialListHeaders() {
  return {"SN", "DATE", "TIME", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
}

std::vector<std::string> listHeaders(const LogDataSet& data) {
  std::vector<std::string> headers{"SN", "DATE", "TIME"};
  // Headers follow shownChannelCount, one unit per channel, converted from the code page to UTF-8.
  const std::size_t channels = std::min<std::size_t>(data.shownChannelCount, kMaxChannels);
  for (std::size_t j = 0; j < channels; ++j) headers.push_back(codePageToUtf8(data.channelUnit[j]));
  return headers;
}

int listColumnWidth(int column) {
  switch (column) {
    case kListColumnNumber:
      return kNumberWidth;
    case kListColumnDate:
      return kDateWidth;
    case kListColumnTime:
      return kTimeWidth;
    default:
      return kChannelWidth;
  }
}

std::string listValueText(float value, int decimals, bool excelComma) {
  // Decimals outside 1 to 3 give a whole number without padding; decimals 2 and 12.5 give "
  // 12.50".
  const int places = decimals >= 1 && decimals <= 3 ? decimals : 0;
  return fixedText(value, places, places > 0, excelComma);
}

std::string appendedValueText(float value, int decimals, bool excelComma) {
  // Decimals 2 gives two places and any other value gives one, always padded.
  return fixedText(value, decimals == 2 ? 2 : 1, true, excelComma);
}

std::string listCellText(const LogDataSet& data, std::uint32_t sample, int column, ListRowStyle style,
                         bool excelComma) {
  // A sample past the end leaves every column empty, number, date and time included.
  if (sample >= data.sampleCount) return {};
  const TimeStamp& s = data.timeStamps[sample];
  switch (column) {
    case kListColumnNumber:
      return std::to_string(sample + 1);
    case kListColumnDate:
      // Writes the date as YYYY-MM-DD and the time as hh:mm:ss, straight from the stamp
      // characters.
      return {s[0], s[1], s[2], s[3], '-', s[4], s[5], '-', s[6], s[7]};
    case kListColumnTime:
      return {s[8], s[9], ':', s[10], s[11], ':', s[12], s[13]};
    default:
      break;
  }
  if (!holdsChannel(data, sample, column)) return {};
  const int channel = column - kListFirstChannelColumn;
  if (!cellShown(data, channel, style)) return {};
  const float value = data.sampleValues[sample][static_cast<std::size_t>(channel)];
  const int decimals = data.channelDecimals[static_cast<std::size_t>(channel)];
  return style == ListRowStyle::filled ? listValueText(value, decimals, excelComma)
                                       : appendedValueText(value, decimals, excelComma);
}

bool beyondAlarmLimits(float value, const AlarmLimits& limits) {
  // Limits apply only when known. Both comparisons are strict, so a value equal to a limit is
  // within, and the limits are cast to float first.
  return limits.known && (value > static_cast<float>(limits.high) || value < static_cast<float>(limits.low));
}

bool listCellBeyondLimits(const LogDataSet& data, std::uint32_t sample, int column, ListRowStyle style,
                          const AlarmLimits& limits) {
  // Applies the same range and shown checks as the cell text, so an empty cell is never flagged.
  if (!holdsChannel(data, sample, column)) return false;
  const int channel = column - kListFirstChannelColumn;
  return cellShown(data, channel, style) &&
         beyondAlarmLimits(data.sampleValues[sample][static_cast<std::size_t>(channel)], limits);
}

}  // namespace ardeno
