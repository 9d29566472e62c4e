#pragma once

#include <QColor>
#include <QFont>
#include <QRgb>
#include <array>

namespace ardeno::chart {

// Colours of the chart, 0xAARRGGBB. Curves, swatches and name tags share one colour per channel.
inline constexpr std::array<QRgb, 8> kChannelColours = {0xC00000FF, 0xC0FF0000, 0xC0000000, 0xC0F5D84B,
                                                        0xC0804080, 0xC0FF00FF, 0xC000FFFF, 0xC0FF8000};
inline constexpr QRgb kBackground = 0xFFFFFFFF;
inline constexpr QRgb kHeaderBackground = 0xFFEEEEE3;
inline constexpr QRgb kHeaderCell = 0xA0EFE8BE;
inline constexpr QRgb kStripeEven = 0xA0F5F5E9;
inline constexpr QRgb kStripeOdd = 0xA0EEEEE3;
inline constexpr QRgb kGrid = 0x40000000;
inline constexpr QRgb kAxis = 0xC0000000;
inline constexpr QRgb kText = 0xFF000000;

inline QColor argb(QRgb value) {
  return QColor::fromRgba(value);
}

// The chart font at a given cell height (ascent plus descent) in pixels, the way the logger tools
// have always sized it.
QFont chartFont(double cellHeight);

}  // namespace ardeno::chart
