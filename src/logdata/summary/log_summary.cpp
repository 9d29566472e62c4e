/*
 * Turns a parsed log into the figures of its summary. summarizeLog first reads the recording as a
 * whole (the seconds of each stamp, the usual step, gaps), then feeds every sample row, channel by
 * channel, to one ChannelPass per channel. Each pass keeps the minimum, the maximum and a sum for
 * the average, a KineticMean for temperature channels, and two EventTrackers that write alarm runs
 * straight into the channel's LimitSummary. The passes hold references into summary.channels, so
 * that vector is sized before they are built. The recording is read first because each pass's
 * finish needs the interval.
 */
#include "logdata/summary/log_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "logdata/derived.h"

namespace ardeno {

namespace {

constexpr double kZeroCelsiusInKelvin = 273.15;
// A step this many intervals long or longer means samples are missing.
constexpr double kGapFactor = 1.5;

// Reads `count` characters of the stamp, starting at `from`, as a decimal number; a character that
// is not a digit adds a 0 digit, so "2a" reads as 20.
int digits(const TimeStamp& stamp, int from, int count) {
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const char ch = stamp[static_cast<std::size_t>(i)];
    value = value * 10 + ((ch >= '0' && ch <= '9') ? ch - '0' : 0);
  }
  return value;
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil); any month
// and day numbers give a finite result, so a damaged stamp cannot break the arithmetic.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Counts years from March so that a leap day ends the year. For 1970-01-01, y becomes 1969, era
  // 4, yoe 369, doy 306 and doe 135080, and 4·146097 + 135080 − 719468 gives 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Characters 0..7 hold YYYYMMDD; the result is the day's start on the same scale as stampSeconds.
std::int64_t dayStartSeconds(const TimeStamp& stamp) {
  return daysFromCivil(digits(stamp, 0, 4), digits(stamp, 4, 2), digits(stamp, 6, 2)) * 86400;
}

// Characters 8..13 hold hhmmss, with no check that hours or minutes are in range.
std::int64_t secondsOfDay(const TimeStamp& stamp) {
  return digits(stamp, 8, 2) * 3600 + digits(stamp, 10, 2) * 60 + digits(stamp, 12, 2);
}

// Mean kinetic temperature: (ΔH/R) / −ln(mean of exp(−ΔH/(R·T))). The mean is kept as a scaled sum
// with the largest exponent factored out, so neither a very cold nor a very warm reading underflows
// or overflows it. Readings repeat (a logger stores a few decimals), so each term is remembered by
// the reading's bits until the largest exponent changes; that saves most of the exp() calls.
class KineticMean {
 public:
  // `ratio` is ΔH/R in kelvin; with the default 83.144 kJ/mol it is 10000.
  explicit KineticMean(double ratio) : ratio_(ratio) {}
  void add(float reading, double kelvin) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &reading, sizeof bits);
    // Multiplicative hashing: the top kTermBits bits of the product pick one of 4096 slots. A slot
    // keeps only the last reading stored in it, so a collision just costs another exp().
    Term& term = terms_[(bits * 2654435761u) >> (32 - kTermBits)];
    // A cached term is reused only when it is for the same bit pattern and was computed against
    // the current largest exponent, which is what the same generation means.
    if (count_ > 0 && term.generation == generation_ && term.bits == bits) {
      scaledSum_ += term.value;
    } else {
      const double exponent = -ratio_ / kelvin;
      // A new largest exponent rescales the sum to it: each earlier term e^(x−old) becomes
      // e^(x−new) through one multiplication by e^(old−new) ≤ 1. The new generation makes every
      // cached term stale, and every term added stays at most 1.
      if (count_ == 0 || exponent > largest_) {
        scaledSum_ = count_ == 0 ? 0.0 : scaledSum_ * std::exp(largest_ - exponent);
        largest_ = exponent;
        ++generation_;
      }
      const double value = std::exp(exponent - largest_);
      scaledSum_ += value;
      term = {bits, generation_, value};
    }
    ++count_;
  }
  std::optional<double> kelvin() const {
    if (count_ == 0) return std::nullopt;
    // Undoes the scaling: ln(mean) = largest + ln(scaledSum/count). If every reading is 298.15 K,
    // each term is 1 and the log is −10000/298.15, so the result is 298.15 K again.
    const double logMean = largest_ + std::log(scaledSum_ / static_cast<double>(count_));
    return ratio_ / -logMean;
  }

 private:
  static constexpr int kTermBits = 12;
  static constexpr std::size_t kTerms = std::size_t{1} << kTermBits;
  struct Term {
    std::uint32_t bits = 0;
    std::uint32_t generation = 0;  // 0: empty
    double value = 0;
  };
  double ratio_;
  double largest_ = 0;
  double scaledSum_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t generation_ = 0;
  std::vector<Term> terms_ = std::vector<Term>(kTerms);
};

