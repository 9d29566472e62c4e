#include <benchmark/benchmark.h>

#include <vector>

#include "full_log.h"
#include "logdata/summary/log_summary.h"

namespace {

using ardeno::bench::fullLog;

// Limits the values of the full log cross many times, so every channel has thousands of events.
std::vector<ardeno::SummaryLimits> benchLimits() { return std::vector<ardeno::SummaryLimits>(8, {true, 45.0, 5.0}); }

// The summary of a full 140000 × 8 temperature log: stamps, statistics, MKT and alarm events.
void BM_SummaryOfFullLog(benchmark::State& state) {
  const auto data = fullLog();
  const auto limits = benchLimits();
  for (auto _ : state) {
    const ardeno::LogSummary summary = ardeno::summarizeLog(*data, limits);
    benchmark::DoNotOptimize(summary.channels.data());
  }
}
BENCHMARK(BM_SummaryOfFullLog)->Unit(benchmark::kMillisecond);

// One pass over the same values that only adds them up: the floor the summary is measured against.
void BM_OnePassOverValues(benchmark::State& state) {
  const auto data = fullLog();
  for (auto _ : state) {
    double sums[ardeno::kMaxChannels] = {};
    for (std::uint32_t i = 0; i < data->sampleCount; ++i)
      for (std::uint32_t j = 0; j < data->channelCount; ++j) sums[j] += data->sampleValues[i][j];
    benchmark::DoNotOptimize(sums);
  }
}
BENCHMARK(BM_OnePassOverValues)->Unit(benchmark::kMillisecond);

}  // namespace
