/*
 * Builds one heap LogDataSet filled to kMaxSamples for the benchmarks that read, write and export
 * logs.
 */
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "logdata/log_data_set.h"

namespace ardeno::bench {

// A full log: 140000 samples of 8 temperature channels, one decimal, a sample a minute.
inline std::unique_ptr<LogDataSet> fullLog() {
  auto data = std::make_unique<LogDataSet>();
  std::memcpy(data->loggerName.data(), "Bench", 5);
  std::memcpy(data->serialNumber.data(), "1234567890", 10);
  data->channelCount = 8;
  data->sampleCount = kMaxSamples;
  for (std::size_t j = 0; j < 8; ++j) {
    data->channelName[j] = "Probe " + std::to_string(j + 1);
    data->channelUnit[j] = "oC";
    data->channelLabel[j] = "Temp(oC)";
    data->channelDecimals[j] = 1;
    data->channelShown[j] = 1;
  }
  for (std::uint32_t i = 0; i < data->sampleCount; ++i) {
    const unsigned minutes = i;
    char stamp[16];
    // Minute i becomes the stamp, with 30-day months and seconds always "00": i=1500 gives month
    // 1, day 2, hour 1, minute 0, so "20240102010000".
    std::snprintf(stamp, sizeof stamp, "2024%02u%02u%02u%02u00", 1 + minutes / 43200 % 12,
                  1 + minutes / 1440 % 28, minutes / 60 % 24, minutes % 60);
    std::memcpy(data->timeStamps[i].data(), stamp, kStampLength);
    for (std::size_t j = 0; j < 8; ++j)
      data->sampleValues[i][j] = static_cast<float>((i * 7 + j * 13) % 600) / 10.0f;
  }
  return data;
}

}  // namespace ardeno::bench
