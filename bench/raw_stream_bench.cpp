// Decoding a full raw stream (the whole 2 MB download buffer) of the loggers that stream their memory
// after the 0x59 / 0x5A / 0x5D handshake, and a full buffer of wide packages, each beside the
// yardstick of one pass that only adds up the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "families/common/package_decoder.h"
#include "families/common/stream_download.h"
#include "families/common/stream_records.h"
#include "logdata/log_data_set.h"

namespace {

using namespace ardeno;
using Bytes = std::vector<std::uint8_t>;

// Every package built below holds this many records; its count byte is written from this value.
constexpr int kRecordsPerPackage = 100;

// Writes the lowest byte first: v=0x1234 with width 2 gives 0x34, 0x12.
void put(Bytes& b, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Packs fields from the record index at bits 6, 12, 17, 22 and 26, leaving bits 0 to 5 zero.
// Record 61 gives 1 at bit 6, 1 at bit 12, day 1 at bit 17, month 1 at bit 22 and 26 at bit 26.
std::uint32_t packStamp(int record) {
  const int year = 26 + record / 500000;
  const int month = 1 + record / 40000 % 12;
  const int day = 1 + record / 1440 % 28;
  return static_cast<std::uint32_t>(0 | (record % 60) << 6 | (record / 60 % 24) << 12 | day << 17 |
                                    month << 22 | year << 26);
}

// Packages of 100 records of `recordLength` bytes back to back, up to the download buffer's size.
// Every value byte is varied so that no layout meets only zeros.
Bytes fullStream(std::size_t recordLength, std::uint8_t code) {
  Bytes stream;
  stream.reserve(kDownloadBufferSize + 4096);
  int record = 0;
  // The 26 bytes are the 21-byte head and counts plus the 5-byte tail. With 12-byte records a
  // package is 1226 bytes. The +1 counts the last package, which is cut off by the resize below.
  const int total = static_cast<int>(kDownloadBufferSize / (26 + kRecordsPerPackage * recordLength)) + 1;
  // Packages are added until the buffer's size is reached or passed; the last one overruns and is
  // trimmed after the loop.
  for (int number = 1; stream.size() < kDownloadBufferSize; ++number) {
    const Bytes head = {0x01, 0x16, 0x7B, 0x28, 'B', 'E', 'N', 'C', 'H', '0', '0', '0', '0', '1', code, 0x01};
    stream.insert(stream.end(), head.begin(), head.end());
    // The package total and this package's number, two bytes each, then one byte for the record
    // count.
    put(stream, static_cast<std::uint32_t>(total), 2);
    put(stream, static_cast<std::uint32_t>(number), 2);
    stream.push_back(kRecordsPerPackage);
    for (int k = 0; k < kRecordsPerPackage; ++k, ++record) {
      put(stream, packStamp(record), 4);
      // Two-byte values fill the record from byte 4. For an odd length such as 7, bytes 4 to 7 are
      // written and one is popped back.
      for (std::size_t i = 4; i < recordLength; i += 2) put(stream, static_cast<std::uint32_t>(100 + (record + i) % 300), 2);
      if (recordLength % 2 != 0) stream.pop_back();
    }
    const Bytes tail = {0x00, 0x29, 0x7D, 0x7E, 0x04};
    stream.insert(stream.end(), tail.begin(), tail.end());
  }
  // Trims the overrun, so the stream ends partway through its last package.
  stream.resize(kDownloadBufferSize);
  return stream;
}

// Only the channel count and the first three channel kinds are set, which is what the layouts
// below are taken from.
std::unique_ptr<LogDataSet> logOf(std::uint32_t channels, std::array<std::int8_t, 3> kinds) {
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = channels;
  std::copy(kinds.begin(), kinds.end(), data->channelKind.begin());
  return data;
}

template <typename Decode>
void run(benchmark::State& state, const Bytes& stream, LogDataSet& data, Decode decode) {
  for (auto _ : state) {
    // Reset each pass so every decode starts from an empty log.
    data.sampleCount = 0;
    decode(stream, data);
    benchmark::DoNotOptimize(data.sampleCount);
  }
  // Reports the sample count left by the last pass.
  state.counters["samples"] = data.sampleCount;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void rawStream(benchmark::State& state, int model, std::uint32_t channels, std::array<std::int8_t, 3> kinds) {
  const auto data = logOf(channels, kinds);
  // The record layout, and so the record length of the generated stream, follows from the model
  // and the log's channels and kinds.
  const StreamRecordLayout layout = streamRecordLayout(model, *data);
  const Bytes stream = fullStream(layout.length, 0x5E);
  run(state, stream, *data, [model](const Bytes& s, LogDataSet& d) { decodeStreamRecords(s, model, d); });
}

void BM_RawStream_TemperatureHumidity(benchmark::State& state) {
  rawStream(state, 1, 2, {0, 1, 0});
}
void BM_RawStream_EightChannelsModel97(benchmark::State& state) {
  rawStream(state, 97, 8, {0, 1, 0});
}
void BM_RawStream_GpsPositionModel96(benchmark::State& state) {
  rawStream(state, 96, 4, {0, 1, 12});
}
void BM_RawStream_ThreeTenthsType21(benchmark::State& state) {
  const auto data = logOf(3, {0, 1, 0});
  // The layout is given directly with a 12-byte record rather than taken from a model, and is
  // decoded through the layout overload.
  const StreamRecordLayout layout{StreamRecordKind::Rowan, 12};
  const Bytes stream = fullStream(layout.length, 0x5E);
  run(state, stream, *data, [layout](const Bytes& s, LogDataSet& d) { decodeStreamRecords(s, layout, d); });
}

void BM_WidePackages_FourValues(benchmark::State& state) {
  const int model = 57;
  const auto data = logOf(4, {4, 9, 0});
  // The record length comes from the wide format of model 57, and the packages carry a different
  // code byte from the raw streams.
  const Bytes stream = fullStream(static_cast<std::size_t>(wideRecordFormat(model).length), 0x58);
  run(state, stream, *data, [model](const Bytes& s, LogDataSet& d) {
    // A fresh progress per pass, so package numbering starts over each time.
    PackageProgress progress;
    decodeWidePackets(s, model, d, progress);
  });
}

// The least any decoder does: read every byte of the buffer once.
void BM_Yardstick_AddUpTheStreamBytes(benchmark::State& state) {
  // A stream of 12-byte records, summed with no decoding.
  const Bytes stream = fullStream(12, 0x5E);
  for (auto _ : state) {
    const unsigned sum = std::accumulate(stream.begin(), stream.end(), 0u);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

BENCHMARK(BM_RawStream_TemperatureHumidity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStream_EightChannelsModel97)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStream_GpsPositionModel96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStream_ThreeTenthsType21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidePackages_FourValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yardstick_AddUpTheStreamBytes)->Unit(benchmark::kMillisecond);

}  // namespace
