#pragma once

#include <QPainter>
#include <QRect>

#include "display/chart/curve_painter.h"
#include "display/chart/plot_map.h"
#include "logdata/log_data_set.h"

namespace ardeno::chart {

// Where the picture goes. On screen and in a bitmap the scale is 1; on a printer page it is the
// page size divided by the view's client size, and it multiplies pen widths and small offsets.
struct ChartTarget {
  QRect client;
  double scaleX = 1.0;
  double scaleY = 1.0;
};

// The one drawing routine of the chart: header, statistics table and the chart in the data set's
// layout mode, and where each plot went. Draws nothing and returns an empty map when the log has no
// samples. It blanks 0xFF bytes of the logger name in the data set, as an erased name is stored
// that way.
PlotMap drawChart(QPainter& painter, LogDataSet& data, const ChartTarget& target,
                  CurvePath curvePath = CurvePath::Fast);

}  // namespace ardeno::chart
