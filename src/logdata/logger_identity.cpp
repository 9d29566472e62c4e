/*
 * Copies what the connected logger reports into a log data set and turns the logger's fixed-size
 * character fields into strings. startLoggerLog resets the data set to an empty log of that
 * logger, and the text helpers read each field up to its first zero byte.
 */
#include "logdata/logger_identity.h"

#include <algorithm>

namespace ardeno {

namespace {

template <std::size_t N>
std::string textUpToZero(const std::array<char, N>& field) {
  // Stops at the first zero byte, or takes all N bytes when there is none, as with the
  // unterminated five-byte firmware text.
  return std::string(field.begin(), std::find(field.begin(), field.end(), '\0'));
}

}  // namespace

void startLoggerLog(LogDataSet& data, const LoggerIdentity& logger,
                    const std::array<std::string, 3>& customUnitText) {
  data.loggerName = logger.loggerName;
  data.firmwareText = logger.firmwareText;
  data.serialNumber = logger.serialNumber;
  data.modelCode = logger.modelCode;
  // A logger reporting more channels than kMaxChannels is clamped, so channelCount never reaches
  // past the per-channel arrays.
  data.channelCount = std::min<std::uint32_t>(logger.channelCount, kMaxChannels);
  data.channelKind = logger.channelKind;
  data.channelDecimals = logger.channelDecimals;
  data.channelShown.fill(1);
  data.shownChannelCount = data.channelCount;
  for (std::size_t i = 0; i < kMaxChannels; ++i) {
    data.channelName[i] = logger.channelName[i];
    // The kind texts are set first so that a unit set on the logger then replaces both the unit
    // and the label.
    setChannelTexts(data, data.channelKind[i], i, customUnitText);
    if (logger.channelUnitSet[i]) {
      data.channelUnit[i] = logger.channelUnit[i];
      data.channelLabel[i] = logger.channelUnit[i];
    }
  }
  data.sampleCount = 0;
  data.conversionAllowed = true;
  data.reloadMark = 0;
  data.keepChannelSelection = false;
  data.currentFilePath.clear();
  data.currentFileName.clear();
}

std::string loggerNameText(const LoggerIdentity& logger) {
  return textUpToZero(logger.loggerName);
}
std::string serialNumberText(const LoggerIdentity& logger) {
  return textUpToZero(logger.serialNumber);
}
std::string firmwareTextOf(const LoggerIdentity& logger) {
  return textUpToZero(logger.firmwareText);
}

}  // namespace ardeno
