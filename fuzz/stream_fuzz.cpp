#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "families/common/stream_download.h"
#include "logdata/log_data_set.h"

// Feeds arbitrary bytes to the six stream decoders; the first byte chooses the decoder and the
// channel count. Whatever the bytes, every decoded sample has a 14-digit stamp and the count stays
// within the data set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static auto data = std::make_unique<ardeno::LogDataSet>();
  if (size == 0) return 0;
  const auto decoder = static_cast<ardeno::StreamDecoder>(bytes[0] % 6);
  data->channelCount = 1 + (bytes[0] >> 3) % 3;
  data->sampleCount = 0;
  const std::span<const std::uint8_t> stream(bytes + 1, size - 1);
  ardeno::decodeStream(decoder, stream, 2 + (bytes[0] >> 5) % 3, bytes[0] & 0x80 ? 4 : 23, *data);
  if (data->sampleCount > ardeno::kMaxSamples) std::abort();
  for (std::uint32_t i = 0; i < data->sampleCount; ++i)
    for (char c : data->timeStamps[i])
      if (c < '0' || c > '9') std::abort();
  return 0;
}
