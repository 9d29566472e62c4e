/*
 * Simulates a two-channel temperature logger that answers configuration read and write, delete,
 * set-clock and download requests. Its state is a SpruceT2Options filled from the --set values;
 * makeSpruceT2Device builds the device from it, and write and delete requests change it in place.
 * A download builds every record from its index alone: a fixed start time plus the index times the
 * logging interval, and a wave of values. It wraps them in one reply frame and cuts that frame
 * into chunk-sized pieces. The first piece is the reply, and the rest wait in followUps_ until
 * takeFollowUps collects them.
 */
#include "sim/spruce_t2_device.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "link/frame_codec.h"
#include "sim/sim_bytes.h"

namespace ardeno::sim {

namespace {

// Works in UTC. Index 0 is 2026-02-20 06:00:00, since tm_year counts from 1900 and tm_mon from 0,
// and each later index adds loggingInterval seconds; with the default 300, index 12 is 07:00:00.
// timegm and gmtime_r keep the result free of the local time zone and daylight saving.
std::tm recordTime(const SpruceT2Options& o, int index) {
  std::tm first{};
  first.tm_year = 126;
  first.tm_mon = 1;
  first.tm_mday = 20;
  first.tm_hour = 6;
  const std::time_t t = timegm(&first) + static_cast<std::time_t>(index) * o.loggingInterval;
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

// Reads a NUL-padded text field of at most `width` bytes starting at `at`. strnlen stops at the
// first zero, so a full-width field with no terminator is cut at width; at + width must lie within
// r.
std::string textAt(std::span<const std::uint8_t> r, std::size_t at, std::size_t width) {
  const char* p = reinterpret_cast<const char*>(&r[at]);
  return std::string(p, strnlen(p, width));
}

}  // namespace

// Keys are applied in map order. The first unknown key or bad number stops the loop and returns
// its message, leaving the settings applied before it in `o`; an empty result means every key was
// accepted.
std::string applySpruceT2Settings(const std::map<std::string, std::string>& settings, SpruceT2Options& o) {
  try {
    for (const auto& [key, value] : settings) {
      if (key == "name")
        o.name = value;
      else if (key == "model-text")
        o.modelText = value;
      else if (key == "sampling")
        o.samplingInterval = settingNumber(key, value, 0, 255);
      else if (key == "logging")
        o.loggingInterval = settingNumber(key, value, 1, 86400);
      else if (key == "logs")
        o.logs = settingNumber(key, value, 0, 1000000);
      else if (key == "unit")
        o.temperatureUnit = static_cast<std::uint8_t>(settingNumber(key, value, 0, 255));
      else if (key == "start-mode")
        o.startMode = static_cast<std::uint8_t>(settingNumber(key, value, 0, 255));
      else if (key == "delay")
        o.startValue = settingNumber(key, value, 0, 1000000);
      else if (key == "channel-name1")
        o.channelName[0] = value;
      else if (key == "channel-name2")
        o.channelName[1] = value;
      else if (key == "ack-status")
        o.ackStatus = static_cast<std::uint8_t>(settingNumber(key, value, 0, 255));
      else if (key == "config-length")
        o.configLength = static_cast<std::size_t>(settingNumber(key, value, 21, 512));
      else if (key == "piece-pause")
        o.piecePauseMs = settingNumber(key, value, 0, 2000);
      else if (key == "chunk")
        o.chunk = static_cast<std::size_t>(settingNumber(key, value, 1, 1536));
      else
        return "unknown logger setting " + key;
    }
  } catch (const std::invalid_argument& e) {
    // settingNumber reports a bad or out-of-range value by throwing, and its message becomes the
    // returned error text.
    return e.what();
  }
  return {};
}

// Values repeat every 288 records, one day at a 300-second interval: channel 0 swings 40±35 tenths
// and channel 1 −180±20 tenths. For index 72 the phase is π/2, so slot 0 gives 40 + 35 = 75 and
// slot 1 gives −180 + lround(20·cos(π/2)) = −180.
std::int32_t spruceT2RawValue(int index, int slot) {
  constexpr double kPi = 3.14159265358979323846;
  const double phase = 2.0 * kPi * (index % 288) / 288.0;
  return slot == 0 ? 40 + static_cast<std::int32_t>(std::lround(35.0 * std::sin(phase)))
                   : -180 + static_cast<std::int32_t>(std::lround(20.0 * std::cos(phase)));
}

// Formats the same UTC time that downloadStream packs into record `index`, as the 14 digits
// YYYYMMDDhhmmss.
std::string spruceT2RecordTime(const SpruceT2Options& options, int index) {
  const std::tm t = recordTime(options, index);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

SpruceT2Device::SpruceT2Device(DeviceOptions device, SpruceT2Options spruce)
    : DeviceModel(std::move(device)), spruce_(std::move(spruce)) {}

std::vector<std::vector<std::uint8_t>> SpruceT2Device::takeFollowUps() {
  return std::exchange(followUps_, {});
}

// Dispatches on the command byte, and an empty reply means no answer at all. A write must be
// exactly 106 bytes and a set-clock exactly 28, or nothing is sent. Write and delete change state
// only when ackStatus is 1, but they are acknowledged with whatever status ackStatus holds.
std::vector<std::uint8_t> SpruceT2Device::answerCommand(std::span<const std::uint8_t> request) {
  switch (request[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      if (request.size() != 106) return {};
      if (spruce_.ackStatus == 1) applyWrite(request);
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    case cmd::kDownload:
      return downloadStream();
    case cmd::kDelete:
      if (spruce_.ackStatus == 1) spruce_.logs = 0;
      return acknowledgement(replyCodeOf(cmd::kDelete));
    case cmd::kSetClock:
      return request.size() == 28 ? acknowledgement(replyCodeOf(cmd::kSetClock))
                                  : std::vector<std::uint8_t>{};
    default:
      return {};
  }
}

std::vector<std::uint8_t> SpruceT2Device::configurationReply() const {
  // The payload is configLength minus the envelope, so a smaller configLength shortens the record.
  // configLength can be as low as 21, which is why the single-byte fields check the payload size
  // before writing; p[0] is the status byte.
  std::vector<std::uint8_t> p(spruce_.configLength - kEnvelopeLength, 0);
  p[0] = 1;
  putText(p, payloadAt(16), spruce_.name, 24);
  if (p.size() > payloadAt(40)) p[payloadAt(40)] = static_cast<std::uint8_t>(options().modelCode);
  putText(p, payloadAt(41), spruce_.modelText, 8);
  if (p.size() > payloadAt(49)) p[payloadAt(49)] = static_cast<std::uint8_t>(spruce_.samplingInterval);
  put32(p, payloadAt(50), spruce_.loggingInterval);
  put32(p, payloadAt(54), spruce_.logs);
  // Capacity goes out multiplied by 10, so the default 32000 records is sent as 320000.
  put32(p, payloadAt(58), std::int64_t{spruce_.capacity} * 10);
  // Offsets go out as rounded signed tenths: 0.4 becomes 4 and −1.1 becomes −11.
  for (std::size_t i = 0; i < 3; ++i)
    put16(p, payloadAt(62 + 2 * i), static_cast<std::int32_t>(std::lround(spruce_.offset[i] * 10)));
  if (p.size() > payloadAt(70)) {
    p[payloadAt(68)] = spruce_.temperatureUnit;
    p[payloadAt(69)] = spruce_.startMode;
  }
  put32(p, payloadAt(70), spruce_.startValue);
  putText(p, payloadAt(78), spruce_.channelName[0], 16);
  putText(p, payloadAt(94), spruce_.channelName[1], 16);
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

std::vector<std::uint8_t> SpruceT2Device::acknowledgement(std::uint8_t code) const {
  const std::uint8_t status[1] = {spruce_.ackStatus};
  return replyFrame(code, status);
}

// Each record is 8 bytes: the packed time, then the two channel values as 16-bit fields. The
// payload starts with status byte 1.
std::vector<std::uint8_t> SpruceT2Device::downloadStream() {
  const std::uint8_t code = replyCodeOf(cmd::kDownload);
  if (spruce_.logs == 0) {
    // An empty logger sends the 19-byte frame head and trailer alone.
    std::vector<std::uint8_t> frame = replyFrame(code, {});
    frame.erase(frame.end() - 5);
    return frame;
  }
  std::vector<std::uint8_t> p = {1};
  for (int i = 0; i < spruce_.logs; ++i) {
    std::vector<std::uint8_t> r(8, 0);
    put32(r, 0, packTime(recordTime(spruce_, i)));
    put16(r, 4, spruceT2RawValue(i, 0));
    put16(r, 6, spruceT2RawValue(i, 1));
    p.insert(p.end(), r.begin(), r.end());
  }
  const std::vector<std::uint8_t> frame = replyFrame(code, p);
  std::vector<std::vector<std::uint8_t>> pieces;
  // chunk is at least 1 by the settings, so the loop always advances, and the last piece holds
  // what is left: a 1100-byte frame with chunk 512 gives pieces of 512, 512 and 76.
  for (std::size_t at = 0; at < frame.size(); at += spruce_.chunk) {
    const auto end = frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), at + spruce_.chunk));
    pieces.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(at), end);
  }
  // pieces is never empty because the frame has bytes, so front() and begin() + 1 are valid.
  // Assigning replaces any pieces left from an earlier download.
  followUps_.assign(pieces.begin() + 1, pieces.end());
  return pieces.front();
}

// Positions are absolute offsets into the 106-byte request that answerCommand has length-checked.
// Offsets arrive as signed tenths and are divided by 10, so 25 becomes 2.5. The stored log count
// and the capacity are not touched by a write.
void SpruceT2Device::applyWrite(std::span<const std::uint8_t> r) {
  spruce_.modelText = textAt(r, 16, 8);
  spruce_.name = textAt(r, 24, 24);
  spruce_.samplingInterval = r[48];
  spruce_.loggingInterval = get32(r, 49);
  for (std::size_t i = 0; i < 3; ++i) spruce_.offset[i] = static_cast<float>(get16(r, 53 + 2 * i)) / 10.0f;
  spruce_.temperatureUnit = r[59];
  spruce_.startMode = r[60];
  spruce_.startValue = get32(r, 61);
  spruce_.channelName[0] = textAt(r, 69, 16);
  spruce_.channelName[1] = textAt(r, 85, 16);
}

// familyOptions holds the --set values. An unknown key or a bad value throws invalid_argument with
// the error text, so no device is built.
std::unique_ptr<DeviceModel> makeSpruceT2Device(const DeviceOptions& options) {
  SpruceT2Options spruce;
  const std::string error = applySpruceT2Settings(options.familyOptions, spruce);
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<SpruceT2Device>(options, spruce);
}

}  // namespace ardeno::sim
