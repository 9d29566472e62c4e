#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <vector>

namespace ardeno::chart {

// How the segments of a curve reach the picture. Plain joins every pair of neighbouring samples with
// its own line. Fast draws each run of samples that fall on one pixel column as a single vertical
// line from its lowest to its highest point (a full log has dozens of samples per column); the
// pixels covered are the same, so both give the same picture.
enum class CurvePath { Fast, Plain };

// Draws translucent curves so that each curve is blended onto the picture exactly once: a curve is
// first drawn opaque into a scratch layer, then the layer is laid over the picture. Without that,
// the spots where a curve crosses itself would come out darker than the rest of it.
class CurvePainter {
 public:
  CurvePainter(QPainter& target, const QRect& area, CurvePath path);

  // Joins consecutive points (already truncated to whole pixels) with lines of the given colour.
  void draw(const std::vector<QPoint>& points, QRgb colour, int penWidth);

 private:
  void drawIntoLayer(QPainter& layer, const QColor& colour, int penWidth);

  QPainter& target_;
  QRect area_;
  CurvePath path_;
  // Kept between redraws of one thread: the chart is redrawn at mouse speed and fresh buffers of
  // picture size would cost more than the drawing.
  QImage& layer_;
  std::vector<QLine>& lines_;
  std::vector<QLine>& slanted_;
};

}  // namespace ardeno::chart
