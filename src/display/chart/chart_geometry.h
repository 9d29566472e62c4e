#pragma once

#include <QLine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <vector>

#include "display/chart/chart_renderer.h"
#include "logdata/log_data_set.h"

namespace ardeno::chart {

// Sizes shared by the header and the chart area, in device pixels.
struct Geometry {
  QRect client;
  double left = 0, top = 0, right = 0, bottom = 0;
  double width = 0, height = 0;
  double sx = 1, sy = 1;    // printer scale; multiplies pen widths and small offsets ("units")
  double headerHeight = 0;  // Hh
  int headerBottom = 0;     // yh
  int headerRows = 0;       // n
  double rowHeight = 0;     // r
  int chartTop = 0;         // yc
  double chartHeight = 0;   // H'
  double column = 0;        // c, a seventh of the width

  double ux(double units) const { return units * sx; }
  double uy(double units) const { return units * sy; }
  int penWidth(double units) const;
};

Geometry makeGeometry(const LogDataSet& data, const ChartTarget& target);

enum class Align { Near, Centre, Far };

// Lines end on whole pixels: coordinates are truncated, never rounded.
void drawTruncatedLine(QPainter& painter, double x1, double y1, double x2, double y2);

// Lines of one pen handed to the painter together: a chart has hundreds of short ticks and grid
// lines, and one call per line costs more than drawing them.
class LineBatch {
 public:
  void add(double x1, double y1, double x2, double y2) {
    lines_.emplace_back(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                        static_cast<int>(y2));
  }
  void draw(QPainter& painter) {
    painter.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    lines_.clear();
  }

 private:
  std::vector<QLine> lines_;
};
void drawBoxText(QPainter& painter, const QRectF& box, const QString& text, Align horizontal, Align vertical);

// "YYYY-MM-DD hh:mm:ss", "hh:mm:ss" and "YYYY-MM-DD" of a 14-digit time stamp.
QString stampDateTimeText(const TimeStamp& stamp);
QString stampTimeText(const TimeStamp& stamp);
QString stampDateText(const TimeStamp& stamp);

}  // namespace ardeno::chart
