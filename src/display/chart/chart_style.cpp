#include "display/chart/chart_style.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace ardeno::chart {

QFont chartFont(double cellHeight) {
  QFont font(QStringLiteral("Arial"));
  font.setWeight(QFont::Thin);
  font.setStyleStrategy(QFont::PreferQuality);
  constexpr int kProbeSize = 100;
  font.setPixelSize(kProbeSize);
  const QFontMetricsF metrics(font);
  const double probeCell = metrics.ascent() + metrics.descent();
  const double scale = probeCell > 0 ? kProbeSize / probeCell : 1.0;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(cellHeight * scale))));
  return font;
}

}  // namespace ardeno::chart
