#pragma once

#include <QPainter>

#include "display/chart/chart_geometry.h"

namespace ardeno::chart {

// Title band, info row and one statistics row per channel above the chart.
void drawHeader(QPainter& painter, LogDataSet& data, const Geometry& g);

// A text of the logger or the log file (code-page bytes) as the chart shows it.
QString loggerText(const std::string& raw);
// A statistic printed with the channel's number of decimals (three, two, else one).
QString channelValueText(const LogDataSet& data, std::size_t channel, float value);

}  // namespace ardeno::chart
