/*
 * Lays a LogSummary out as labelled texts and numbers that every view can show. summaryTable
 * writes the recording's lines, then uses TableBuilder, whose addRow calls one member function per
 * channel to build each row, so each quantity is written once and repeated across the columns.
 * Each cell carries its text, an optional number for the workbook and a red flag for a figure
 * beyond a limit. The free text helpers format durations, stamps and numbers the same way for
 * every view, and limitsAppliedText gives all the limits on one line.
 */
#include "logdata/summary/summary_table.h"

#include <algorithm>
#include <cstdio>

namespace ardeno {

namespace {

constexpr int kMeanDecimals = 2;

// Formats one double with a printf format into a 64-byte buffer; snprintf cuts off anything
// longer.
std::string numberOf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A limit as it was given: up to three decimals, no trailing zeros.
std::string limitNumberText(double value) {
  // %.3f always writes a point, so the loop stops there. 8 gives "8.000", then "8.", then "8"; 2.5
  // gives "2.5".
  std::string text = summaryNumberText(value, 3);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// A text cell has no number, so a workbook stores it as text.
SummaryCell textCell(std::string text, bool red = false) { return {std::move(text), std::nullopt, red}; }

// The number travels with its text so that the workbook can store the value rather than the
// rounded text.
SummaryCell numberCell(double value, int decimals, bool red = false) {
  return {summaryNumberText(value, decimals), value, red};
}

SummaryCell stampCell(const LogDataSet& data, std::optional<std::uint32_t> index) {
  return textCell(index ? summaryStampText(data.timeStamps[*index]) : "-");
}

// Holds a channel's display decimals to the 0..3 that summaryNumberText has formats for.
int decimalsOf(const LogDataSet& data, std::size_t channel) {
  return std::clamp(data.channelDecimals[channel], 0, 3);
}

class TableBuilder {
 public:
  TableBuilder(const LogDataSet& data, const LogSummary& summary, SummaryTable& table)
      : data_(data), summary_(summary), table_(table) {}

  // Calls the given member once per channel, in the channels' order, so each row has exactly one
  // cell per channel head.
  void addRow(const std::string& label, SummaryCell (TableBuilder::*cellOf)(std::size_t) const) {
    SummaryTable::Row row{label, {}};
    for (std::size_t j = 0; j < summary_.channels.size(); ++j) row.cells.push_back((this->*cellOf)(j));
    table_.rows.push_back(std::move(row));
  }

  const ChannelSummary& channel(std::size_t j) const { return summary_.channels[j]; }
  bool hasValues(std::size_t j) const { return channel(j).valuesUsed > 0; }

  SummaryCell maximum(std::size_t j) const {
    const ChannelSummary& c = channel(j);
    if (!hasValues(j)) return textCell("-");
    // Red when the maximum is above the high limit; the minimum below works the same way with the
    // low limit.
    return numberCell(c.max, decimalsOf(data_, j), c.high.set && c.max > c.high.limit);
  }
  SummaryCell maximumAt(std::size_t j) const {
    return hasValues(j) ? stampCell(data_, channel(j).maxAt) : textCell("-");
  }
  SummaryCell minimum(std::size_t j) const {
    const ChannelSummary& c = channel(j);
    if (!hasValues(j)) return textCell("-");
    return numberCell(c.min, decimalsOf(data_, j), c.low.set && c.min < c.low.limit);
  }
  SummaryCell minimumAt(std::size_t j) const {
    return hasValues(j) ? stampCell(data_, channel(j).minAt) : textCell("-");
  }
  // Averages and MKT use a fixed two decimals rather than the channel's own.
  SummaryCell average(std::size_t j) const {
    return hasValues(j) ? numberCell(channel(j).average, kMeanDecimals) : textCell("-");
  }
  SummaryCell meanKinetic(std::size_t j) const {
    const auto& mkt = channel(j).meanKinetic;
    return mkt ? numberCell(*mkt, kMeanDecimals) : textCell("-");
  }
  // Always a number, 0 included, because every channel has a count of left-out values.
  SummaryCell valuesLeftOut(std::size_t j) const {
    return {std::to_string(channel(j).valuesLeftOut), channel(j).valuesLeftOut, false};
  }
  SummaryCell verdict(std::size_t j) const {
    return textCell(verdictText(channel(j).verdict), channel(j).verdict == Verdict::limitsExceeded);
  }

  // Picks the high or low side at compile time, so one template serves both halves of the table.
  template <bool High>
  const LimitSummary& side(std::size_t j) const {
    return High ? channel(j).high : channel(j).low;
  }
  template <bool High>
  SummaryCell limit(std::size_t j) const {
    const LimitSummary& s = side<High>(j);
    if (!s.set) return textCell("none");
    return {limitNumberText(s.limit), s.limit, false};
  }
  template <bool High>
  SummaryCell events(std::size_t j) const {
    const LimitSummary& s = side<High>(j);
    if (!s.set) return textCell("-");
    const double count = static_cast<double>(s.events.size());
    // The count turns red as soon as there is one event.
    return {std::to_string(s.events.size()), count, !s.events.empty()};
  }
  template <bool High>
  SummaryCell timeBeyond(std::size_t j) const {
    const LimitSummary& s = side<High>(j);
    // A set limit that was never crossed shows 00:00:00, while an unset one shows a dash.
    return s.set ? textCell(durationText(s.secondsBeyond), s.secondsBeyond > 0) : textCell("-");
  }
  template <bool High>
  SummaryCell longest(std::size_t j) const {
    const LimitSummary& s = side<High>(j);
    // A longest run exists only when the limit was crossed, so its cell is always red.
    return s.longest ? textCell(durationText(s.longestSeconds), true) : textCell("-");
  }
  template <bool High>
  SummaryCell longestFrom(std::size_t j) const {
    const LimitSummary& s = side<High>(j);
    return s.longest ? stampCell(data_, s.longest->first) : textCell("-");
  }
  template <bool High>
  SummaryCell firstCrossed(std::size_t j) const {
    // stampCell turns an empty firstCrossed into a dash.
    return stampCell(data_, side<High>(j).firstCrossed);
  }

 private:
  const LogDataSet& data_;
  const LogSummary& summary_;
  SummaryTable& table_;
};

}  // namespace

std::string verdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::noSamples:
      return "no samples";
    case Verdict::noLimits:
      return "no limits set";
    case Verdict::withinLimits:
      return "within limits";
    case Verdict::limitsExceeded:
      return "limits exceeded";
  }
  // Reached only by a value outside the four enumerators, which yields an empty text.
  return {};
}

