#pragma once

#include <QPainter>
#include <QString>
#include <utility>
#include <vector>

#include "display/chart/chart_geometry.h"

namespace ardeno::chart {

// One plot: its edges, its grid rows and where the value axis arrow starts.
struct PlotFrame {
  double xl = 0, xr = 0;  // left and right edges
  double yt = 0, yb = 0;  // top and bottom edges
  int rows = 0;           // grid rows between yt and yb
  double rowHeight = 0;
  double arrowTop = 0;  // tip of the value axis arrow
};

// Column stripes, grid, both axes with their arrow heads and the time ticks.
void drawPlotFrame(QPainter& painter, const Geometry& g, const PlotFrame& plot);

// Value ticks, three per grid row, every third one labelled top to bottom with top, top - step, ...
// On the right axis the ticks point right and the labels stand right of the axis.
void drawValueAxis(QPainter& painter, const Geometry& g, const PlotFrame& plot, int axisTop, int axisStep,
                   bool rightAxis);

// Labels of the seven major time ticks: a time line and a date line each.
void drawTimeLabels(QPainter& painter, const Geometry& g, const PlotFrame& plot,
                    const std::vector<std::pair<QString, QString>>& labels);

// Titles at the top left (or top right) and the bottom right of a plot.
void drawTopLeftTitle(QPainter& painter, const Geometry& g, const PlotFrame& plot, double top,
                      const QString& text);
void drawTopRightTitle(QPainter& painter, const Geometry& g, const PlotFrame& plot, double top,
                       const QString& text);
void drawTimeTitle(QPainter& painter, const Geometry& g, const PlotFrame& plot, const QString& text);

PlotRect plotRectOf(const PlotFrame& plot);

}  // namespace ardeno::chart
