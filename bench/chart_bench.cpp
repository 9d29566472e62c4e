// Full redraws of the chart for a log filled to capacity: 140000 samples on 8 channels at
// 1920x1080, the size of a maximised window. The Plain variant joins every pair of samples with its
// own line and shows what the column-span path saves.
#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "display/chart/chart_renderer.h"

namespace {

// The application is made in the static's initialiser, so the static is complete only after Qt's
// own globals are and is destroyed before them at exit.
void ensureGuiApplication() {
  static int argc = 1;
  static char name[] = "chart_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QGuiApplication> app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

// Slow daily swings with sensor noise, one sample every ten seconds, channels stacked apart.
std::unique_ptr<ardeno::LogDataSet> fullLog(int layoutMode) {
  auto data = std::make_unique<ardeno::LogDataSet>();
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0.0f, 0.3f);
  data->channelCount = 8;
  data->shownChannelCount = 8;
  data->sampleCount = ardeno::kMaxSamples;
  data->layoutMode = layoutMode;
  for (std::size_t j = 0; j < 8; ++j) {
    data->channelShown[j] = 1;
    data->channelName[j] = "Probe " + std::to_string(j + 1);
    data->channelLabel[j] = "Temp(oC)";
    data->channelUnit[j] = "oC";
    data->channelAxisTop[j] = 10 * static_cast<int>(j) + 15;
    data->channelAxisBottom[j] = 10 * static_cast<int>(j) - 10;
    data->channelAxisStep[j] = 5;
  }
  data->axisTop = 90;
  data->axisBottom = -10;
  data->axisStep = 10;
  for (std::size_t i = 0; i < ardeno::kMaxSamples; ++i) {
    const long long t = 10LL * static_cast<long long>(i);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2026%02d%02d%02d%02d%02d", 1 + static_cast<int>(t / 86400 / 28),
                  1 + static_cast<int>(t / 86400 % 28), static_cast<int>(t / 3600 % 24),
                  static_cast<int>(t / 60 % 60), static_cast<int>(t % 60));
    std::copy(stamp, stamp + ardeno::kStampLength, data->timeStamps[i].begin());
    for (std::size_t j = 0; j < 8; ++j) {
      data->sampleValues[i][j] =
          10.0f * static_cast<float>(j) + 4.0f * std::sin(static_cast<float>(t) / 43200.0f) + noise(random);
    }
  }
  return data;
}

void redraw(benchmark::State& state, int layoutMode, ardeno::chart::CurvePath path) {
  ensureGuiApplication();
  const auto data = fullLog(layoutMode);
  QImage screen(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&screen);
    ardeno::chart::drawChart(painter, *data, ardeno::chart::ChartTarget{screen.rect()}, path);
    painter.end();
    benchmark::DoNotOptimize(screen.constBits());
  }
}

void BM_FullRedrawSharedAxis(benchmark::State& state) {
  redraw(state, ardeno::kLayoutShared, ardeno::chart::CurvePath::Fast);
}
void BM_FullRedrawChannelBands(benchmark::State& state) {
  redraw(state, ardeno::kLayoutPerChannel, ardeno::chart::CurvePath::Fast);
}
void BM_FullRedrawSharedAxisPlain(benchmark::State& state) {
  redraw(state, ardeno::kLayoutShared, ardeno::chart::CurvePath::Plain);
}

// The yardstick: clearing the screen and drawing each channel as one polyline of a point per pixel
// column, the least a full redraw of eight curves paints.
void BM_Yardstick_EightPolylinesOfScreenWidth(benchmark::State& state) {
  ensureGuiApplication();
  QImage screen(1920, 1080, QImage::Format_RGB32);
  std::vector<QPolygonF> curves(8);
  for (std::size_t j = 0; j < curves.size(); ++j)
    for (int x = 0; x < screen.width(); ++x)
      curves[j] << QPointF(x, 100.0 + 110.0 * static_cast<double>(j) + 40.0 * std::sin(x / 100.0));
  for (auto _ : state) {
    screen.fill(Qt::white);
    QPainter painter(&screen);
    for (const QPolygonF& curve : curves) painter.drawPolyline(curve);
    painter.end();
    benchmark::DoNotOptimize(screen.constBits());
  }
}

// Qt hands parts of large fills and blends to worker threads, so the CPU column counts the whole
// process; on a busy machine the wall-clock column also counts waiting for a core.
BENCHMARK(BM_FullRedrawSharedAxis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(BM_FullRedrawChannelBands)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();
BENCHMARK(BM_FullRedrawSharedAxisPlain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_Yardstick_EightPolylinesOfScreenWidth)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

}  // namespace
