// How long the serial trace takes per frame: a download with the trace on adds one entry per
// 1536-byte package, a realtime session one small frame per tick for hours.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "shell/panes/serial_trace_pane.h"

namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "shell_trace_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

void traceEntries(benchmark::State& state) {
  application();
  ardeno::CSerialTracePane pane;
  const std::vector<std::uint8_t> block(static_cast<std::size_t>(state.range(0)), 0x5A);
  bool received = false;
  for (auto _ : state) {
    pane.trace(block, received);
    received = !received;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(traceEntries)->Arg(20)->Arg(1536);
