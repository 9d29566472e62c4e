/*
 * Renders the chart into a QImage on a white background and hands it on in three forms: a 16-bit
 * bitmap through writeBmp16, a PNG through writeFileReplacing, and a packed RGB buffer for the
 * report page. All three go through renderChartImage, so each shows what drawChart paints at the
 * given size.
 */
#include "display/chart/chart_image.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>

#include "display/bmp_file.h"
#include "display/export/file_delivery.h"

namespace ardeno::chart {

QImage renderChartImage(LogDataSet& data, QSize size, CurvePath curvePath) {
  // RGB32 keeps each pixel as one 32-bit 0xFFRRGGBB word, the layout writeBmp16 reads.
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawChart(painter, data, ChartTarget{QRect(QPoint(0, 0), size)}, curvePath);
  return image;
}

RgbPicture renderReportChart(LogDataSet& data) {
  const QImage image =
      renderChartImage(data, QSize(kReportChartWidth, kReportChartHeight)).convertToFormat(QImage::Format_RGB888);
  RgbPicture picture;
  picture.width = image.width();
  picture.height = image.height();
  // Rows are copied one at a time because a QImage scanline may be padded beyond width·3 bytes,
  // while the picture's rows are packed.
  const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 3;
  picture.rgb.resize(rowBytes * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y)
    std::copy_n(image.constScanLine(y), rowBytes, picture.rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
  return picture;
}

std::string saveChartBmp(LogDataSet& data, QSize size, const std::string& path) {
  // An empty size would give a null image, so it is refused with the same message writeBmp16 uses.
  if (size.isEmpty()) return "no picture to write";
  const QImage image = renderChartImage(data, size);
  return writeBmp16(path, image.width(), image.height(),
                    reinterpret_cast<const std::uint32_t*>(image.constBits()),
                    static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t));
}

std::string saveChartPng(LogDataSet& data, QSize size, const std::string& path) {
  if (size.isEmpty()) return "no picture to write";
  // Encoded in memory first, so that the file goes the same safe way as every other export.
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !renderChartImage(data, size).save(&buffer, "PNG"))
    return "cannot encode the picture as PNG";
  return writeFileReplacing(
      path, [&png](std::ostream& out) { return static_cast<bool>(out.write(png.constData(), png.size())); });
}

}  // namespace ardeno::chart
