#pragma once

#include <optional>
#include <string>
#include <vector>

#include "logdata/log_data_set.h"
#include "logdata/summary/log_summary.h"

namespace ardeno {

// What a red figure means, for the views that have colours.
inline constexpr const char* kRedMeaning = "Red: a value above its channel's high limit or below its low limit.";

// The texts of the summary as every view shows them.
std::string verdictText(Verdict verdict);
// "3 d 04:05:06", or "04:05:06" below a day.
std::string durationText(std::int64_t seconds);
// "2024-03-05 14:30:15"
std::string summaryStampText(const TimeStamp& stamp);
// A value with the given number of decimals (0..3), in the C locale.
std::string summaryNumberText(double value, int decimals);

// One cell of the summary table: its text, the number a workbook stores (none for texts, stamps
// and durations) and whether it shows a limit that was exceeded.
struct SummaryCell {
  std::string text;
  std::optional<double> number;
  bool red = false;
};

struct SummaryLine {
  std::string label;
  SummaryCell value;
};

// The summary laid out once for the report page, the workbook sheet and the desktop pane: the
// recording's lines, then a table with one column per channel and one row per quantity. Channel
// heads are the channels' labels as the log holds them (code-page bytes); every other text is
// ASCII. `notes` say what was left out or ignored.
struct SummaryTable {
  std::vector<SummaryLine> recording;
  std::vector<std::string> channelHeads;
  struct Row {
    std::string label;
    std::vector<SummaryCell> cells;  // one per channel
  };
  std::vector<Row> rows;
  std::vector<std::string> notes;
};

SummaryTable summaryTable(const LogDataSet& data, const LogSummary& summary);

// "Temp(oC) 2.0 .. 8.0; Humi(%RH) none": the limits each channel was judged by, for the report.
std::string limitsAppliedText(const LogDataSet& data, const LogSummary& summary);

}  // namespace ardeno
