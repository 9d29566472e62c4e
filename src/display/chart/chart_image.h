#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "display/chart/chart_renderer.h"

namespace ardeno::chart {

// The chart as the screen shows it at the given client size, on a white background.
QImage renderChartImage(LogDataSet& data, QSize size, CurvePath curvePath = CurvePath::Fast);

// The chart at the given size as a 16-bit bitmap file (the picture the view saves) or as a PNG
// file. The path is used as given; false when the file cannot be written.
bool saveChartBmp(LogDataSet& data, QSize size, const std::string& path);
bool saveChartPng(LogDataSet& data, QSize size, const std::string& path);

}  // namespace ardeno::chart
