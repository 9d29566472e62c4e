/*
 * Reads one log file and prints its header, per-channel values and, in the JSON form, a computed
 * summary. runInfo loads settings, takes --json, requires exactly one non-option argument and then
 * chooses between the aligned text listing and the indented JSON object built by infoJson. Floats
 * are written as their shortest round-trip text in both forms, so text and JSON agree on each
 * value.
 */
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/summary_json.h"
#include "logdata/log_file.h"
#include "logdata/log_folder.h"

namespace ardeno::cli {

namespace {

using nlohmann::ordered_json;

// The shortest decimal text that reads back as the same 32-bit float.
std::string floatText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // result.ptr marks the end of the written text; to_chars adds no terminator, so the string is
  // built from the range.
  return std::string(buffer, result.ptr);
}

// A JSON number holding exactly floatText(value), so a reader that parses it into a float gets
// `value` back.
ordered_json floatJson(float value) {
  // Going through the text rather than widening the float makes 0.1f appear as 0.1 and not as
  // 0.10000000149011612.
  return std::strtod(floatText(value).c_str(), nullptr);
}

ordered_json stampJson(const LogDataSet& data, std::uint32_t index) {
  // With no samples both first and last are null, which also keeps the index sampleCount - 1,
  // wrapped to the largest value for an empty log, from being used.
  if (data.sampleCount == 0) return nullptr;
  return jsonText(stampText(data.timeStamps[index]));
}

ordered_json infoJson(const LogDataSet& data, const std::string& path, double activationEnergy) {
  ordered_json info;
  info["loggerName"] = jsonText(loggerNameText(data));
  info["serialNumber"] = jsonText(serialNumberText(data));
  info["firmwareText"] = jsonText(firmwareTextOf(data));
  info["modelCode"] = data.modelCode;
  info["channelCount"] = data.channelCount;
  info["sampleCount"] = data.sampleCount;
  info["layoutMode"] = data.layoutMode;
  info["axisTop"] = data.axisTop;
  info["axisBottom"] = data.axisBottom;
  info["axisStep"] = data.axisStep;
  info["humidityAxisTop"] = data.humidityAxisTop;
  info["humidityAxisBottom"] = data.humidityAxisBottom;
  info["humidityAxisStep"] = data.humidityAxisStep;
  info["first"] = stampJson(data, 0);
  info["last"] = stampJson(data, data.sampleCount - 1);
  // A download that did not bring every log is saved under a name that says so.
  info["incomplete"] = isIncompleteLogName(path);
  info["channels"] = ordered_json::array();
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    info["channels"].push_back({
        {"kind", data.channelKind[j]},
        {"unit", jsonText(data.channelUnit[j])},
        {"label", jsonText(data.channelLabel[j])},
        {"decimals", data.channelDecimals[j]},
        {"name", jsonText(data.channelName[j])},
        {"shown", data.channelShown[j] != 0},
        {"max", floatJson(data.channelMax[j])},
        {"min", floatJson(data.channelMin[j])},
        {"avg", floatJson(data.channelAvg[j])},
        {"axisTop", data.channelAxisTop[j]},
        {"axisBottom", data.channelAxisBottom[j]},
        {"axisStep", data.channelAxisStep[j]},
    });
  }
  // The summary is computed here with the activation energy from the settings.
  info["summary"] = summaryJson(data, summarizeLog(data, {}, activationEnergy));
  return info;
}

void printText(const LogDataSet& data) {
  // Labels are left-aligned in a 20-character column.
  const auto line = [](const char* label, const std::string& value) {
    std::printf("%-20s %s\n", label, value.c_str());
  };
  line("Logger name:", shownText(loggerNameText(data)));
  line("Serial number:", shownText(serialNumberText(data)));
  line("Firmware:", shownText(firmwareTextOf(data)));
  line("Model code:", std::to_string(data.modelCode));
  line("Samples:", std::to_string(data.sampleCount));
  // A log without samples shows "-" for both stamps instead of indexing timeStamps.
  line("First:", data.sampleCount ? shownText(stampText(data.timeStamps[0])) : "-");
  line("Last:", data.sampleCount ? shownText(stampText(data.timeStamps[data.sampleCount - 1])) : "-");
  line("Layout mode:", std::to_string(data.layoutMode));
  line("Axis:", std::to_string(data.axisTop) + " / " + std::to_string(data.axisBottom) + " step " +
                    std::to_string(data.axisStep));
  line("Humidity axis:", std::to_string(data.humidityAxisTop) + " / " +
                             std::to_string(data.humidityAxisBottom) + " step " +
                             std::to_string(data.humidityAxisStep));
  line("Channels:", std::to_string(data.channelCount));
  for (std::size_t j = 0; j < data.channelCount; ++j) {
    // Channels are numbered from 0 here, while identify numbers them from 1.
    std::printf("  %zu: kind %d, unit \"%s\", label \"%s\", decimals %d, name \"%s\", %s\n", j,
                data.channelKind[j], shownText(data.channelUnit[j]).c_str(),
                shownText(data.channelLabel[j]).c_str(), data.channelDecimals[j],
                shownText(data.channelName[j]).c_str(), data.channelShown[j] ? "shown" : "hidden");
    std::printf("     max %s, min %s, avg %s, axis %d / %d step %d\n", floatText(data.channelMax[j]).c_str(),
                floatText(data.channelMin[j]).c_str(), floatText(data.channelAvg[j]).c_str(),
                data.channelAxisTop[j], data.channelAxisBottom[j], data.channelAxisStep[j]);
  }
}

}  // namespace

int runInfo(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  const bool json = takeFlag(args, "--json");
  // Settings options are removed first, so only the file path may remain; a leftover starting with
  // "--" is an unknown option.
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return fail("usage: info [--json] FILE.ardx", 2);

  LogDataSet data;
  const LogFileResult result = readLogFile(data, *settings, args[0]);
  if (!result.ok()) return fail(result.message);
  if (json) {
    std::printf("%s\n", infoJson(data, args[0], settings->activationEnergy).dump(2).c_str());
  } else {
    printText(data);
  }
  return 0;
}

}  // namespace ardeno::cli
