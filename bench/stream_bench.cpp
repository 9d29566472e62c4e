/*
 * Times how fast the package and segment stream decoders turn a full download buffer into samples.
 * Two builders make buffers of exactly kDownloadBufferSize bytes, one of packages of 150 records
 * and one of segments of 600 samples. Each benchmark builds its buffer once, then run() decodes it
 * repeatedly into one data set. run() empties that set before every decode and reports bytes
 * processed and the last sample count. A yardstick that only sums the bytes gives the floor the
 * decoders are measured against.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "families/common/package_stream_decoder.h"
#include "families/common/segment_stream_decoder.h"
#include "families/common/stream_download.h"
#include "logdata/log_data_set.h"

namespace {

using namespace ardeno;
using Bytes = std::vector<std::uint8_t>;

// Appends the low width bytes of v, least significant first: put(b, 0x1234, 2) appends 0x34 and
// then 0x12.
void put(Bytes& b, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Packs the stamp into 32 bits: second in bits 0–5, minute in 6–11, hour in 12–16, day in 17–21,
// month in 22–25, and years past 2000 from bit 26. For example, packStamp(2026, 1, 1, 0, 0, 0) is
// 26 << 26 | 1 << 22 | 1 << 17.
std::uint32_t packStamp(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::uint32_t>(second | minute << 6 | hour << 12 | day << 17 | month << 22 |
                                    (year - 2000) << 26);
}

// A full download buffer of packages of 150 records each (two 16-bit values after the stamp, then
// zero bytes up to the record length), as a logger sends them back to back.
Bytes fullPackageStream(std::size_t recordLength, bool zeroEveryThird) {
  Bytes stream;
  stream.reserve(kDownloadBufferSize + 4096);
  int record = 0;
  // Whole packages are appended until the buffer reaches kDownloadBufferSize. The resize at the
  // end then cuts off whatever passed that size, so the last package is usually incomplete.
  for (int number = 1; stream.size() < kDownloadBufferSize; ++number) {
    const Bytes header = {0x01, 0x16, 0x7B, 0x28, 'B', 'E', 'N',  'C',
                          'H',  '0',  '0',  '0',  '0', '1', 0x58, 0x01};
    stream.insert(stream.end(), header.begin(), header.end());
    put(stream, 0xFFFF, 2);
    // Package numbers count up from 1, and the byte after them holds the 150 records that follow.
    put(stream, static_cast<std::uint32_t>(number), 2);
    stream.push_back(150);
    // record runs on across packages, so each record is one minute after the last within a day.
    // Days advance every 1440 records and months every 40000.
    for (int k = 0; k < 150; ++k, ++record) {
      put(stream,
          packStamp(2026, 1 + record / 40000 % 12, 1 + record / 1440 % 28, record / 60 % 24, record % 60, 0),
          4);
      // With zeroEveryThird set, records 2, 5, 8 and so on carry zero in both values.
      const bool zero = zeroEveryThird && record % 3 == 2;
      put(stream, zero ? 0u : static_cast<std::uint32_t>(200 + record % 50), 2);
      put(stream, zero ? 0u : static_cast<std::uint32_t>(500 + record % 300), 2);
      // Pads from byte 8 (4 stamp bytes and two 2-byte values) up to recordLength: no padding for
      // 8, two zero bytes for 10.
      for (std::size_t i = 8; i < recordLength; ++i) stream.push_back(0);
    }
    const Bytes tail = {0x00, 0x29, 0x7D, 0x7E, 0x04};  // check byte (not read) and trailer
    stream.insert(stream.end(), tail.begin(), tail.end());
  }
  stream.resize(kDownloadBufferSize);
  return stream;
}

// A full download buffer of segments of 600 samples each, crossing midnights and month ends.
Bytes fullSegmentStream(std::size_t sampleSize) {
  // The 16 header bytes come once, at the start of the buffer, not before each segment.
  Bytes stream = {0x01, 0x16, 0x7B, 0x28, 'B', 'E', 'N', 'C', 'H', '0', '0', '0', '0', '1', 0x58, 0x01};
  stream.reserve(kDownloadBufferSize + 4096);
  for (int s = 0; stream.size() < kDownloadBufferSize; ++s) {
    const Bytes marker = {0x24, 0x10, 0xA5, 0xA5, 0x00, 0x01};
    stream.insert(stream.end(), marker.begin(), marker.end());
    // Segment s is stamped 23:30 on day 1 + s % 28 of month 1 + s / 28 % 12.
    put(stream, packStamp(2026, 1 + s / 28 % 12, 1 + s % 28, 23, 30, 0), 4);
    put(stream, 10, 4);
    for (int j = 0; j < 600; ++j) {
      put(stream, static_cast<std::uint32_t>(200 + j % 80), 2);
      // A sampleSize of 4 adds a second 16-bit value to each sample; a sampleSize of 2 writes only
      // one.
      if (sampleSize == 4) put(stream, static_cast<std::uint32_t>(450 + j % 200), 2);
    }
  }
  stream.resize(kDownloadBufferSize);
  return stream;
}

template <typename Decode>
void run(benchmark::State& state, const Bytes& stream, unsigned channels, Decode decode) {
  // One data set serves every iteration. Its channel count is set once, and sampleCount is reset
  // to 0 before each decode so every run starts from an empty log.
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = channels;
  for (auto _ : state) {
    data->sampleCount = 0;
    decode(stream, *data);
    benchmark::DoNotOptimize(data->sampleCount);
  }
  // The samples counter shows what the last decode produced.
  state.counters["samples"] = data->sampleCount;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

void BM_PackageStreamA_TemperatureHumidityDewPoint(benchmark::State& state) {
  const Bytes stream = fullPackageStream(8, false);
  run(state, stream, 2,
      [](const Bytes& s, LogDataSet& d) { decodePackageStream(s, packageDecoderA(2, 2), d); });
}
void BM_PackageStreamC_ZeroRecordsSkipped(benchmark::State& state) {
  const Bytes stream = fullPackageStream(10, true);
  run(state, stream, 1, [](const Bytes& s, LogDataSet& d) { decodePackageStream(s, packageDecoderC(), d); });
}
void BM_SegmentStreamA_OneChannel(benchmark::State& state) {
  const Bytes stream = fullSegmentStream(2);
  run(state, stream, 1, [](const Bytes& s, LogDataSet& d) { decodeSegmentStream(s, segmentDecoderA(1), d); });
}
void BM_SegmentStreamB_TemperatureHumidityDewPoint(benchmark::State& state) {
  const Bytes stream = fullSegmentStream(4);
  run(state, stream, 3,
      [](const Bytes& s, LogDataSet& d) { decodeSegmentStream(s, segmentDecoderB(3, 37), d); });
}

// The least any decoder does: read every byte of the buffer once.
void BM_Yardstick_AddUpTheStreamBytes(benchmark::State& state) {
  // Uses the same buffer as the first package benchmark, so their bytes per second compare
  // directly.
  const Bytes stream = fullPackageStream(8, false);
  for (auto _ : state) {
    // The 0u start makes the sum unsigned. The sum serves only to keep the loop from being
    // optimized away.
    const unsigned sum = std::accumulate(stream.begin(), stream.end(), 0u);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}

BENCHMARK(BM_PackageStreamA_TemperatureHumidityDewPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageStreamC_ZeroRecordsSkipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentStreamA_OneChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentStreamB_TemperatureHumidityDewPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yardstick_AddUpTheStreamBytes)->Unit(benchmark::kMillisecond);

}  // namespace
