/*
 * Computes the layout shared by header and chart drawing from the target's client rectangle and
 * printer scale, and provides small text and line helpers. The header takes a sixth, a quarter or
 * a third of the height depending on channelCount. It is split into shownChannelCount + 3 equal
 * rows, and the chart area fills the rest below it.
 */
#include "display/chart/chart_geometry.h"

#include <algorithm>

namespace ardeno::chart {

int Geometry::penWidth(double units) const {
  // Never thinner than one pixel: 1 unit at sx 0.5 truncates to 0 and becomes 1.
  return std::max(1, static_cast<int>(units * sx));
}

Geometry makeGeometry(const LogDataSet& data, const ChartTarget& target) {
  Geometry g;
  g.client = target.client;
  g.left = target.client.left();
  g.top = target.client.top();
  g.width = target.client.width();
  g.height = target.client.height();
  g.right = g.left + g.width;
  g.bottom = g.top + g.height;
  g.sx = target.scaleX;
  g.sy = target.scaleY;
  if (data.channelCount < 3) {
    // Example: height 768 with two channels gives a header of 128. With two shown channels that
    // makes 5 rows of 25.6 pixels.
    g.headerHeight = g.height / 6;
  } else if (data.channelCount <= 4) {
    g.headerHeight = g.height / 4;
  } else {
    g.headerHeight = g.height / 3;
  }
  g.headerBottom = static_cast<int>(g.top + g.headerHeight);
  g.headerRows = static_cast<int>(data.shownChannelCount) + 3;
  g.rowHeight = g.headerHeight / g.headerRows;
  g.chartTop = g.headerBottom + 1;
  g.chartHeight = g.bottom - g.chartTop;
  g.column = g.width / 7;
  return g;
}

void drawTruncatedLine(QPainter& painter, double x1, double y1, double x2, double y2) {
  painter.drawLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
}

void drawBoxText(QPainter& painter, const QRectF& box, const QString& text, Align horizontal,
                 Align vertical) {
  // TextDontClip lets text run past its box instead of being cut at the edge.
  int flags = Qt::TextDontClip;
  flags |= horizontal == Align::Near     ? Qt::AlignLeft
           : horizontal == Align::Centre ? Qt::AlignHCenter
                                         : Qt::AlignRight;
  flags |= vertical == Align::Near     ? Qt::AlignTop
           : vertical == Align::Centre ? Qt::AlignVCenter
                                       : Qt::AlignBottom;
  painter.drawText(box, flags, text);
}

namespace {
QString stampPart(const TimeStamp& stamp, int from, int count) {
  // The stamp is read as Latin-1 digits in the order YYYYMMDDhhmmss. from and count pick one
  // field, e.g. 4 and 2 for the month.
  return QString::fromLatin1(stamp.data() + from, count);
}
}  // namespace

QString stampDateText(const TimeStamp& stamp) {
  return stampPart(stamp, 0, 4) + u'-' + stampPart(stamp, 4, 2) + u'-' + stampPart(stamp, 6, 2);
}

QString stampTimeText(const TimeStamp& stamp) {
  return stampPart(stamp, 8, 2) + u':' + stampPart(stamp, 10, 2) + u':' + stampPart(stamp, 12, 2);
}

QString stampDateTimeText(const TimeStamp& stamp) {
  return stampDateText(stamp) + u' ' + stampTimeText(stamp);
}

}  // namespace ardeno::chart
