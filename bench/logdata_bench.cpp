#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "display/export/csv_export.h"
#include "full_log.h"
#include "logdata/log_file.h"

namespace {

using ardeno::AppSettings;
using ardeno::LogDataSet;
using ardeno::bench::fullLog;

std::string benchFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/ardeno_logdata_bench.ardx";
    ardeno::writeLogFile(*fullLog(), p);
    return p;
  }();
  return path;
}

void BM_ReadWithStatistics(benchmark::State& state) {
  const std::string path = benchFile();
  const AppSettings settings;
  LogDataSet data;
  for (auto _ : state) {
    const auto result = ardeno::readLogFile(data, settings, path);
    if (!result.ok()) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(data.channelAvg);
  }
}
BENCHMARK(BM_ReadWithStatistics)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
  const auto data = fullLog();
  const std::string path = "/tmp/ardeno_logdata_bench_out.ardx";
  for (auto _ : state) {
    const auto result = ardeno::writeLogFile(*data, path);
    if (!result.ok()) state.SkipWithError(result.message.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state) {
  const auto data = fullLog();
  const std::string path = "/tmp/ardeno_logdata_bench.csv";
  for (auto _ : state) {
    const auto result = ardeno::writeCsvFile(path, *data, false);
    if (!result.ok) state.SkipWithError(result.message.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

}  // namespace