class EventTracker {
 public:
  explicit EventTracker(LimitSummary& out) : out_(out) {}
  // Runs for each usable sample in order. A sample beyond the limit opens a new event only after a
  // sample within it, so consecutive beyond samples share one run. Left-out samples never reach
  // this method, so a damaged reading does not split a run.
  void sample(std::uint32_t index, bool beyond) {
    if (beyond) {
      if (!open_) {
        out_.events.push_back({index, 0});
        if (!out_.firstCrossed) out_.firstCrossed = index;
        open_ = true;
      }
      ++out_.events.back().samples;
      ++beyond_;
    } else {
      open_ = false;
    }
  }
  // The strict > keeps the first of equally long runs. Durations are sample counts times the
  // interval: 3 samples at 300 s give 900 s, and every duration is 0 when the interval is unknown.
  void finish(std::int64_t interval) {
    for (const AlarmEvent& event : out_.events)
      if (!out_.longest || event.samples > out_.longest->samples) out_.longest = event;
    out_.secondsBeyond = static_cast<std::int64_t>(beyond_) * interval;
    if (out_.longest) out_.longestSeconds = static_cast<std::int64_t>(out_.longest->samples) * interval;
  }

 private:
  LimitSummary& out_;
  bool open_ = false;
  std::uint32_t beyond_ = 0;
};

class ChannelPass {
 public:
  ChannelPass(ChannelSummary& out, int kind, const SummaryLimits& limits, double ratio)
      : out_(out), kinetic_(ratio), highEvents_(out.high), lowEvents_(out.low) {
    fahrenheit_ = kind == kKindFahrenheit;
    out_.temperature = kind == kKindCelsius || fahrenheit_;
    // Limits count only when flagged and not both zero. Both sides share this flag, so a channel
    // never has only one of them set.
    const bool set = limits.set && !(limits.high == 0 && limits.low == 0);
    out_.high = {set, limits.high, {}, 0, {}, 0, {}};
    out_.low = {set, limits.low, {}, 0, {}, 0, {}};
  }

  void sample(std::uint32_t index, float value) {
    const double v = value;
    double kelvin = 0;
    // °F readings reach kelvin through °C: 46.4 °F is 8 °C, which is 281.15 K. Other channels
    // never need a kelvin value.
    if (out_.temperature) kelvin = (fahrenheit_ ? (v - 32.0) / 1.8 : v) + kZeroCelsiusInKelvin;
    // A damaged value is counted and skipped before any statistic, so it changes no extreme,
    // average, MKT or alarm run.
    if (!std::isfinite(v) || (out_.temperature && kelvin <= 0)) {
      ++out_.valuesLeftOut;
      return;
    }
    // Strict comparisons keep the index where each extreme was first reached.
    if (out_.valuesUsed == 0 || v > out_.max) {
      out_.max = v;
      out_.maxAt = index;
    }
    if (out_.valuesUsed == 0 || v < out_.min) {
      out_.min = v;
      out_.minAt = index;
    }
    sum_ += v;
    ++out_.valuesUsed;
    // The float itself is passed so that KineticMean can key its cache by the reading's bits.
    if (out_.temperature) kinetic_.add(value, kelvin);
    if (out_.high.set) highEvents_.sample(index, v > out_.high.limit);
    if (out_.low.set) lowEvents_.sample(index, v < out_.low.limit);
  }

  void finish(std::int64_t interval) {
    highEvents_.finish(interval);
    lowEvents_.finish(interval);
    // valuesUsed is zero only when every reading was left out; average then keeps its 0.
    if (out_.valuesUsed > 0) out_.average = sum_ / out_.valuesUsed;
    if (const auto kelvin = kinetic_.kelvin()) {
      const double celsius = *kelvin - kZeroCelsiusInKelvin;
      out_.meanKinetic = fahrenheit_ ? celsius * 1.8 + 32.0 : celsius;
    }
    // high.set and low.set are always equal here, so testing one side is enough.
    if (!out_.high.set) {
      out_.verdict = Verdict::noLimits;
    } else {
      const bool exceeded = !out_.high.events.empty() || !out_.low.events.empty();
      out_.verdict = exceeded ? Verdict::limitsExceeded : Verdict::withinLimits;
    }
  }

 private:
  ChannelSummary& out_;
  bool fahrenheit_ = false;
  double sum_ = 0;
  KineticMean kinetic_;
  EventTracker highEvents_, lowEvents_;
};

