#include "sim/birch_device.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "link/frame_codec.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

bool streamingModel(int model) {
  return model == 70 || model == 71 || model == 72;
}

int offsetFactor(int model, std::size_t channel) {
  if (streamingModel(model)) {
    constexpr int kFactor[5] = {10, 10, 1000, 1000, 10000};
    return kFactor[channel];
  }
  if (channel > 0) return 10;
  return model == 65 || model == 128 ? 100 : model == 66 ? 1000 : 10;
}

// The factor of limit pair `pair` (0-based) in the record and the write.
int limitFactor(int model, std::size_t pair) {
  return streamingModel(model) && pair >= 2 ? 1000 : 10;
}

bool fourValues(int model) {
  return model == 57 || model == 98;
}

bool threeValues(int model) {
  return model == 64 || model == 65 || model == 66 || model == 128;
}

// Where the streaming models keep their three readings: 16-bit unsigned words at these offsets of a
// 14-byte record and of the 37-byte reading, each the reading times its factor. Value 1 is the
// concentration in thousandths; model 70 has a second one and a count, 71 and 72 a temperature and
// a humidity in tenths.
struct StreamWordLayout {
  int model;
  std::array<std::size_t, 3> recordAt;
  std::array<std::size_t, 3> realtimeAt;
  std::array<int, 3> factor;
};

constexpr StreamWordLayout kStreamLayouts[] = {
    {70, {8, 10, 12}, {20, 22, 24}, {1000, 1000, 1}},
    {71, {8, 4, 6}, {20, 16, 18}, {1000, 10, 10}},
    {72, {10, 4, 6}, {22, 16, 18}, {1000, 10, 10}},
};

const StreamWordLayout* streamLayout(int model) {
  for (const StreamWordLayout& row : kStreamLayouts)
    if (row.model == model) return &row;
  return nullptr;
}

constexpr std::size_t kStreamRecordLength = 14;
// Record bytes that carry no reading; the logger leaves noise there.
constexpr std::uint8_t kNoise = 0xA5;

// The raw words of record `index`: concentrations that pass 32767 thousandths now and then (the
// words are unsigned), a count, and room temperature and humidity.
std::array<std::uint16_t, 3> streamWords(int model, int index) {
  const auto concentration = [index](int seed) {
    return static_cast<std::uint16_t>((index * 7919 + seed) % 65536);
  };
  if (model == 70)
    return {concentration(40000), concentration(123), static_cast<std::uint16_t>(index * 37 % 65536)};
  return {concentration(40000), static_cast<std::uint16_t>(alderRawValue(index, 0)),
          static_cast<std::uint16_t>(alderRawValue(index, 1))};
}

// Raw ten-thousandths: a concentration in the hundreds and two slow room readings.
std::int32_t birchRaw(int index, int slot) {
  constexpr double kPi = 3.14159265358979323846;
  const double phase = 2.0 * kPi * (index % 720) / 720.0 + slot;
  const double base[4] = {4200000, 215000, 550000, 10000};
  return static_cast<std::int32_t>(std::lround(base[slot] * (1.0 + 0.2 * std::sin(phase))));
}

std::string textAt(std::span<const std::uint8_t> r, std::size_t at, std::size_t width) {
  const char* p = reinterpret_cast<const char*>(&r[at]);
  return std::string(p, strnlen(p, width));
}

}  // namespace

float birchValue(int index, int slot) {
  return static_cast<float>(birchRaw(index, slot)) / 10000.0f;
}

BirchDevice::BirchDevice(DeviceOptions device, AlderOptions alder)
    : AlderDevice(std::move(device), std::move(alder)) {
  // The limits of channels 3 and 4 travel in thousandths in 16-bit words on these models.
  if (streams()) {
    high_ = {1234, 80, 25, 30, 0};
    low_ = {-5, 20, 0, -2, 0};
    offset_ = {1.5f, -0.5f, 0.125f, -0.25f, 0.0625f};
  }
}

bool BirchDevice::streams() const {
  return streamingModel(options().modelCode);
}

