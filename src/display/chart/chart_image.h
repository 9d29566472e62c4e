#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "display/chart/chart_renderer.h"

namespace ardeno::chart {

// The chart as the screen shows it at the given client size, on a white background.
QImage renderChartImage(LogDataSet& data, QSize size, CurvePath curvePath = CurvePath::Fast);

// The chart at the given size as a 16-bit bitmap file (the picture the view saves) or as a PNG
// file. The path is used as given; an earlier file is replaced only by a complete new one. Returns
// an empty string on success, else what failed.
std::string saveChartBmp(LogDataSet& data, QSize size, const std::string& path);
std::string saveChartPng(LogDataSet& data, QSize size, const std::string& path);

}  // namespace ardeno::chart
