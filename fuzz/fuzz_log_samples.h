#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "logdata/log_data_set.h"

namespace ardeno::fuzz {

// The sample count, raw 14-byte stamps and any float bit pattern of every shown channel, read
// off the input. Once the input runs out the last sample repeats, so short inputs still make
// long logs.
inline void readFuzzSamples(Input& in, LogDataSet& data, std::uint32_t maxSamples) {
  data.sampleCount = in.word() % (maxSamples + 1);
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
    const auto stamp = in.take(kStampLength);
    if (stamp.size() == kStampLength)
      std::copy(stamp.begin(), stamp.end(), data.timeStamps[i].begin());
    else
      data.timeStamps[i] = i == 0 ? TimeStamp{'2', '0', '2', '6', '0', '1', '0', '1', '0', '0', '0', '0', '0', '0'}
                                  : data.timeStamps[i - 1];
    for (std::size_t j = 0; j < data.channelCount; ++j) {
      const std::uint32_t bits = in.dword();
      float value = 0;
      std::memcpy(&value, &bits, sizeof value);
      data.sampleValues[i][j] = in.empty() && i > 0 ? data.sampleValues[i - 1][j] : value;
    }
  }
}

}  // namespace ardeno::fuzz