std::string durationText(std::int64_t seconds) {
  // Negative durations show as zero. 273906 s is 3 days and 14706 s, giving "3 d 04:05:06".
  seconds = std::max<std::int64_t>(0, seconds);
  const std::int64_t days = seconds / 86400;
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds % 86400 / 3600),
                static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
  return days > 0 ? std::to_string(days) + " d " + text : text;
}

std::string summaryStampText(const TimeStamp& s) {
  // Copies the 14 characters with separators added and no check of their content.
  return std::string{s[0], s[1], s[2], s[3], '-', s[4], s[5], '-', s[6], s[7], ' ',
                     s[8], s[9], ':', s[10], s[11], ':', s[12], s[13]};
}

std::string summaryNumberText(double value, int decimals) {
  static const char* const kFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f"};
  // Decimals outside 0..3 are clamped to the nearest format. As an example, −0.004 with 2 decimals
  // prints "-0.00", which holds only '-', '0' and '.', so its sign is dropped.
  std::string text = numberOf(kFormats[std::clamp(decimals, 0, 3)], value);
  // A value that rounds to zero is shown without a sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

SummaryTable summaryTable(const LogDataSet& data, const LogSummary& summary) {
  SummaryTable table;
  auto& lines = table.recording;
  // An empty log gets only its sample count, its verdict (noSamples from summarizeLog) and a note;
  // it has no channel columns.
  if (summary.samples == 0) {
    lines.push_back({"Samples", {"0", 0.0, false}});
    lines.push_back({"Verdict", textCell(verdictText(summary.verdict))});
    table.notes.push_back("The log has no samples.");
    return table;
  }
  // An interval of 0 means no step was positive, and every duration built on it is then 0.
  const bool intervalKnown = summary.intervalSeconds > 0;
  lines.push_back({"First sample", stampCell(data, summary.first)});
  lines.push_back({"Last sample", stampCell(data, summary.last)});
  // Counts carry their number as well, so the workbook stores them as numbers.
  lines.push_back({"Samples", {std::to_string(summary.samples), static_cast<double>(summary.samples), false}});
  lines.push_back({"Interval", textCell(intervalKnown ? durationText(summary.intervalSeconds) : "unknown")});
  lines.push_back({"Trip length", textCell(durationText(summary.tripSeconds))});
  lines.push_back({"Duration", textCell(durationText(summary.durationSeconds))});
  lines.push_back({"Gaps", {std::to_string(summary.gaps), static_cast<double>(summary.gaps), false}});
  lines.push_back({"Longest gap", textCell(summary.longestGapSeconds > 0 ? durationText(summary.longestGapSeconds)
                                                                          : "-")});
  lines.push_back({"Verdict", textCell(verdictText(summary.verdict), summary.verdict == Verdict::limitsExceeded)});
  lines.push_back({"MKT activation energy", textCell(limitNumberText(summary.activationEnergy) + " kJ/mol")});

  // Heads come from the log's labels in channel order, matching the cells that addRow builds.
  for (std::size_t j = 0; j < summary.channels.size(); ++j) table.channelHeads.push_back(data.channelLabel[j]);
  TableBuilder b(data, summary, table);
  // The rows appear in this order in every view.
  b.addRow("Maximum", &TableBuilder::maximum);
  b.addRow("Maximum at", &TableBuilder::maximumAt);
  b.addRow("Minimum", &TableBuilder::minimum);
  b.addRow("Minimum at", &TableBuilder::minimumAt);
  b.addRow("Average", &TableBuilder::average);
  b.addRow("MKT", &TableBuilder::meanKinetic);
  b.addRow("High limit", &TableBuilder::limit<true>);
  b.addRow("Events above high", &TableBuilder::events<true>);
  b.addRow("Time above high", &TableBuilder::timeBeyond<true>);
  b.addRow("Longest above high", &TableBuilder::longest<true>);
  b.addRow("Longest above high from", &TableBuilder::longestFrom<true>);
  b.addRow("First above high", &TableBuilder::firstCrossed<true>);
  b.addRow("Low limit", &TableBuilder::limit<false>);
  b.addRow("Events below low", &TableBuilder::events<false>);
  b.addRow("Time below low", &TableBuilder::timeBeyond<false>);
  b.addRow("Longest below low", &TableBuilder::longest<false>);
  b.addRow("Longest below low from", &TableBuilder::longestFrom<false>);
  b.addRow("First below low", &TableBuilder::firstCrossed<false>);
  b.addRow("Values left out", &TableBuilder::valuesLeftOut);
  b.addRow("Verdict", &TableBuilder::verdict);

  if (!intervalKnown)
    table.notes.push_back("No two samples are a step apart: the interval is unknown and durations count as 0.");
  if (summary.backwardSteps > 0)
    table.notes.push_back(std::to_string(summary.backwardSteps) + " time stamps go back in time; counted as gaps.");
  std::uint32_t leftOut = 0;
  // The note gives the total of left-out values over all channels.
  for (const ChannelSummary& c : summary.channels) leftOut += c.valuesLeftOut;
  if (leftOut > 0)
    table.notes.push_back(std::to_string(leftOut) +
                          " damaged values (not a number, or below absolute zero) are left out of the summary.");
  if (summary.limitsIgnored > 0)
    table.notes.push_back("Limits given for " + std::to_string(summary.limitsIgnored) +
                          " channels the log does not have are ignored.");
  return table;
}

// Each channel gives "label low .. high" or "label none". Only high.set is tested, because both
// sides are set together. A log with no channels yields "none".
std::string limitsAppliedText(const LogDataSet& data, const LogSummary& summary) {
  std::string text;
  for (std::size_t j = 0; j < summary.channels.size(); ++j) {
    const ChannelSummary& c = summary.channels[j];
    if (!text.empty()) text += "; ";
    text += data.channelLabel[j] + " ";
    text += c.high.set ? limitNumberText(c.low.limit) + " .. " + limitNumberText(c.high.limit) : "none";
  }
  return text.empty() ? "none" : text;
}

}  // namespace ardeno
