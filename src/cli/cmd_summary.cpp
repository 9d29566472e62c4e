/*
 * Summarizes a recorded .ardx log file without any logger link. runSummary takes the options
 * (--json, per-channel --low/--high alarm limits, --activation-energy) and requires exactly one
 * file argument; readLogFile loads the file, summarizeLog computes the summary with the limits and
 * the activation energy, and the result is printed either as indented JSON or, through
 * printSummary and summaryTable, as aligned text.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/summary_json.h"
#include "logdata/log_file.h"
#include "logdata/summary/summary_table.h"

namespace ardeno::cli {

namespace {

constexpr const char* kUsage =
    "usage: summary FILE.ardx [--json] [--low L1,L2.. --high H1,H2..] [--activation-energy KJ]";

// The whole text must parse and be finite: "8.5" passes, while "8.5x", "" and "inf" fail.
bool parseNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
}

// "--high 8.5,75 --low 2,20": the alarm limits of channels 1, 2, ...; limits of both zero mean
// none, as on the loggers.
bool takeSummaryLimits(std::vector<std::string>& args, std::vector<SummaryLimits>& limits, std::string& error) {
  // Index 0 holds the --low values, index 1 the --high values, matching `options`.
  std::vector<double> lists[2];
  const char* options[2] = {"--low", "--high"};
  for (int k = 0; k < 2; ++k) {
    const auto text = takeOption(args, options[k], error);
    if (!error.empty()) return false;
    if (!text) continue;
    std::size_t at = 0;
    for (;;) {
      // "2,20" splits into "2" and "20"; an empty piece, as in "2,,20" or a trailing comma, fails
      // parseNumber.
      const std::size_t comma = text->find(',', at);
      double value = 0;
      if (!parseNumber(text->substr(at, comma == std::string::npos ? std::string::npos : comma - at), value) ||
          lists[k].size() == kMaxChannels) {
        error = std::string(options[k]) + " takes up to 8 numbers separated by commas, not '" + *text + "'";
        return false;
      }
      lists[k].push_back(value);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  // When neither option is given both lists are empty and no limits are passed on.
  if (lists[0].size() != lists[1].size()) {
    error = "--low and --high need the same number of channels";
    return false;
  }
  // Each entry is built as {true, high, low}, high before low, for channel j + 1.
  for (std::size_t j = 0; j < lists[0].size(); ++j) limits.push_back({true, lists[1][j], lists[0][j]});
  return true;
}

void printSummary(const LogDataSet& data, const LogSummary& summary) {
  const SummaryTable table = summaryTable(data, summary);
  std::printf("%-24s %s\n", "Logger name:", shownText(loggerNameText(data)).c_str());
  std::printf("%-24s %s\n", "Serial number:", shownText(serialNumberText(data)).c_str());
  for (const SummaryLine& line : table.recording)
    std::printf("%-24s %s\n", (line.label + ":").c_str(), line.value.text.c_str());
  // One block per channel, each row taking that channel's cell j.
  for (std::size_t j = 0; j < table.channelHeads.size(); ++j) {
    std::printf("Channel %zu: %s\n", j + 1, shownText(table.channelHeads[j]).c_str());
    for (const SummaryTable::Row& row : table.rows)
      std::printf("  %-24s %s\n", (row.label + ":").c_str(), row.cells[j].text.c_str());
  }
  for (const std::string& note : table.notes) std::printf("note: %s\n", note.c_str());
}

}  // namespace

int runSummary(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  // Settings come first because they supply the default activation energy.
  const auto settings = loadCliSettings(args, error);
  if (!settings) return fail(error, 2);
  const bool json = takeFlag(args, "--json");
  std::vector<SummaryLimits> limits;
  if (!takeSummaryLimits(args, limits, error)) return fail(error, 2);
  double activationEnergy = settings->activationEnergy;
  const auto energyText = takeOption(args, "--activation-energy", error);
  if (!error.empty()) return fail(error, 2);
  // A value that parses but fails activationEnergyFits is refused with the same message.
  if (energyText && (!parseNumber(*energyText, activationEnergy) || !activationEnergyFits(activationEnergy))) {
    return fail("--activation-energy takes kJ/mol from 1 to 1000, not '" + *energyText + "'", 2);
  }
  // After every known option is taken, exactly one non-option argument, the file, may remain; any
  // unknown option ends here.
  if (args.size() != 1 || args[0].rfind("--", 0) == 0) return fail(kUsage, 2);

  LogDataSet data;
  const LogFileResult read = readLogFile(data, *settings, args[0]);
  if (!read.ok()) return fail(read.message);
  const LogSummary summary = summarizeLog(data, limits, activationEnergy);
  if (json) {
    std::printf("%s\n", summaryJson(data, summary).dump(2).c_str());
  } else {
    printSummary(data, summary);
  }
  return 0;
}

}  // namespace ardeno::cli
