#pragma once

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <cstdio>
#include <string>
#include <vector>

#include "logdata/log_data_set.h"

namespace ardeno::test {

// Stamp of `seconds` after 2026-03-01 10:00:00, as the loggers write it.
TimeStamp stampAfter(long long seconds);

// A log of the given channel kinds whose statistics and axes are set as the statistics pass would
// set them for these values; the tests name every field the chart reads.
struct LogRecipe {
  std::vector<int> kinds;
  std::vector<std::vector<float>> values;   // values[channel][sample]
  std::vector<long long> secondsFromStart;  // empty: one sample per minute
  int layoutMode = kLayoutShared;
};
LogDataSet makeLog(const LogRecipe& entry);

// Picture colour of `source` laid once over `background`.
QRgb blend(QRgb source, QRgb background);
bool colourNear(QRgb a, QRgb b, int tolerance = 2);

// True when, inside `region`, the picture equals its own background colour (the region's most
// common colour) with `text` drawn into `box` the way the chart draws text. The region leaves out
// neighbouring labels, grid lines and ticks.
bool showsText(const QImage& picture, const QRectF& box, const QString& text, double fontHeight,
               Qt::Alignment horizontal, const QRect& region);

// The same with the region being the box less a margin, for boxes that stand alone.
bool boxShowsText(const QImage& picture, const QRectF& box, const QString& text, double fontHeight,
                  Qt::Alignment horizontal = Qt::AlignHCenter, int margin = 3);

}  // namespace ardeno::test
