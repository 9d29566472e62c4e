// How long the serial trace takes per frame: a download with the trace on adds one entry per
// 1536-byte package, a realtime session one small frame per tick for hours.
#include <benchmark/benchmark.h>

#include <vector>

#include "offscreen_app.h"
#include "shell/panes/serial_trace_pane.h"

namespace {

void traceEntries(benchmark::State& state) {
  bench::offscreenApplication();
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