// Runs only when summary.samples > 0, which summarizeLog makes sure of before calling it.
void summarizeRecording(const LogDataSet& data, LogSummary& summary) {
  const std::uint32_t n = summary.samples;
  summary.first = 0;
  summary.last = n - 1;
  // A log has hundreds of samples a day: each date is converted once.
  std::vector<std::int64_t> seconds(n);
  std::int64_t dayStart = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const TimeStamp& stamp = data.timeStamps[i];
    // Only the date characters 0..7 are compared, so daysFromCivil runs once per new date.
    if (i == 0 || !std::equal(stamp.begin(), stamp.begin() + 8, data.timeStamps[i - 1].begin()))
      dayStart = dayStartSeconds(stamp);
    seconds[i] = dayStart + secondsOfDay(stamp);
  }
  summary.tripSeconds = std::max<std::int64_t>(0, seconds[n - 1] - seconds[0]);

  // The most common positive step; of equally common ones the shortest.
  std::unordered_map<std::int64_t, std::uint32_t> stepCounts;
  std::int64_t previousStep = 0;
  std::uint32_t* previousCount = nullptr;
  // The count for the current run of equal steps is held by pointer, so a regular log does one
  // hash lookup per change of step rather than one per sample. Pointers to unordered_map elements
  // stay valid when the map grows.
  for (std::uint32_t i = 1; i < n; ++i) {
    const std::int64_t step = seconds[i] - seconds[i - 1];
    if (step <= 0) continue;
    if (previousCount == nullptr || step != previousStep) {
      previousCount = &stepCounts[step];
      previousStep = step;
    }
    ++*previousCount;
  }
  std::uint32_t best = 0;
  for (const auto& [step, count] : stepCounts) {
    // With a 60 s step seen 10 times and a 120 s step seen 10 times, the result is 60. best starts
    // at 0, so the first entry always wins its comparison.
    if (count > best || (count == best && step < summary.intervalSeconds)) {
      best = count;
      summary.intervalSeconds = step;
    }
  }
  // This is n samples times the interval, not n − 1: 100 samples at 600 s give 60000 s, one
  // interval more than the trip.
  summary.durationSeconds = static_cast<std::int64_t>(n) * summary.intervalSeconds;

  for (std::uint32_t i = 1; i < n; ++i) {
    const std::int64_t step = seconds[i] - seconds[i - 1];
    // A backward step counts as a gap but never enters longestGapSeconds, and a zero step is
    // neither. With a 600 s interval, a 1200 s step is a gap and sets the longest gap to 1200.
    if (step < 0) {
      ++summary.gaps;
      ++summary.backwardSteps;
    } else if (summary.intervalSeconds > 0 &&
               static_cast<double>(step) > kGapFactor * static_cast<double>(summary.intervalSeconds)) {
      ++summary.gaps;
      summary.longestGapSeconds = std::max(summary.longestGapSeconds, step);
    }
  }
}

}  // namespace

std::int64_t stampSeconds(const TimeStamp& stamp) { return dayStartSeconds(stamp) + secondsOfDay(stamp); }

LogSummary summarizeLog(const LogDataSet& data, const std::vector<SummaryLimits>& limits,
                        double activationEnergy) {
  LogSummary summary;
  // An energy out of range falls back to the default before it is stored, so the summary records
  // the value actually used.
  if (!activationEnergyFits(activationEnergy))
    activationEnergy = kDefaultActivationEnergy;
  summary.activationEnergy = activationEnergy;
  const std::uint32_t channels = std::min<std::uint32_t>(data.channelCount, kMaxChannels);
  // Only rows that also have a stamp are summarized.
  summary.samples = std::min<std::uint32_t>(data.sampleCount, static_cast<std::uint32_t>(data.timeStamps.size()));
  summary.limitsIgnored = limits.size() > channels ? static_cast<std::uint32_t>(limits.size() - channels) : 0;
  // The verdict stays noSamples and no channel summaries are made.
  if (summary.samples == 0 || channels == 0) {
    summary.samples = 0;
    return summary;
  }
  summarizeRecording(data, summary);

  // Converts kJ/mol to J/mol, then divides by R: 83.144·1000/8.3144 gives 10000 K.
  const double ratio = activationEnergy * 1000.0 / kGasConstant;
  // Sized before the passes are built, because each pass keeps a reference to its element and
  // resizing afterwards would move them.
  summary.channels.resize(channels);
  std::vector<ChannelPass> passes;
  passes.reserve(channels);
  for (std::uint32_t j = 0; j < channels; ++j)
    passes.emplace_back(summary.channels[j], data.channelKind[j], j < limits.size() ? limits[j] : SummaryLimits{},
                        ratio);
  for (std::uint32_t i = 0; i < summary.samples; ++i) {
    const SampleRow& row = data.sampleValues[i];
    for (std::uint32_t j = 0; j < channels; ++j) passes[j].sample(i, row[j]);
  }

  bool anyWithin = false;
  bool anyExceeded = false;
  for (ChannelPass& pass : passes) pass.finish(summary.intervalSeconds);
  for (const ChannelSummary& channel : summary.channels) {
    anyWithin = anyWithin || channel.verdict == Verdict::withinLimits;
    anyExceeded = anyExceeded || channel.verdict == Verdict::limitsExceeded;
  }
  // One exceeded channel decides for the whole log. Otherwise the log is within limits if any
  // channel had limits, else noLimits.
  summary.verdict = anyExceeded ? Verdict::limitsExceeded : anyWithin ? Verdict::withinLimits : Verdict::noLimits;
  return summary;
}

}  // namespace ardeno
