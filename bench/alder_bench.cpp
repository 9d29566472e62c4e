/*
 * Measures how fast a full logger's download is decoded. A simulated Alder device answers one
 * download command frame that is built in a LinkState, and it queues the rest of its answer as
 * follow-ups. All of these replies are collected once, before timing starts. Each iteration then
 * feeds every reply in order through decodePackets into one LogDataSet. The two variants differ
 * only in model code and in the dew point flag that picks the record format.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <vector>

#include "families/common/package_decoder.h"
#include "link/frame_codec.h"
#include "link/link_state.h"
#include "logdata/log_data_set.h"
#include "sim/alder_device.h"

namespace {

using namespace ardeno;

// Every reply a full logger (140000 records, 107 per package) sends to one download request.
std::vector<std::vector<std::uint8_t>> fullLoggerReplies(int model) {
  sim::DeviceOptions device;
  device.loggerType = 1;
  device.modelCode = model;
  sim::AlderOptions alder;
  alder.autoLogs = static_cast<int>(kMaxSamples);
  alder.recordsPerPackage = 107;
  sim::AlderDevice logger(device, alder);
  LinkState link;
  const DeviceAddress address = logger.address();
  // The logger's address goes into the link before the frame is built, so the download request
  // carries this device's address.
  std::copy(address.begin(), address.end(), link.deviceAddress.begin());
  buildCommandFrame(link, cmd::kDownload);
  std::vector<std::vector<std::uint8_t>> replies = {
      logger.answer(std::span<const std::uint8_t>(link.txBuffer.data(), link.txLength))};
  // The follow-ups are appended after the first answer, keeping the order the decoder must see.
  for (auto& next : logger.takeFollowUps()) replies.push_back(std::move(next));
  return replies;
}

// Decodes a full logger's download reply by reply, as the reply handler does.
void decodeFullLogger(benchmark::State& state, int model, bool showDewPoint) {
  const auto replies = fullLoggerReplies(model);
  const RecordFormat format = downloadRecordFormat(model, showDewPoint);
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = 4;
  for (auto _ : state) {
    // The sample count is reset each pass; without it the second pass would count past kMaxSamples
    // and fail the check below.
    data->sampleCount = 0;
    // A fresh progress per pass, so no package numbering carries over from the last pass.
    PackageProgress progress;
    for (const auto& reply : replies) decodePackets(reply, format, *data, progress);
    benchmark::DoNotOptimize(data->sampleCount);
    if (data->sampleCount != kMaxSamples) state.SkipWithError("not every record was decoded");
  }
  // One item per decoded record, 140000 per iteration.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kMaxSamples));
}

void BM_DecodeFullLogger_FourTemperatures(benchmark::State& state) {
  decodeFullLogger(state, 4, false);
}
void BM_DecodeFullLogger_TwoPairsWithDewPoints(benchmark::State& state) {
  decodeFullLogger(state, 6, true);
}

BENCHMARK(BM_DecodeFullLogger_FourTemperatures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFullLogger_TwoPairsWithDewPoints)->Unit(benchmark::kMillisecond);

}  // namespace
