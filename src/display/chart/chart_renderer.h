#pragma once

#include <QPainter>
#include <QRect>

#include "display/chart/curve_painter.h"
#include "logdata/log_data_set.h"

namespace ardeno::chart {

// Where the picture goes. On screen and in a bitmap the scale is 1; on a printer page it is the
// page size divided by the view's client size, and it multiplies pen widths and small offsets.
struct ChartTarget {
  QRect client;
  double scaleX = 1.0;
  double scaleY = 1.0;
};

// The plot rectangle of the last drawing, which the mouse handling of the view works in.
struct PlotRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool isEmpty() const { return right <= left || bottom <= top; }
};

// The one drawing routine of the chart: header, statistics table and the chart in the data set's
// layout mode. Draws nothing and returns an empty rectangle when the log has no samples. It blanks
// 0xFF bytes of the logger name in the data set, as an erased name is stored that way.
PlotRect drawChart(QPainter& painter, LogDataSet& data, const ChartTarget& target,
                   CurvePath curvePath = CurvePath::Fast);

}  // namespace ardeno::chart
