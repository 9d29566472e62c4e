#include "shell/view/hover_readout.h"

#include <cstdio>

#include "display/chart/chart_geometry.h"

namespace ardeno {

std::array<QString, 1 + kStatusChannelPanes> hoverTexts(const LogDataSet& data, int i) {
  std::array<QString, 1 + kStatusChannelPanes> texts;
  texts.fill(QStringLiteral(" "));
  if (i < 0 || static_cast<std::uint32_t>(i) >= data.sampleCount) return texts;
  texts[0] = chart::stampDateTimeText(data.timeStamps[static_cast<std::size_t>(i)]);
  for (std::size_t j = 0; j < data.channelCount && j < kMaxChannels; ++j) {
    char text[96];
    std::snprintf(text, sizeof text, data.channelDecimals[j] == 2 ? "%3.2f %s" : "%3.1f %s",
                  static_cast<double>(data.sampleValues[static_cast<std::size_t>(i)][j]),
                  data.channelUnit[j].c_str());
    texts[1 + j] = QString::fromLatin1(text);
  }
  return texts;
}

}  // namespace ardeno
