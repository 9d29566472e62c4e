#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "families/common/stream_records.h"
#include "logdata/log_data_set.h"

// Feeds arbitrary bytes to the raw-stream record decoder; the first byte chooses the model code
// (and with it the record layout) and the channel set. Whatever the bytes, every decoded sample has
// a 14-digit stamp and the count stays within the data set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static auto data = std::make_unique<ardeno::LogDataSet>();
  static constexpr int kModels[] = {77, 97, 70, 71, 72, 129, 57, 69, 96, 8, 66, 1, 73, 21, 9, 74};
  if (size == 0) return 0;
  const int model = kModels[bytes[0] % 16];
  data->channelCount = 1 + (bytes[0] >> 4) % 8;
  // Bits 4..6 make channel 1..3 a millibar (3) or a dew-point (7) channel.
  for (std::size_t i = 0; i < 3; ++i)
    data->channelKind[i] = static_cast<std::int8_t>(bytes[0] >> (4 + i) & 1 ? 7 : 3);
  data->sampleCount = 0;
  const std::span<const std::uint8_t> stream(bytes + 1, size - 1);
  ardeno::decodeStreamRecords(stream, model, *data);
  if (data->sampleCount > ardeno::kMaxSamples) std::abort();
  for (std::uint32_t i = 0; i < data->sampleCount; ++i)
    for (char c : data->timeStamps[i])
      if (c < '0' || c > '9') std::abort();
  return 0;
}
