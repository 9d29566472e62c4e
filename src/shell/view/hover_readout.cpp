/*
 * Builds the status-bar texts for one sample: its time stamp, then each used channel's value
 * followed by its unit, and blanks in all other positions.
 */
#include "shell/view/hover_readout.h"

#include <cstdio>

#include "display/chart/chart_geometry.h"
#include "display/chart/chart_header.h"

namespace ardeno {

std::array<QString, 1 + kStatusChannelPanes> hoverTexts(const LogDataSet& data, int i) {
  std::array<QString, 1 + kStatusChannelPanes> texts;
  texts.fill(QStringLiteral(" "));
  // An index below 0 or at or past sampleCount returns all blanks, so values from an earlier hover
  // are overwritten.
  if (i < 0 || static_cast<std::uint32_t>(i) >= data.sampleCount) return texts;
  texts[0] = chart::stampDateTimeText(data.timeStamps[static_cast<std::size_t>(i)]);
  for (std::size_t j = 0; j < data.channelCount && j < kMaxChannels; ++j) {
    char value[64];
    // Channels with two decimals print as e.g. 21.50, all others as 21.5; the trailing space
    // separates the unit.
    std::snprintf(value, sizeof value, data.channelDecimals[j] == 2 ? "%3.2f " : "%3.1f ",
                  static_cast<double>(data.sampleValues[static_cast<std::size_t>(i)][j]));
    texts[1 + j] = QString::fromLatin1(value) + chart::loggerText(data.channelUnit[j]);
  }
  return texts;
}

}  // namespace ardeno
