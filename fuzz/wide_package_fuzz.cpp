#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "families/common/package_decoder.h"
#include "logdata/log_data_set.h"

// Feeds arbitrary bytes to the wide-package decoder; the first byte chooses the model code's
// record layout. Whatever the bytes, the decoder uses no more than it was given, every decoded
// sample has a 14-digit stamp and the count stays within the data set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static auto data = std::make_unique<ardeno::LogDataSet>();
  if (size == 0) return 0;
  constexpr int kModels[] = {57, 64, 21};
  data->channelCount = 4;
  data->sampleCount = 0;
  const std::span<const std::uint8_t> buffer(bytes + 1, size - 1);
  ardeno::PackageProgress progress;
  const std::size_t used = ardeno::decodeWidePackets(buffer, kModels[bytes[0] % 3], *data, progress);
  if (used > buffer.size() || data->sampleCount > ardeno::kMaxSamples) std::abort();
  for (std::uint32_t i = 0; i < data->sampleCount; ++i)
    for (char c : data->timeStamps[i])
      if (c < '0' || c > '9') std::abort();
  return 0;
}
