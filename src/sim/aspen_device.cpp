/*
 * Simulates the light logger: it answers requests to read and write the configuration, download,
 * delete and set the clock, and it derives the readings the program should end up saving.
 * Command-line settings fill AspenOptions, which the device reports and which writes and deletes
 * change. A download builds one byte stream of reply frames, one per package, and splits it into
 * pieces of pieceSize bytes. The first piece is the reply and the rest wait for takeFollowUps.
 * Record times and values come only from the first time, the interval and the index, so the stream
 * and aspenStoredSamples agree.
 */
#include "sim/aspen_device.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "link/frame_codec.h"
#include "sim/setting_table.h"
#include "sim/sim_bytes.h"
#include "sim/sim_time.h"

namespace ardeno::sim {

namespace {

// The configuration reply reports ten times this figure.
constexpr int kCapacity = 64000;

// Record i lies i logging intervals after the first record; at 600 s, record 3 is 1800 s later.
std::time_t recordTime(const AspenOptions& o, int index) {
  return localTimeOf(o.firstTime, "first") + static_cast<std::time_t>(index) * o.loggingInterval;
}

}  // namespace

std::string applyAspenSettings(const std::map<std::string, std::string>& settings, AspenOptions& o) {
  return applySettings(
      settings,
      {textSetting("name", o.name), textSetting("model-text", o.modelText),
       numberSetting("logging", o.loggingInterval, 1, 86400), tenthsSetting("offset1", o.offset, -1000, 1000),
       numberSetting("logs", o.logs, 0, 1000000), numberSetting("piece", o.pieceSize, 1, 1 << 24),
       numberSetting("pause", o.pauseMs, 0, 10000), numberSetting("ack-status", o.ackStatus, 0, 255),
       numberSetting("per-package", o.perPackage, 1, 150), timeTextSetting("first", o.firstTime)});
}

std::int32_t aspenRawValue(const AspenOptions& o, int index) {
  constexpr double kPi = 3.14159265358979323846;
  const std::tm t = localAt(recordTime(o, index));
  const double hour = t.tm_hour + t.tm_min / 60.0;
  // At night the value is 0; at 9:30 it is 8500·sin(π·3.5/14) ≈ 6010, and at 13:00 it is sin(π/2)
  // giving 8500.
  if (hour < 6.0 || hour >= 20.0) return 0;
  // Daylight from 6:00 to 20:00, up to 850.0 lux at 13:00.
  return static_cast<std::int32_t>(std::lround(8500.0 * std::sin(kPi * (hour - 6.0) / 14.0)));
}

std::vector<StoredSample> aspenStoredSamples(const AspenOptions& o) {
  std::vector<StoredSample> samples;
  // The raw tenths divided by 10 give lux.
  for (int i = 0; i < o.logs; ++i)
    samples.push_back({stampOf(localAt(recordTime(o, i))), {static_cast<float>(aspenRawValue(o, i)) / 10.0f}});
  return samples;
}

AspenDevice::AspenDevice(DeviceOptions device, AspenOptions aspen)
    : DeviceModel(std::move(device)), aspen_(std::move(aspen)) {}

std::vector<std::vector<std::uint8_t>> AspenDevice::takeFollowUps() {
  return std::exchange(followUps_, {});
}

std::vector<std::uint8_t> AspenDevice::answerCommand(std::span<const std::uint8_t> r) {
  switch (r[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      // A write of any length other than 56 bytes gets no answer at all.
      if (r.size() != 56) return {};
      // With any other status the logger acknowledges but keeps its old settings.
      if (aspen_.ackStatus == 1) {
        // The name is at most 24 bytes and ends at the first zero byte.
        aspen_.name.assign(reinterpret_cast<const char*>(&r[16]),
                           strnlen(reinterpret_cast<const char*>(&r[16]), 24));
        aspen_.loggingInterval = get32(r, 40);
        aspen_.offset = static_cast<float>(get16(r, 44)) / 10.0f;
      }
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    case cmd::kDownload: {
      auto pieces = splitStream(downloadStream(), static_cast<std::size_t>(aspen_.pieceSize));
      if (pieces.empty()) return {};
      // The queue is replaced, not appended to; takeFollowUps hands it over and leaves it empty.
      followUps_.assign(pieces.begin() + 1, pieces.end());
      return pieces.front();
    }
    case cmd::kDelete:
      // As with writes, only status 1 clears the records.
      if (aspen_.ackStatus == 1) aspen_.logs = 0;
      return acknowledgement(replyCodeOf(cmd::kDelete));
    case cmd::kSetClock:
      if (r.size() != 28) return {};
      return acknowledgement(replyCodeOf(cmd::kSetClock));
    default:
      return {};
  }
}

std::vector<std::uint8_t> AspenDevice::configurationReply() const {
  // The payload is sized so that the finished frame is 71 bytes; payloadAt turns frame offsets
  // into payload offsets.
  std::vector<std::uint8_t> p(71 - kEnvelopeLength, 0);
  p[0] = 1;
  putText(p, payloadAt(16), aspen_.name, 24);
  p[payloadAt(40)] = static_cast<std::uint8_t>(options().modelCode);
  putText(p, payloadAt(41), aspen_.modelText, 6);
  put32(p, payloadAt(47), aspen_.loggingInterval);
  put32(p, payloadAt(51), aspen_.logs);
  put32(p, payloadAt(55), std::int64_t{kCapacity} * 10);
  put16(p, payloadAt(59), static_cast<std::int32_t>(std::lround(aspen_.offset * 10)));
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

std::vector<std::uint8_t> AspenDevice::acknowledgement(std::uint8_t code) const {
  const std::uint8_t status[1] = {aspen_.ackStatus};
  return replyFrame(code, status);
}

std::vector<std::uint8_t> AspenDevice::downloadStream() const {
  std::vector<std::uint8_t> stream;
  const int per = aspen_.perPackage;
  // There is always at least one package, so 0 logs still sends one empty package. With 250 logs
  // and 100 per package there are 3 packages, and the last holds 50.
  const int total = std::max(1, (aspen_.logs + per - 1) / per);
  for (int number = 1; number <= total; ++number) {
    const int first = (number - 1) * per;
    const int count = std::min(per, aspen_.logs - first);
    // Each package holds status 1, the package total, its number and its record count. Ten-byte
    // records follow: a packed time, a value and two zero bytes.
    std::vector<std::uint8_t> p = {1};
    append(p, total, 2);
    append(p, number, 2);
    p.push_back(static_cast<std::uint8_t>(count));
    for (int k = 0; k < count; ++k) {
      append(p, packTime(localAt(recordTime(aspen_, first + k))), 4);
      append(p, aspenRawValue(aspen_, first + k), 4);
      append(p, 0, 2);
    }
    const std::vector<std::uint8_t> frame = replyFrame(replyCodeOf(cmd::kDownload), p);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

std::unique_ptr<DeviceModel> makeAspenDevice(const DeviceOptions& options) {
  AspenOptions aspen;
  const std::string error = applyAspenSettings(options.familyOptions, aspen);
  // Bad settings end construction with the error text.
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<AspenDevice>(options, aspen);
}

}  // namespace ardeno::sim
