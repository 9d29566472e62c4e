// Offloading eight simulated loggers of 20000 samples each with `ardeno-cli watch --once`, whole
// processes timed by the wall clock:
//   AtOnce            one watcher over all eight ports (a worker per port)
//   OneAfterAnother   one watcher per logger, each after the last
// beside the wire's limit: the bytes that crossed the line (both ways) × 10 bits / baud — for
// eight separate lines at once, the slowest line's; one after another, the sum. Read the
// counters wire_limit_s against the measured time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "../tests/cli/watch_processes.h"

namespace {

using namespace ardeno::test_support;
using Clock = std::chrono::steady_clock;

constexpr int kLoggers = 8;
constexpr int kBaud = 19200;  // the simulated loggers' rate

// Bytes a process read and wrote through system calls (/proc/PID/io): for the simulator, what it
// took from and put on its line, and the path it printed.
std::pair<long, long> processBytes(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  long read = 0;
  long written = 0;
  for (std::string key; io >> key;) {
    long value = 0;
    io >> value;
    if (key == "rchar:") read = value;
    if (key == "wchar:") written = value;
  }
  return {read, written};
}

struct Station {
  TempFolder home;
  TempFolder links;
  std::vector<std::unique_ptr<BackgroundProcess>> sims;

  Station() {
    for (int i = 0; i < kLoggers; ++i) {
      const std::string serial = "OB0000000" + std::to_string(i);
      sims.push_back(std::make_unique<BackgroundProcess>(std::vector<std::string>{
          simProgram(), "--type", "1", "--model", "5", "--serial", serial, "--baud", std::to_string(kBaud),
          "--set", "logs=20000", "--link", link(i)}));
    }
    for (int i = 0; i < kLoggers; ++i)
      for (int t = 0; t < 200 && !std::filesystem::exists(link(i)); ++t)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string link(int i) const { return links.file("logger-" + std::to_string(i)); }

  // Seconds the bytes on line `i` take at the logger's rate; the printed path does not count.
  double wireSeconds(int i) const {
    const auto [read, written] = processBytes(sims[i]->pid());
    const long printed = static_cast<long>(sims[i]->out().size());
    return static_cast<double>(read + written - printed) * 10.0 / kBaud;
  }
};

double runWatch(Station& station, const std::string& ports) {
  const auto start = Clock::now();
  BackgroundProcess watch({cliProgram(), "watch", "--once", "--ports", ports}, station.home.folder());
  const int status = watch.wait(std::chrono::seconds(600));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (status != 0) std::fprintf(stderr, "watch failed (%d): %s\n", status, watch.err().c_str());
  return seconds;
}

void BM_OffloadAtOnce(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Station station;
    state.ResumeTiming();
    state.SetIterationTime(runWatch(station, station.links.folder() + "/logger-*"));
    double slowest = 0;
    for (int i = 0; i < kLoggers; ++i) slowest = std::max(slowest, station.wireSeconds(i));
    state.counters["wire_limit_s"] = slowest;
  }
}

void BM_OffloadOneAfterAnother(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Station station;
    state.ResumeTiming();
    double total = 0;
    for (int i = 0; i < kLoggers; ++i) total += runWatch(station, station.link(i));
    state.SetIterationTime(total);
    double wire = 0;
    for (int i = 0; i < kLoggers; ++i) wire += station.wireSeconds(i);
    state.counters["wire_limit_s"] = wire;
  }
}

BENCHMARK(BM_OffloadAtOnce)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OffloadOneAfterAnother)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
