#include "display/chart/chart_style.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace ardeno::chart {

namespace {

QFont baseFont() {
  QFont font(QStringLiteral("Arial"));
  font.setWeight(QFont::Thin);
  font.setStyleStrategy(QFont::PreferQuality);
  return font;
}

// Pixel size per pixel of cell height; the same for every size of one face, so it is measured once.
double pixelSizePerCellHeight() {
  thread_local const double scale = [] {
    constexpr int kProbeSize = 100;
    QFont probe = baseFont();
    probe.setPixelSize(kProbeSize);
    const QFontMetricsF metrics(probe);
    const double cell = metrics.ascent() + metrics.descent();
    return cell > 0 ? kProbeSize / cell : 1.0;
  }();
  return scale;
}

}  // namespace

QFont chartFont(double cellHeight) {
  QFont font = baseFont();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(cellHeight * pixelSizePerCellHeight()))));
  return font;
}

}  // namespace ardeno::chart
