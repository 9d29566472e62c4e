// The data list of a full log: 140000 samples of 8 channels. Opening it (fill, first layout and
// first paint) should feel instant; scrolling it end to end page by page paints every row once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <memory>

#include "logdata/derived.h"
#include "logdata/log_data_set.h"
#include "offscreen_app.h"
#include "shell/panes/data_list_pane.h"

namespace {

// Built once, on the first call, and shared by both pane benchmarks. Each calls it before its
// timed loop, so filling 8 channels of kMaxSamples samples and computing statistics is never
// timed.
const ardeno::LogDataSet& fullLog() {
  static const std::unique_ptr<ardeno::LogDataSet> data = [] {
    auto d = std::make_unique<ardeno::LogDataSet>();
    d->channelCount = 8;
    for (std::size_t j = 0; j < 8; ++j) {
      d->channelKind[j] = 0;
      d->channelShown[j] = 1;
      d->channelDecimals[j] = static_cast<int>(j % 4);
      ardeno::setChannelTexts(*d, 0, j, {});
    }
    for (std::uint32_t i = 0; i < ardeno::kMaxSamples; ++i) {
      char stamp[16];
      // Each stamp is the fixed year prefix, then month, day, hour, minute and second as two
      // digits each. For i = 1441 those fields are 01, 02, 00, 01 and 07. Only the first
      // kStampLength characters are copied, never the terminator.
      std::snprintf(stamp, sizeof stamp, "2024%02u%02u%02u%02u%02u", 1 + i / 40000 % 12, 1 + i / 1440 % 28,
                    i / 60 % 24, i % 60, i * 7 % 60);
      std::copy(stamp, stamp + ardeno::kStampLength, d->timeStamps[i].begin());
      for (std::size_t j = 0; j < 8; ++j)
        d->sampleValues[i][j] = 20.0f + static_cast<float>((i + j * 13) % 400) / 10.0f;
    }
    d->sampleCount = ardeno::kMaxSamples;
    ardeno::computeStatistics(*d, ardeno::AppSettings{});
    return d;
  }();
  return *data;
}

// Gives the same limits for every channel, whatever index is asked for.
ardeno::AlarmLimits limits(int) {
  return ardeno::AlarmLimits{true, 50, 22};
}

void openDataList(benchmark::State& state) {
  bench::offscreenApplication();
  const ardeno::LogDataSet& data = fullLog();
  const ardeno::AppSettings settings;
  // Each iteration times a whole opening: a new pane is built, filled, sized to 700 × 600, shown
  // and painted.
  for (auto _ : state) {
    ardeno::CDataListPane pane(data, settings, limits);
    pane.resize(700, 600);
    pane.fillDataList();
    pane.show();
    // repaint() paints the viewport at once rather than queuing an update, so the first paint
    // falls inside the timed iteration.
    pane.list()->viewport()->repaint();
    QApplication::processEvents();
    benchmark::DoNotOptimize(pane.model()->rowCount());
  }
}

// The yardstick of opening: an empty table of the same size made, shown and painted.
void yardstickOpenAnEmptyTable(benchmark::State& state) {
  bench::offscreenApplication();
  for (auto _ : state) {
    QTableView table;
    table.resize(700, 600);
    table.show();
    table.viewport()->repaint();
    QApplication::processEvents();
    benchmark::DoNotOptimize(table.model());
  }
}

void scrollEndToEnd(benchmark::State& state) {
  bench::offscreenApplication();
  const ardeno::LogDataSet& data = fullLog();
  const ardeno::AppSettings settings;
  // The pane is opened once, outside the loop, so only scrolling and painting are timed.
  ardeno::CDataListPane pane(data, settings, limits);
  pane.resize(700, 600);
  pane.fillDataList();
  pane.show();
  QApplication::processEvents();
  QScrollBar* bar = pane.list()->verticalScrollBar();
  std::int64_t pages = 0;
  for (auto _ : state) {
    // One pass steps the bar a page at a time from the top up to its maximum, painting each
    // position; every step counts as one page.
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
      bar->setValue(value);
      pane.list()->viewport()->repaint();
      ++pages;
    }
  }
  // kAvgIterations divides the page count by the number of iterations, so the counter reports
  // pages per pass.
  state.counters["pages"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.sampleCount));
}

}  // namespace

BENCHMARK(openDataList)->Unit(benchmark::kMillisecond);
BENCHMARK(yardstickOpenAnEmptyTable)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(2);
