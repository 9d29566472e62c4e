#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "display/chart/chart_renderer.h"
#include "display/export/report_options.h"

namespace ardeno::chart {

// The chart as the screen shows it at the given client size, on a white background.
QImage renderChartImage(LogDataSet& data, QSize size, CurvePath curvePath = CurvePath::Fast);

// The chart at the given size as a 16-bit bitmap file (the picture the view saves) or as a PNG
// file. The path is used as given; an earlier file is replaced only by a complete new one. Returns
// an empty string on success, else what failed.
std::string saveChartBmp(LogDataSet& data, QSize size, const std::string& path);
std::string saveChartPng(LogDataSet& data, QSize size, const std::string& path);

// The chart on the report's summary page: drawn as on a screen of this size, as RGB. Twice the
// page's 500 points, so that it stays sharp when printed.
inline constexpr int kReportChartWidth = 1000;
inline constexpr int kReportChartHeight = 420;
RgbPicture renderReportChart(LogDataSet& data);

}  // namespace ardeno::chart
