#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logdata/log_data_set.h"

namespace ardeno {

// Columns of the data list: sample number, date and time, then one per channel.
inline constexpr int kListColumnNumber = 0;
inline constexpr int kListColumnDate = 1;
inline constexpr int kListColumnTime = 2;
inline constexpr int kListFirstChannelColumn = 3;

// A row of a filled list shows its sample number and each shown channel with the channel's
// decimals; a row added while realtime sampling runs has no number and always one or two decimals.
enum class ListRowStyle { filled, appended };

// The alarm range of one channel in the logger configuration held in memory. `known` is false when
// no configuration has given the channel limits (both read as zero), so nothing is drawn red.
struct AlarmLimits {
  bool known = false;
  std::int32_t high = 0;
  std::int32_t low = 0;
};

// Headers before the first fill: "SN", "DATE", "TIME", "1st" .. "8th".
std::vector<std::string> initialListHeaders();
// Headers of a fill, in UTF-8: the three fixed ones and the unit text of each of the shown channels.
std::vector<std::string> listHeaders(const LogDataSet& data);
int listColumnWidth(int column);

// One value as a filled row shows it: "%6.3f", "%6.2f", "%6.1f" by decimals, "%.0f" otherwise;
// with the decimal comma "%.3f" .. "%.0f" with the first '.' turned into ','. Independent of the
// C locale.
std::string listValueText(float value, int decimals, bool excelComma);
// One value of an appended row: "%6.2f" for two decimals, "%6.1f" otherwise (or the comma form).
std::string appendedValueText(float value, int decimals, bool excelComma);

// The text of one cell of the row that shows `sample`; empty for a hidden channel (filled rows), a
// column beyond the channels, or a sample the data set no longer holds.
std::string listCellText(const LogDataSet& data, std::uint32_t sample, int column, ListRowStyle style,
                         bool excelComma);

// Red text: a value above the high or below the low limit; a value equal to a limit is not red.
bool beyondAlarmLimits(float value, const AlarmLimits& limits);
// Whether the cell of a channel column shows a value beyond its channel's limits.
bool listCellBeyondLimits(const LogDataSet& data, std::uint32_t sample, int column, ListRowStyle style,
                          const AlarmLimits& limits);

}  // namespace ardeno
