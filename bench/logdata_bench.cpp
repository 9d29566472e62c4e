#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "display/export/csv_export.h"
#include "logdata/log_file.h"

namespace {

using ardeno::AppSettings;
using ardeno::LogDataSet;

// A full log: 140000 samples of 8 temperature channels, one decimal, a sample a minute.
std::unique_ptr<LogDataSet> fullLog() {
  auto data = std::make_unique<LogDataSet>();
  std::memcpy(data->loggerName.data(), "Bench", 5);
  std::memcpy(data->serialNumber.data(), "1234567890", 10);
  data->channelCount = 8;
  data->sampleCount = ardeno::kMaxSamples;
  for (std::size_t j = 0; j < 8; ++j) {
    data->channelName[j] = "Probe " + std::to_string(j + 1);
    data->channelUnit[j] = "oC";
    data->channelDecimals[j] = 1;
    data->channelShown[j] = 1;
  }
  for (std::uint32_t i = 0; i < data->sampleCount; ++i) {
    const unsigned minutes = i;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "2024%02u%02u%02u%02u00", 1 + minutes / 43200 % 12,
                  1 + minutes / 1440 % 28, minutes / 60 % 24, minutes % 60);
    std::memcpy(data->timeStamps[i].data(), stamp, ardeno::kStampLength);
    for (std::size_t j = 0; j < 8; ++j)
      data->sampleValues[i][j] = static_cast<float>((i * 7 + j * 13) % 600) / 10.0f;
  }
  return data;
}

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
