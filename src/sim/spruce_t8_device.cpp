/*
 * Simulates an eight-channel thermocouple logger on top of the packet-protocol logger. It answers
 * configuration read, write and realtime requests itself and hands download and delete-all to
 * AlderDevice. Its own settings live in SpruceT8Options and the shared ones in AlderOptions. The
 * model code picks which of three record layouts the read and the write use. makeSpruceT8Device
 * takes this family's keys out of the settings first, then passes the rest to applyAlderSettings.
 */
#include "sim/spruce_t8_device.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "link/frame_codec.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

// Model 80 uses a 217-byte record, and 81 a 218-byte one with an extra unit byte; any other code
// uses the 121-byte record. writeLengthOf gives the matching request lengths: 202, 203 and 106.
std::size_t configLengthOf(int model) {
  return model == 80 ? 217 : model == 81 ? 218 : 121;
}

std::size_t writeLengthOf(int model) {
  return model == 80 ? 202 : model == 81 ? 203 : 106;
}

std::string textAt(std::span<const std::uint8_t> r, std::size_t at, std::size_t width) {
  const char* p = reinterpret_cast<const char*>(&r[at]);
  return std::string(p, strnlen(p, width));
}

}  // namespace

// Consumes only the keys it knows and erases each from `settings`, so applyAlderSettings sees just
// the rest. A channel-name key takes exactly one digit from 1 to 8: channel-name3 sets
// channelName[2], while channel-name9 or channel-name10 is left in the map. A bad unit value
// returns its message, and keys handled before it are already erased.
std::string applySpruceT8Settings(std::map<std::string, std::string>& settings, SpruceT8Options& o) {
  try {
    for (auto it = settings.begin(); it != settings.end();) {
      const std::string& key = it->first;
      if (key == "unit") {
        o.temperatureUnit = static_cast<std::uint8_t>(settingNumber(key, it->second, 0, 255));
      } else if (key.rfind("channel-name", 0) == 0 && key.size() == 13 && key[12] >= '1' && key[12] <= '8') {
        o.channelName[static_cast<std::size_t>(key[12] - '1')] = it->second;
      } else {
        ++it;
        continue;
      }
      // erase returns the next iterator, so the loop neither skips nor revisits an entry.
      it = settings.erase(it);
    }
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return {};
}

SpruceT8Device::SpruceT8Device(DeviceOptions device, AlderOptions alder, SpruceT8Options spruce)
    : AlderDevice(std::move(device), std::move(alder)), spruce_(std::move(spruce)) {}

// A write of the wrong length for the model gets no answer. Only download and delete-all reach
// AlderDevice; any other command, including the base delete and set-clock, gets no answer.
std::vector<std::uint8_t> SpruceT8Device::answerCommand(std::span<const std::uint8_t> request) {
  switch (request[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      if (request.size() != writeLengthOf(options().modelCode)) return {};
      if (alder().ackStatus == 1) applyWrite(request);
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    case cmd::kRealtime:
      return realtimeReply();
    case cmd::kDownload:
    case cmd::kDeleteAll:
      return AlderDevice::answerCommand(request);
    default:
      return {};
  }
}

// Length 218 (model 81) puts the unit byte at 54 and shifts every later field one place. For model
// 80, offsets start at 68 and names at 84; for 81 they start at 69 and 85. The 121-byte record has
// no channel names and puts the offsets at 100.
std::vector<std::uint8_t> SpruceT8Device::configurationReply() const {
  const int model = options().modelCode;
  const AlderOptions& a = alder();
  const std::size_t length = configLengthOf(model);
  std::vector<std::uint8_t> p(length - kEnvelopeLength, 0);
  p[0] = 1;
  putText(p, payloadAt(16), a.name, 24);
  p[payloadAt(40)] = static_cast<std::uint8_t>(model);
  putText(p, payloadAt(41), a.modelText, 8);
  putText(p, payloadAt(49), a.firmware, 5);
  const std::size_t shift = length == 218 ? 1 : 0;
  if (length == 218) p[payloadAt(54)] = spruce_.temperatureUnit;
  p[payloadAt(54 + shift)] = static_cast<std::uint8_t>(a.samplingInterval);
  put32(p, payloadAt(55 + shift), a.loggingInterval);
  put32(p, payloadAt(59 + shift), a.autoLogs);
  put32(p, payloadAt(63 + shift), a.capacity);
  const std::size_t offsets = length == 121 ? 100 : 68 + shift;
  for (std::size_t i = 0; i < 8; ++i)
    put16(p, payloadAt(offsets + 2 * i), static_cast<std::int32_t>(std::lround(spruce_.offset[i] * 10)));
  if (length != 121)
    for (std::size_t i = 0; i < 8; ++i)
      putText(p, payloadAt(84 + shift + 16 * i), spruce_.channelName[i], 16);
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

// Request positions follow the same shift as the reply. For model 81 the unit byte at 48 moves
// sampling to 49 and the logging interval to 50..53, so offsets begin at 54 and names at 70. Model
// 80 gives 53 and 69, and other models read offsets from 85 and no names.
bool SpruceT8Device::applyWrite(std::span<const std::uint8_t> r) {
  const int model = options().modelCode;
  AlderOptions& a = mutableAlder();
  a.name = textAt(r, 23, 24);
  std::size_t next = 48;
  if (model == 81) spruce_.temperatureUnit = r[next++];
  a.samplingInterval = r[next++];
  a.loggingInterval = get32(r, next);
  next = model == 80 || model == 81 ? next + 4 : 85;
  for (std::size_t i = 0; i < 8; ++i) spruce_.offset[i] = static_cast<float>(get16(r, next + 2 * i)) / 10.0f;
  if (model == 80 || model == 81)
    for (std::size_t i = 0; i < 8; ++i) spruce_.channelName[i] = textAt(r, next + 16 + 16 * i, 16);
  return true;
}

std::vector<std::uint8_t> SpruceT8Device::realtimeReply() {
  // Each realtime request advances the counter, so successive readings use alderRawValue indexes
  // 600, 601 and so on, and the values change between polls.
  const int index = 600 + realtimeCount_++;
  std::vector<std::uint8_t> p(17, 0);
  p[0] = 1;
  for (int s = 0; s < 8; ++s)
    put16(p, payloadAt(16 + 2 * static_cast<std::size_t>(s)), alderRawValue(index, s));
  return replyFrame(replyCodeOf(cmd::kRealtime), p);
}

// settings is a copy because applySpruceT8Settings erases from it. The packet-protocol settings
// are parsed only if the first pass succeeded, and any error throws before a device is made.
std::unique_ptr<DeviceModel> makeSpruceT8Device(const DeviceOptions& options) {
  std::map<std::string, std::string> settings = options.familyOptions;
  SpruceT8Options spruce;
  std::string error = applySpruceT8Settings(settings, spruce);
  AlderOptions alder;
  if (error.empty()) error = applyAlderSettings(settings, alder);
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<SpruceT8Device>(options, alder, spruce);
}

}  // namespace ardeno::sim
