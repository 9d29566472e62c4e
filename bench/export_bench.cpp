// Exports of a full log (140000 samples, 8 channels) as the desktop program and ardeno-cli write
// them: into a temporary name in the target folder, renamed into place. Each benchmark reports the
// process's peak memory; run one at a time (--benchmark_filter=Xlsx) to see that format's peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "display/export/csv_export.h"
#include "display/export/export_job.h"
#include "display/export/office_convert.h"
#include "full_log.h"

namespace {

using ardeno::bench::fullLog;

void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  // LibreOffice runs as a child process.
  getrusage(RUSAGE_CHILDREN, &usage);
  if (usage.ru_maxrss > 0) state.counters["child_peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Alarm limits that put about a third of the values in red, as a log with excursions has.
ardeno::ChannelLimits someLimits() {
  ardeno::ChannelLimits limits;
  for (std::size_t j = 0; j < ardeno::kMaxChannels; ++j) limits[j] = {true, 45, 5};
  return limits;
}

void BM_Csv(benchmark::State& state) {
  const auto data = fullLog();
  const std::string path = "/tmp/ardeno_export_bench.csv";
  for (auto _ : state) {
    const auto result = ardeno::writeCsvFile(path, *data, false);
    if (!result.ok) state.SkipWithError(result.message.c_str());
  }
  std::remove(path.c_str());
  reportPeakMemory(state);
}
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond);

// The yardstick of every export: the CSV text of the same log, already made, put on disk with one
// write.
void BM_Yardstick_WriteTheCsvBytesOnce(benchmark::State& state) {
  const auto data = fullLog();
  const std::string made = "/tmp/ardeno_export_bench_made.csv";
  if (!ardeno::writeCsvFile(made, *data, false).ok) state.SkipWithError("the CSV text could not be made");
  std::ifstream in(made, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(made.c_str());
  const std::string path = "/tmp/ardeno_export_bench_yardstick.csv";
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::size_t put = file ? std::fwrite(bytes.data(), 1, bytes.size(), file) : 0;
    if (file) std::fclose(file);
    if (put != bytes.size()) state.SkipWithError("short write");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Yardstick_WriteTheCsvBytesOnce)->Unit(benchmark::kMillisecond);

void exportAs(benchmark::State& state, const std::string& path) {
  const auto data = fullLog();
  const ardeno::ChannelLimits limits = someLimits();
  for (auto _ : state) {
    const auto result = ardeno::runExportJob(path, *data, limits, {});
    if (!result.ok) state.SkipWithError((result.message + " " + result.detail).c_str());
  }
  std::remove(path.c_str());
  reportPeakMemory(state);
}

void BM_Xlsx(benchmark::State& state) {
  exportAs(state, "/tmp/ardeno_export_bench.xlsx");
}
BENCHMARK(BM_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pdf(benchmark::State& state) {
  exportAs(state, "/tmp/ardeno_export_bench.pdf");
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// LibreOffice's conversion on top of the workbook; skipped where LibreOffice is not installed.
void BM_Xls(benchmark::State& state) {
  if (ardeno::findOfficeProgram().empty()) {
    state.SkipWithError("LibreOffice (soffice) is not installed");
    for (auto _ : state) {
    }
    return;
  }
  exportAs(state, "/tmp/ardeno_export_bench.xls");
}
BENCHMARK(BM_Xls)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
