#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "logdata/log_data_set.h"
#include "logdata/summary/activation_energy.h"

namespace ardeno {

// The alarm range of one channel for the summary. Both limits zero means the logger has none set.
struct SummaryLimits {
  bool set = false;
  double high = 0;
  double low = 0;
};

enum class Verdict { noSamples, noLimits, withinLimits, limitsExceeded };

// A run of consecutive samples beyond one limit.
struct AlarmEvent {
  std::uint32_t first = 0;    // sample index
  std::uint32_t samples = 0;  // length of the run
};

struct LimitSummary {
  bool set = false;
  double limit = 0;
  std::vector<AlarmEvent> events;
  std::int64_t secondsBeyond = 0;          // samples beyond × interval
  std::optional<AlarmEvent> longest;       // the first of the longest runs
  std::int64_t longestSeconds = 0;
  std::optional<std::uint32_t> firstCrossed;  // sample index
};

struct ChannelSummary {
  bool temperature = false;  // °C or °F: the channels that have a mean kinetic temperature
  std::uint32_t valuesUsed = 0;
  std::uint32_t valuesLeftOut = 0;  // damaged readings: not finite, or a temperature below 0 K
  // Meaningful only when valuesUsed > 0.
  double max = 0, min = 0, average = 0;
  std::uint32_t maxAt = 0, minAt = 0;  // sample index where each was first reached
  std::optional<double> meanKinetic;   // in the channel's unit
  LimitSummary high, low;
  Verdict verdict = Verdict::noLimits;
};

struct LogSummary {
  std::uint32_t samples = 0;
  // Sample indices of the recording's ends; meaningful only when samples > 0.
  std::uint32_t first = 0, last = 0;
  // The most common step between two stamps; a log file stores no interval. Zero when the log
  // has no two stamps a positive step apart.
  std::int64_t intervalSeconds = 0;
  std::int64_t tripSeconds = 0;      // last − first, never negative
  std::int64_t durationSeconds = 0;  // samples × interval
  // Steps longer than 1.5 intervals, and steps back in time.
  std::uint32_t gaps = 0;
  std::uint32_t backwardSteps = 0;
  std::int64_t longestGapSeconds = 0;
  double activationEnergy = kDefaultActivationEnergy;
  // Limits given for channels the log does not have.
  std::uint32_t limitsIgnored = 0;
  std::vector<ChannelSummary> channels;
  Verdict verdict = Verdict::noSamples;
};

// Seconds since an arbitrary epoch of a 14-digit stamp, read as calendar time without time zone,
// so that a step over a daylight-saving change is its wall-clock length. A non-digit counts as 0.
std::int64_t stampSeconds(const TimeStamp& stamp);

// The summary of every channel of the log (shown or hidden). `limits` holds one entry per channel
// from the first; entries beyond the log's channels are counted in limitsIgnored. An activation
// energy outside its range is replaced by the default.
LogSummary summarizeLog(const LogDataSet& data, const std::vector<SummaryLimits>& limits,
                        double activationEnergy = kDefaultActivationEnergy);

}  // namespace ardeno
