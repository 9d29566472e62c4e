#include "display/chart/curve_painter.h"

#include <QPaintDevice>
#include <QPen>
#include <algorithm>
#include <cstdlib>

namespace ardeno::chart {

namespace {

void collectPlainLines(const std::vector<QPoint>& points, std::vector<QLine>& lines) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) lines.emplace_back(points[i], points[i + 1]);
}

// Neighbouring samples on the same column are joined by vertical lines on that column, and a chain
// of them covers exactly the pixels of one line from the chain's lowest to its highest point.
void collectColumnSpanLines(const std::vector<QPoint>& points, std::vector<QLine>& lines) {
  std::size_t i = 0;
  while (i < points.size()) {
    const int x = points[i].x();
    int low = points[i].y();
    int high = low;
    std::size_t last = i;
    while (last + 1 < points.size() && points[last + 1].x() == x) {
      ++last;
      low = std::min(low, points[last].y());
      high = std::max(high, points[last].y());
    }
    if (last > i) lines.emplace_back(x, low, x, high);
    if (last + 1 < points.size()) lines.emplace_back(points[last], points[last + 1]);
    i = last + 1;
  }
}

QImage& sharedLayer() {
  thread_local QImage layer;
  return layer;
}

std::vector<QLine>& sharedLines() {
  thread_local std::vector<QLine> lines;
  return lines;
}

std::vector<QLine>& sharedSlantedLines() {
  thread_local std::vector<QLine> lines;
  return lines;
}

}  // namespace

CurvePainter::CurvePainter(QPainter& target, const QRect& area, CurvePath path)
    : target_(target),
      area_(area),
      path_(path),
      layer_(sharedLayer()),
      lines_(sharedLines()),
      slanted_(sharedSlantedLines()) {}

// A vertical line of a two-pixel pen covers one column left of it and one row above its upper end;
// filling that rectangle gives the same pixels for a fraction of the cost of stroking the line.
void CurvePainter::drawIntoLayer(QPainter& layer, const QColor& colour, int penWidth) {
  if (path_ == CurvePath::Plain || penWidth != 2) {
    layer.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    return;
  }
  slanted_.clear();
  for (const QLine& line : lines_) {
    if (line.x1() == line.x2() && line.y1() != line.y2()) {
      const int top = std::min(line.y1(), line.y2());
      layer.fillRect(QRect(line.x1() - 1, top - 1, 2, std::abs(line.dy()) + 2), colour);
    } else {
      slanted_.push_back(line);
    }
  }
  layer.drawLines(slanted_.data(), static_cast<int>(slanted_.size()));
}

void CurvePainter::draw(const std::vector<QPoint>& points, QRgb colour, int penWidth) {
  if (points.size() < 2 || area_.isEmpty()) return;
  lines_.clear();
  if (path_ == CurvePath::Plain) {
    collectPlainLines(points, lines_);
  } else {
    collectColumnSpanLines(points, lines_);
  }

  // Printers and vector files paint a whole stroke at once, so overlaps there blend only once
  // without a layer, and a page-sized layer would be far too large.
  if (target_.device() != nullptr && target_.device()->devType() != QInternal::Image) {
    target_.save();
    target_.setPen(QPen(QColor::fromRgba(colour), penWidth));
    target_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    target_.restore();
    return;
  }

  int minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (const QPoint& p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  const int margin = penWidth + 1;
  const QRect dirty =
      QRect(QPoint(minX - margin, minY - margin), QPoint(maxX + margin, maxY + margin)).intersected(area_);
  if (dirty.isEmpty()) return;

  if (layer_.size() != area_.size()) layer_ = QImage(area_.size(), QImage::Format_ARGB32_Premultiplied);
  const QRect dirtyInLayer = dirty.translated(-area_.topLeft());
  {
    QPainter layer(&layer_);
    layer.setCompositionMode(QPainter::CompositionMode_Source);
    layer.fillRect(dirtyInLayer, Qt::transparent);
    layer.setRenderHint(QPainter::Antialiasing, false);
    layer.setPen(QPen(QColor::fromRgba(colour), penWidth));
    layer.setClipRect(dirtyInLayer);
    layer.translate(-area_.topLeft());
    drawIntoLayer(layer, QColor::fromRgba(colour), penWidth);
  }
  target_.drawImage(dirty.topLeft(), layer_, dirtyInLayer);
}

}  // namespace ardeno::chart
