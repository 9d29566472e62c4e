/*
 * Draws the band above the chart: a two-row title, an info row with counts and the first and last
 * time stamps, one statistics row per shown channel, colour swatches and a grid. drawHeader fixes
 * the order: backgrounds first, then the title, swatches, info row and channel rows, and the grid
 * last so its lines lie over the cell fills. It changes data by blanking erased name bytes before
 * any text is read. All positions come from Geometry's rowHeight: rows 0–1 are the title, row 2 is
 * the info row, and the channels start at row 3.
 */
#include "display/chart/chart_header.h"

#include <algorithm>
#include <cstdio>

#include "display/chart/chart_style.h"
#include "logdata/log_folder.h"
#include "logdata/text_codepage.h"

namespace ardeno::chart {

namespace {

void blankErasedName(LogDataSet& data) {
  // Each 0xFF byte of loggerName except the last becomes a NUL byte. The name must not be empty,
  // since end() - 1 is used.
  std::replace(data.loggerName.begin(), data.loggerName.end() - 1, static_cast<char>(0xFF), '\0');
}

QString titleText(const LogDataSet& data) {
  const QString name = loggerText(loggerNameText(data));
  const QString serial = loggerText(serialNumberText(data));
  const QString title = name + QStringLiteral(" Logs Graph (SN:") + serial + u')';
  // A log saved from a download that did not bring every log says so wherever it is drawn.
  return isIncompleteLogName(data.currentFileName) ? title + QStringLiteral(" - incomplete") : title;
}

QString channelNameText(const LogDataSet& data, std::size_t k) {
  // A channel uses its own name only for eight-channel data or model code 39, and only when that
  // name is non-empty. Otherwise channel k = 2 reads "Sensor 3".
  const bool namedChannels = data.channelCount == 8 || data.modelCode == 39;
  if (namedChannels && !data.channelName[k].empty()) return loggerText(data.channelName[k]);
  return QStringLiteral("Sensor %1").arg(k + 1);
}

void drawInfoRow(QPainter& painter, const LogDataSet& data, const Geometry& g) {
  // The info row sits two rows down, below the title, and one scale unit lower.
  const double y = g.top + 2 * g.rowHeight + g.sy;
  const double ninth = g.width / 9;
  // The widths add up to nine ninths, the full width.
  const double widths[] = {2 * ninth, ninth, ninth, 2 * ninth, ninth, 2 * ninth};
  const QString texts[] = {QStringLiteral("%1 channels").arg(data.shownChannelCount),
                           QStringLiteral("%1 logs").arg(data.sampleCount),
                           QStringLiteral("Begin:"),
                           stampDateTimeText(data.timeStamps[0]),
                           QStringLiteral("End:"),
                           stampDateTimeText(data.timeStamps[data.sampleCount - 1])};
  double x = g.left + g.sx;
  for (int i = 0; i < 6; ++i) {
    const QRectF cell(x, y, widths[i], g.rowHeight);
    painter.fillRect(cell, argb(kHeaderCell));
    drawBoxText(painter, cell, texts[i], Align::Centre, Align::Centre);
    x += widths[i];
  }
}

void drawChannelRows(QPainter& painter, const LogDataSet& data, const Geometry& g) {
  const double ninth = g.width / 9;
  for (std::size_t k = 0; k < data.shownChannelCount && k < kMaxChannels; ++k) {
    // Channel row k lies at header row 3 + k.
    const double y = g.top + (3 + k) * g.rowHeight + g.sy;
    const QString cells[] = {channelNameText(data, k),  loggerText(data.channelLabel[k]),
                             QStringLiteral("Maximum"), channelValueText(data, k, data.channelMax[k]),
                             QStringLiteral("Minimum"), channelValueText(data, k, data.channelMin[k]),
                             QStringLiteral("Average"), channelValueText(data, k, data.channelAvg[k])};
    // Eight cells of a ninth each fill the first eight ninths, and the three value cells get the
    // shaded fill.
    for (int column = 1; column <= 8; ++column) {
      const QRectF cell(g.left + g.sx + (column - 1) * ninth, y, ninth, g.rowHeight);
      if (column == 4 || column == 6 || column == 8) painter.fillRect(cell, argb(kHeaderCell));
      drawBoxText(painter, cell, cells[column - 1], Align::Centre, Align::Centre);
    }
  }
}

void drawSwatches(QPainter& painter, const Geometry& g) {
  // One swatch per channel row, coloured by row order, so row 3 takes the first colour; the modulo
  // repeats colours if rows outnumber kChannelColours. Each swatch is inset a sixth of the row at
  // top and bottom.
  for (int row = 3; row < g.headerRows; ++row) {
    const double rowTop = g.top + row * g.rowHeight;
    const double y1 = rowTop + g.rowHeight / 6 + g.sy;
    const double y2 = rowTop + g.rowHeight - g.rowHeight / 6;
    painter.fillRect(QRectF(g.left + g.width / 27, y1, g.width / 27, y2 - y1),
                     argb(kChannelColours[static_cast<std::size_t>(row - 3) % kChannelColours.size()]));
  }
}

void drawHeaderGrid(QPainter& painter, const LogDataSet& data, const Geometry& g) {
  painter.setPen(QPen(argb(kGrid), g.penWidth(1)));
  LineBatch lines;
  // Horizontal lines run from the top of the info row to the bottom of row channelCount + 3,
  // counted from channelCount rather than from the shown rows.
  for (std::uint32_t i = 2; i <= data.channelCount + 3; ++i) {
    const double y = g.top + i * g.rowHeight;
    lines.add(g.left, y, g.right, y);
  }
  for (int i = 0; i <= 9; ++i) {
    const double x = g.left + i * g.width / 9;
    // These three lines stop above the info row so that they do not cut through its wide cells.
    const double y1 = g.top + ((i == 1 || i == 5 || i == 8) ? 3 : 2) * g.rowHeight;
    lines.add(x, y1, x, g.headerBottom - g.sy);
  }
  lines.draw(painter);
}

}  // namespace

QString loggerText(const std::string& raw) {
  return QString::fromStdString(codePageToUtf8(raw));
}

QString channelValueText(const LogDataSet& data, std::size_t channel, float value) {
  // Example: 5.0 with two decimals prints "5.00", and with one decimal " 5.0", padded to the
  // minimum width of four.
  const char* format = data.channelDecimals[channel] == 3   ? "%4.3f"
                       : data.channelDecimals[channel] == 2 ? "%4.2f"
                                                            : "%4.1f";
  // The C library's rounding (ties to even on the exact binary value) is what users have always seen.
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return QString::fromLatin1(text);
}

void drawHeader(QPainter& painter, LogDataSet& data, const Geometry& g) {
  // Done first, so titleText reads the blanked name.
  blankErasedName(data);
  const double titleHeight = 2 * g.rowHeight;
  painter.fillRect(QRectF(g.left, g.top, g.width, titleHeight), argb(kBackground));
  painter.fillRect(QRectF(g.left, g.top + titleHeight, g.width, g.headerBottom - (g.top + titleHeight)),
                   argb(kHeaderBackground));

  painter.setPen(argb(kText));
  // The title font, rowHeight / 1.3, is larger than the cell text, which uses rowHeight / 1.5.
  painter.setFont(chartFont(g.rowHeight / 1.3));
  drawBoxText(painter, QRectF(g.left, g.top, g.width, titleHeight), titleText(data), Align::Centre,
              Align::Centre);

  drawSwatches(painter, g);
  painter.setPen(argb(kText));
  painter.setFont(chartFont(g.rowHeight / 1.5));
  drawInfoRow(painter, data, g);
  drawChannelRows(painter, data, g);
  drawHeaderGrid(painter, data, g);
}

}  // namespace ardeno::chart
