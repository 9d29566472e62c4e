/*
 * Draws the frame of one plot from a PlotFrame and the shared Geometry: striped columns, grid,
 * axes with filled arrow heads, ticks, value and time labels, and titles. Straight lines are
 * gathered in a LineBatch and drawn with one call per pen. Text is placed through drawBoxText,
 * aligned inside a box. Each routine sets its own pen before it draws, and plotRectOf turns the
 * frame into the integer rectangle kept for mouse lookups.
 */
#include "display/chart/plot_frame.h"

#include <QPolygonF>

#include "display/chart/chart_style.h"

namespace ardeno::chart {

namespace {

// Polygon corners are truncated like line ends, so arrow heads sit on the same pixels as the axes.
QPolygon truncatedPolygon(std::initializer_list<QPointF> corners) {
  QPolygon polygon;
  for (const QPointF& p : corners) polygon << QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
  return polygon;
}

void fillPolygon(QPainter& painter, const QPolygon& polygon, QRgb colour) {
  // Saving and restoring keeps the caller's pen, so the axis pen set before the call still applies
  // to the lines batched around it.
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(argb(colour));
  painter.drawPolygon(polygon);
  painter.restore();
}

}  // namespace

void drawPlotFrame(QPainter& painter, const Geometry& g, const PlotFrame& plot) {
  const double c = g.column;
  // Six stripes, each one column wide and rows * rowHeight tall from yt, alternate between two
  // colours from xl.
  for (int k = 0; k < 6; ++k) {
    painter.fillRect(QRectF(plot.xl + k * c, plot.yt, c, plot.rows * plot.rowHeight),
                     argb(k % 2 == 0 ? kStripeEven : kStripeOdd));
  }
  painter.setPen(QPen(argb(kGrid), g.penWidth(1)));
  LineBatch lines;
  // A vertical grid line stands on the right edge of each column, and a horizontal one on the top
  // of each row; the line at yb is left to the time axis.
  for (int k = 0; k < 6; ++k) lines.add(plot.xl + (k + 1) * c, plot.yt, plot.xl + (k + 1) * c, plot.yb);
  for (int j = 0; j < plot.rows; ++j) {
    const double y = plot.yt + j * plot.rowHeight;
    lines.add(plot.xl, y, plot.xr, y);
  }
  lines.draw(painter);

  painter.setPen(QPen(argb(kAxis), g.penWidth(1)));
  // The arrow head is a dart: the tip, a barb 6 units to each side and 10 down, and a notch 6 down
  // on the axis.
  const double a = plot.arrowTop;
  lines.add(plot.xl, a, plot.xl, plot.yb);
  fillPolygon(painter,
              truncatedPolygon({{plot.xl, a},
                                {plot.xl - g.ux(6), a + g.uy(10)},
                                {plot.xl, a + g.uy(6)},
                                {plot.xl + g.ux(6), a + g.uy(10)}}),
              kAxis);
  // The time axis stops a quarter column short of the right edge, for example 25 short when a
  // column is 100.
  const double xe = g.right - c / 4;
  lines.add(plot.xl, plot.yb, xe, plot.yb);
  fillPolygon(painter,
              truncatedPolygon({{xe, plot.yb},
                                {xe - g.ux(10), plot.yb - g.uy(5)},
                                {xe - g.ux(6), plot.yb},
                                {xe - g.ux(10), plot.yb + g.uy(5)}}),
              kAxis);

  // Twenty-five ticks a quarter column apart span the six columns; every fourth, on a column edge,
  // is 9 long and the rest 5.
  for (int k = 0; k <= 24; ++k) {
    const double x = plot.xl + k * c / 4;
    lines.add(x, plot.yb, x, plot.yb + g.uy(k % 4 == 0 ? 9 : 5));
  }
  lines.draw(painter);
}

void drawValueAxis(QPainter& painter, const Geometry& g, const PlotFrame& plot, int axisTop, int axisStep,
                   bool rightAxis) {
  const double x = rightAxis ? plot.xr : plot.xl;
  const double direction = rightAxis ? 1 : -1;
  painter.setPen(QPen(argb(kAxis), g.penWidth(1)));
  // With 4 rows, ticks is 12 and k runs from 0 to 12, giving 13 ticks and labels at k = 0, 3, 6, 9
  // and 12.
  const int ticks = plot.rows * 3;
  LineBatch lines;
  for (int k = 0; k <= ticks; ++k) {
    const double y = plot.yt + k * plot.rowHeight / 3;
    lines.add(x, y, x + direction * g.ux(k % 3 == 0 ? 8 : 4), y);
  }
  lines.draw(painter);
  painter.setPen(argb(kText));
  for (int k = 0; k <= ticks; k += 3) {
    const int row = k / 3;
    const QString label = QString::number(axisTop - row * axisStep);
    // The box is two rows tall and starts a row above the tick, so its vertical centre lies on the
    // tick at yt + row * rowHeight.
    const double boxTop = plot.yt + (row - 1) * plot.rowHeight;
    if (rightAxis) {
      drawBoxText(painter, QRectF(x + g.ux(10), boxTop, g.column / 2 - g.ux(10), 2 * plot.rowHeight), label,
                  Align::Near, Align::Centre);
    } else {
      drawBoxText(painter, QRectF(g.left, boxTop, g.column / 2 - g.ux(10), 2 * plot.rowHeight), label,
                  Align::Far, Align::Centre);
    }
  }
}

void drawTimeLabels(QPainter& painter, const Geometry& g, const PlotFrame& plot,
                    const std::vector<std::pair<QString, QString>>& labels) {
  painter.setPen(argb(kText));
  const double half = plot.rowHeight / 2;
  for (std::size_t m = 0; m < labels.size(); ++m) {
    // Label m is centred in a column-wide box from g.left + m * column, and the date line sits
    // half a row below the time line.
    const double x = g.left + m * g.column;
    drawBoxText(painter, QRectF(x, plot.yb + g.uy(9), g.column, half), labels[m].first, Align::Centre,
                Align::Centre);
    drawBoxText(painter, QRectF(x, plot.yb + half + g.uy(4), g.column, half), labels[m].second, Align::Centre,
                Align::Centre);
  }
}

void drawTopLeftTitle(QPainter& painter, const Geometry& g, const PlotFrame& plot, double top,
                      const QString& text) {
  painter.setPen(argb(kText));
  drawBoxText(painter, QRectF(plot.xl + g.ux(10), top, g.column, plot.rowHeight), text, Align::Near,
              Align::Centre);
}

void drawTopRightTitle(QPainter& painter, const Geometry& g, const PlotFrame& plot, double top,
                       const QString& text) {
  painter.setPen(argb(kText));
  drawBoxText(painter, QRectF(plot.xr - g.ux(10) - g.column, top, g.column, plot.rowHeight), text, Align::Far,
              Align::Centre);
}

void drawTimeTitle(QPainter& painter, const Geometry& g, const PlotFrame& plot, const QString& text) {
  painter.setPen(argb(kText));
  // The box ends 6 units above the time axis, with the text at its bottom left.
  drawBoxText(painter,
              QRectF(g.right - g.column / 2 + g.ux(10), plot.yb - plot.rowHeight, g.column / 2,
                     plot.rowHeight - g.uy(6)),
              text, Align::Near, Align::Far);
}

PlotRect plotRectOf(const PlotFrame& plot) {
  return PlotRect{static_cast<int>(plot.xl), static_cast<int>(plot.yt), static_cast<int>(plot.xr),
                  static_cast<int>(plot.yb)};
}

}  // namespace ardeno::chart
