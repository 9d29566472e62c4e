#pragma once

#include <QString>
#include <array>

#include "display/chart/chart_renderer.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// Status-bar positions the chart writes to: the time of the sample under the mouse, then one value
// per channel.
inline constexpr int kStatusSampleTime = 2;
inline constexpr int kStatusFirstChannel = 3;
inline constexpr int kStatusChannelPanes = 8;

// Texts of status positions 2..10 for sample i: its time, then "value unit" for each channel in use
// and a blank for the others.
std::array<QString, 1 + kStatusChannelPanes> hoverTexts(const LogDataSet& data, int i);

}  // namespace ardeno
