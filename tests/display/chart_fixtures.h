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
struct LogSpec {
  std::vector<int> kinds;
  std::vector<std::vector<float>> values;  // values[channel][sample]
  std::vector<long long> secondsFromStart;  // empty: one sample per minute
  int layoutMode = kLayoutShared;
};
LogDataSet makeLog(const LogSpec& spec);

// Picture colour of `source` laid once over `background`.
QRgb blend(QRgb source, QRgb background);
bool colourNear(QRgb a, QRgb b, int tolerance = 2);

// The text as the chart draws it into `box` on a plain background of the colour the picture has at
// the box's top-left corner; true when the picture matches it inside the box, less a margin that
// keeps neighbouring grid lines and ticks out.
bool boxShowsText(const QImage& picture, const QRectF& box, const QString& text, double fontHeight,
                  int horizontalAlign, int margin = 2);

}  // namespace ardeno::test
