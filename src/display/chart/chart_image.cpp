#include "display/chart/chart_image.h"

#include <QPainter>

#include "display/bmp_file.h"

namespace ardeno::chart {

QImage renderChartImage(LogDataSet& data, QSize size, CurvePath curvePath) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawChart(painter, data, ChartTarget{QRect(QPoint(0, 0), size)}, curvePath);
  return image;
}

bool saveChartBmp(LogDataSet& data, QSize size, const std::string& path) {
  if (size.isEmpty()) return false;
  const QImage image = renderChartImage(data, size);
  return writeBmp16(path, image.width(), image.height(),
                    reinterpret_cast<const std::uint32_t*>(image.constBits()),
                    static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t));
}

bool saveChartPng(LogDataSet& data, QSize size, const std::string& path) {
  if (size.isEmpty()) return false;
  return renderChartImage(data, size).save(QString::fromStdString(path), "PNG");
}

}  // namespace ardeno::chart
