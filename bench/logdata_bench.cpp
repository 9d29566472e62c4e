/*
 * Times reading a full log file (with its statistics), writing it, and exporting it as CSV. Each
 * read and write sits beside a yardstick that moves the same file's bytes with one system call.
 * benchFile writes the shared input file once, on first use, and both the read benchmark and the
 * yardsticks reuse it.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/export/csv_export.h"
#include "full_log.h"
#include "logdata/log_file.h"

namespace {

using ardeno::AppSettings;
using ardeno::LogDataSet;
using ardeno::bench::fullLog;

std::string benchFile() {
  // The static's initialiser runs once per process, so the file is written only on the first call;
  // later calls just return the path.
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
  // One LogDataSet is reused, so each pass reads over the previous pass's contents.
  LogDataSet data;
  for (auto _ : state) {
    const auto result = ardeno::readLogFile(data, settings, path);
    if (!result.ok()) state.SkipWithError(result.message.c_str());
    // The statistics are kept observable, so their computation during the read is counted.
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
  // The output is removed after the loop, not each pass, so every write after the first replaces
  // an existing file.
  std::remove(path.c_str());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

// The yardsticks of reading and writing: the same file's bytes moved with one read and one write.
std::vector<char> fileBytes(const std::string& path) {
  std::vector<char> bytes;
  struct stat info {};
  // A missing file gives an empty buffer, which callers treat as failure.
  if (stat(path.c_str(), &info) != 0) return bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  const int fd = open(path.c_str(), O_RDONLY);
  // Anything but a full read in one call clears the buffer, so a short read is reported the same
  // way as a missing file.
  if (fd < 0 || read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) bytes.clear();
  if (fd >= 0) close(fd);
  return bytes;
}

void BM_Yardstick_OneRead(benchmark::State& state) {
  const std::string path = benchFile();
  // The buffer already has the file's size and is reused each pass, so the timed loop only opens,
  // reads and closes.
  std::vector<char> bytes = fileBytes(path);
  if (bytes.empty()) state.SkipWithError("the benchmark log could not be read");
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    if (got != static_cast<ssize_t>(bytes.size())) state.SkipWithError("short read");
    benchmark::DoNotOptimize(bytes.data());
  }
  // Throughput is the file's size per pass, which lets it be compared with the read benchmark's
  // time.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Yardstick_OneRead)->Unit(benchmark::kMillisecond);

void BM_Yardstick_OneWrite(benchmark::State& state) {
  const std::vector<char> bytes = fileBytes(benchFile());
  const std::string path = "/tmp/ardeno_logdata_bench_yardstick.ardx";
  for (auto _ : state) {
    // O_TRUNC makes each pass start from an empty file, as a fresh write would.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    close(fd);
    if (put != static_cast<ssize_t>(bytes.size())) state.SkipWithError("short write");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Yardstick_OneWrite)->Unit(benchmark::kMillisecond);

// The CSV export of the same log, timed here beside the file read and write.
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
