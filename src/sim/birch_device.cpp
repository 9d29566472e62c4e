#include "sim/birch_device.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "link/frame_codec.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

int offsetFactor(int model, std::size_t channel) {
  if (channel > 0) return 10;
  return model == 65 || model == 128 ? 100 : model == 66 ? 1000 : 10;
}

bool fourValues(int model) {
  return model == 57 || model == 98;
}

bool threeValues(int model) {
  return model == 64 || model == 65 || model == 66 || model == 128;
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
    : AlderDevice(std::move(device), std::move(alder)) {}

std::vector<std::uint8_t> BirchDevice::answerCommand(std::span<const std::uint8_t> request) {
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

std::vector<std::uint8_t> BirchDevice::configurationReply() const {
  const int model = options().modelCode;
  const AlderOptions& a = alder();
  const bool shortRecord = model == 57 || model == 128;
  std::vector<std::uint8_t> p((shortRecord ? 100 : 101) - kEnvelopeLength, 0);
  p[0] = 1;
  putText(p, payloadAt(16), a.name, 24);
  p[payloadAt(40)] = static_cast<std::uint8_t>(model);
  putText(p, payloadAt(41), a.modelText, 8);
  putText(p, payloadAt(49), a.firmware, 5);
  const std::size_t p0 = 54;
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
  for (std::size_t i = 1; i < 4; ++i) {
    put16(p, payloadAt(p0 + 22 + 4 * (i - 1)), high_[i] * 10);
    put16(p, payloadAt(p0 + 24 + 4 * (i - 1)), low_[i] * 10);
  }
  for (std::size_t i = 0; i < 4; ++i)
    put16(p, payloadAt(p0 + 34 + 2 * i),
          static_cast<std::int32_t>(std::lround(offset_[i] * offsetFactor(model, i))));
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

void BirchDevice::applyWrite(std::span<const std::uint8_t> r) {
  const int model = options().modelCode;
  AlderOptions& a = mutableAlder();
  a.name = textAt(r, 23, 24);
  a.samplingInterval = r[48];
  a.loggingInterval = get32(r, 49);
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
  for (std::size_t s = 0; s < 3; ++s) put32(p, payloadAt(16 + 4 * s), birchRaw(index, static_cast<int>(s)));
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
