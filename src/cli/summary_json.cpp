/*
 * Builds the JSON object of a log summary. summaryJson writes the log-wide figures in a fixed key
 * order, then one object per channel from channelJson, each holding a high and a low limit object
 * from limitJson, and last the notes of summaryTable for the same data. Stamps are looked up by
 * sample index in data.timeStamps and turned into text, readings are rounded through float, and
 * means are rounded to two decimals.
 */
#include "cli/summary_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/cli_text.h"
#include "logdata/summary/summary_table.h"

namespace ardeno::cli {

namespace {

using nlohmann::ordered_json;

// A reading as the log holds it: the shortest decimal text of the 32-bit value.
ordered_json readingJson(double value) {
  char buffer[32];
  // A float printed by to_chars is the shortest text that reads back as that float. Parsing it as
  // double therefore gives 0.1 for 0.1f, not the widened 0.100000001490116.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
}

// A mean to the two decimals every view shows.
ordered_json meanJson(double value) { return std::round(value * 100.0) / 100.0; }

// No index gives null. Otherwise the index is used unchecked, so it must lie within
// data.timeStamps.
ordered_json stampJson(const LogDataSet& data, std::optional<std::uint32_t> index) {
  if (!index) return nullptr;
  return jsonText(stampText(data.timeStamps[*index]));
}

ordered_json limitJson(const LogDataSet& data, const LimitSummary& side) {
  ordered_json out;
  // An unset limit is null, so a limit of zero stays distinct from no limit.
  out["limit"] = side.set ? ordered_json(side.limit) : ordered_json(nullptr);
  out["events"] = side.events.size();
  out["secondsBeyond"] = side.secondsBeyond;
  out["longestSeconds"] = side.longestSeconds;
  // Only the start index of the longest excursion is written, taken from the pair's first member.
  out["longestStart"] = stampJson(data, side.longest ? std::optional(side.longest->first) : std::nullopt);
  out["firstCrossed"] = stampJson(data, side.firstCrossed);
  return out;
}

ordered_json channelJson(const LogDataSet& data, const ChannelSummary& c, std::size_t j) {
  // With no values used, max, min, their stamps and avg are null, whatever the summary holds for
  // them.
  const bool values = c.valuesUsed > 0;
  ordered_json out;
  out["label"] = jsonText(data.channelLabel[j]);
  out["unit"] = jsonText(data.channelUnit[j]);
  out["temperature"] = c.temperature;
  out["valuesUsed"] = c.valuesUsed;
  out["valuesLeftOut"] = c.valuesLeftOut;
  out["max"] = values ? readingJson(c.max) : nullptr;
  out["maxAt"] = values ? stampJson(data, c.maxAt) : nullptr;
  out["min"] = values ? readingJson(c.min) : nullptr;
  out["minAt"] = values ? stampJson(data, c.minAt) : nullptr;
  out["avg"] = values ? meanJson(c.average) : nullptr;
  // The mean kinetic figure has its own presence check, independent of valuesUsed.
  out["mkt"] = c.meanKinetic ? meanJson(*c.meanKinetic) : nullptr;
  out["high"] = limitJson(data, c.high);
  out["low"] = limitJson(data, c.low);
  out["verdict"] = verdictText(c.verdict);
  return out;
}

}  // namespace

ordered_json summaryJson(const LogDataSet& data, const LogSummary& summary) {
  // With no samples, first and last are null instead of looked-up stamps.
  const bool samples = summary.samples > 0;
  ordered_json out;
  out["first"] = samples ? stampJson(data, summary.first) : nullptr;
  out["last"] = samples ? stampJson(data, summary.last) : nullptr;
  out["sampleCount"] = summary.samples;
  // An interval of zero or less is written as null, so 0 never appears as a real interval.
  out["intervalSeconds"] = summary.intervalSeconds > 0 ? ordered_json(summary.intervalSeconds) : nullptr;
  out["tripSeconds"] = summary.tripSeconds;
  out["durationSeconds"] = summary.durationSeconds;
  out["gapCount"] = summary.gaps;
  out["backwardSteps"] = summary.backwardSteps;
  out["longestGapSeconds"] = summary.longestGapSeconds;
  out["activationEnergy"] = summary.activationEnergy;
  out["limitsIgnored"] = summary.limitsIgnored;
  out["verdict"] = verdictText(summary.verdict);
  out["channels"] = ordered_json::array();
  // Index j pairs each channel summary with data.channelLabel[j] and data.channelUnit[j], which
  // must have at least as many entries.
  for (std::size_t j = 0; j < summary.channels.size(); ++j)
    out["channels"].push_back(channelJson(data, summary.channels[j], j));
  out["notes"] = ordered_json::array();
  // The notes come from building the full summary table, so JSON and table output carry the same
  // notes.
  for (const std::string& note : summaryTable(data, summary).notes) out["notes"].push_back(note);
  return out;
}

}  // namespace ardeno::cli