std::vector<std::vector<std::uint8_t>> BirchDevice::takeFollowUps() {
  std::vector<std::vector<std::uint8_t>> reads = sender_.takeFollowUps();
  streamFollowUps_ = !reads.empty();
  return streamFollowUps_ ? reads : AlderDevice::takeFollowUps();
}

int BirchDevice::pauseBeforeFollowUp(std::size_t index) const {
  return streamFollowUps_ ? alder().packagePauseMs : AlderDevice::pauseBeforeFollowUp(index);
}

std::vector<std::uint8_t> BirchDevice::answerCommand(std::span<const std::uint8_t> request) {
  if (streams()) {
    const AlderOptions& a = alder();
    const RawStreamContent content{a.autoLogs, a.recordsPerPackage, -1, StreamOptions{}.readSizes,
                                   false,      a.ackStatus};
    if (auto streamed = sender_.answer(
            request, content, [this](int index) { return streamRecord(index); }, replyMaker()))
      return *streamed;
    // These models do not know the package download.
    if (request[kCommandOffset] == cmd::kDownload) return {};
  }
  switch (request[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      if (alder().ackStatus == 1) applyWrite(request);
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    case cmd::kRealtime:
      return realtimeReply();
    case cmd::kDownload:
    case cmd::kDeleteAll:
    case cmd::kDownloadManual:
    case cmd::kDeleteManual:
      return AlderDevice::answerCommand(request);
    default:
      return {};
  }
}

std::size_t BirchDevice::recordLength() const {
  const int model = options().modelCode;
  return fourValues(model) || threeValues(model) ? 20 : 4;
}

std::vector<std::uint8_t> BirchDevice::record(int index, std::size_t length, bool manual) const {
  // Manual records have the layout of type 1's.
  if (manual) return AlderDevice::record(index, length, manual);
  std::vector<std::uint8_t> r(length, 0);
  put32(r, 0, packTime(alderRecordTm(alder(), index)));
  for (std::size_t s = 0; 8 + 4 * s <= length && s < 4; ++s)
    put32(r, 4 + 4 * s, birchRaw(index, static_cast<int>(s)));
  return r;
}

std::vector<std::uint8_t> BirchDevice::streamRecord(int index) const {
  const StreamWordLayout& layout = *streamLayout(options().modelCode);
  std::vector<std::uint8_t> r(kStreamRecordLength, kNoise);
  put32(r, 0, packTime(alderRecordTm(alder(), index)));
  const auto words = streamWords(layout.model, index);
  for (std::size_t s = 0; s < 3; ++s) put16(r, layout.recordAt[s], words[s]);
  return r;
}

std::vector<double> BirchDevice::streamReadings(int index) const {
  const StreamWordLayout& layout = *streamLayout(options().modelCode);
  const auto words = streamWords(layout.model, index);
  std::vector<double> v;
  for (std::size_t s = 0; s < 3; ++s) v.push_back(static_cast<double>(words[s]) / layout.factor[s]);
  return v;
}

std::vector<StreamedSample> BirchDevice::storedSamples() const {
  if (!streams()) return {};
  return streamedSamples(
      alder().autoLogs, [this](int index) { return alderRecordTm(alder(), index); },
      [this](int index) { return streamReadings(index); });
}

std::vector<std::uint8_t> BirchDevice::configurationReply() const {
  const int model = options().modelCode;
  const AlderOptions& a = alder();
  const bool shortRecord = model == 57 || model == 128;
  const bool streaming = streams();
  std::vector<std::uint8_t> p((shortRecord ? 100 : 101) - kEnvelopeLength, 0);
  p[0] = 1;
  putText(p, payloadAt(16), a.name, 24);
  p[payloadAt(40)] = static_cast<std::uint8_t>(model);
  // The streaming models keep a 6-character model text, and the block after it one byte earlier.
  putText(p, payloadAt(41), a.modelText, streaming ? 6 : 8);
  putText(p, payloadAt(streaming ? 47 : 49), a.firmware, 5);
  const std::size_t p0 = streaming ? 53 : 54;
  p[payloadAt(p0)] = static_cast<std::uint8_t>(a.samplingInterval);
  put32(p, payloadAt(p0 + 1), a.loggingInterval);
  put32(p, payloadAt(p0 + 5), a.autoLogs);
  put32(p, payloadAt(p0 + 9), a.capacity);
  if (shortRecord) {
    for (std::size_t i = 0; i < 4; ++i)
      put16(p, payloadAt(87 + 2 * i),
            static_cast<std::int32_t>(std::lround(offset_[i] * (model == 57 ? 10 : 100))));
    return replyFrame(replyCodeOf(cmd::kReadConfig), p);
  }
  p[payloadAt(p0 + 13)] = static_cast<std::uint8_t>(a.manualLogs);
  put32(p, payloadAt(p0 + 14), high_[0] * 10);
  put32(p, payloadAt(p0 + 18), low_[0] * 10);
  const std::size_t limitPairs = streaming ? 5 : 4;
  for (std::size_t i = 1; i < limitPairs; ++i) {
    put16(p, payloadAt(p0 + 22 + 4 * (i - 1)), high_[i] * limitFactor(model, i));
    put16(p, payloadAt(p0 + 24 + 4 * (i - 1)), low_[i] * limitFactor(model, i));
  }
  // The streaming models' 101-byte record has room for the first two of their five offsets only;
  // the others would lie on the check byte and the trailer and are left out.
  const std::size_t p1 = p0 + (streaming ? 38 : 34);
  for (std::size_t i = 0; i < (streaming ? 5u : 4u); ++i)
    put16(p, payloadAt(p1 + 2 * i),
          static_cast<std::int32_t>(std::lround(offset_[i] * offsetFactor(model, i))));
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

void BirchDevice::applyWrite(std::span<const std::uint8_t> r) {
  const int model = options().modelCode;
  AlderOptions& a = mutableAlder();
  a.name = textAt(r, 23, 24);
  a.samplingInterval = r[48];
  a.loggingInterval = get32(r, 49);
  if (streams()) {
    // Ten 16-bit limit words, then five offsets.
    for (std::size_t i = 0; i < 5; ++i) {
      high_[i] = get16(r, 53 + 4 * i) / limitFactor(model, i);
      low_[i] = get16(r, 55 + 4 * i) / limitFactor(model, i);
    }
    if (r.size() < 88) return;
    for (std::size_t i = 0; i < 5; ++i)
      offset_[i] = static_cast<float>(get16(r, 73 + 2 * i)) / static_cast<float>(offsetFactor(model, i));
    return;
  }
  high_[0] = get32(r, 53) / 10;
  low_[0] = get32(r, 57) / 10;
  for (std::size_t i = 1; i < 4; ++i) {
    high_[i] = get16(r, 61 + 4 * (i - 1)) / 10;
    low_[i] = get16(r, 63 + 4 * (i - 1)) / 10;
  }
  if (r.size() < 86) return;
  for (std::size_t i = 0; i < 4; ++i)
    offset_[i] = static_cast<float>(get16(r, 73 + 2 * i)) / static_cast<float>(offsetFactor(model, i));
}

std::vector<std::uint8_t> BirchDevice::realtimeReply() {
  const int index = 600 + realtimeCount_++;
  std::vector<std::uint8_t> p(17, 0);
  p[0] = 1;
  if (const StreamWordLayout* layout = streamLayout(options().modelCode)) {
    const auto words = streamWords(layout->model, index);
    for (std::size_t s = 0; s < 3; ++s) put16(p, payloadAt(layout->realtimeAt[s]), words[s]);
  } else {
    for (std::size_t s = 0; s < 3; ++s) put32(p, payloadAt(16 + 4 * s), birchRaw(index, static_cast<int>(s)));
  }
  return replyFrame(replyCodeOf(cmd::kRealtime), p);
}

std::unique_ptr<DeviceModel> makeBirchDevice(const DeviceOptions& options) {
  AlderOptions alder;
  alder.modelText = "CO2-PPM";
  const std::string error = applyAlderSettings(options.familyOptions, alder);
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<BirchDevice>(options, alder);
}

}  // namespace ardeno::sim
