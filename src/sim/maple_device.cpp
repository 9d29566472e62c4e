/*
 * Simulates the loggers of types 5 and 6, which build their own download: configuration read and
 * write, delete, set clock, and a download cut into pieces. The download is either a series of
 * package frames or one frame of segments, chosen by the stream setting or, by default, by logger
 * type. Records are synthetic values from alderRawValue, timed from the first-record time at the
 * logging interval. The first piece of a download is the answer, and the rest wait in followUps_
 * until takeFollowUps() empties them. mapleStoredSamples gives the samples the same settings
 * should decode to, so the two must agree on times and values.
 */
#include "sim/maple_device.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "link/frame_codec.h"
#include "sim/alder_device.h"
#include "sim/setting_table.h"
#include "sim/sim_bytes.h"
#include "sim/sim_time.h"

namespace ardeno::sim {

namespace {

constexpr std::uint8_t kDownloadReply = replyCodeOf(cmd::kDownload);
// Opens every segment of the segment stream.
constexpr std::uint8_t kSegmentStart[] = {0x24, 0x10, 0xA5, 0xA5};
// Follows every segment when segment-end is data-end.
constexpr std::uint8_t kDataEnd[] = {0x08, 0x12, 0x5A, 0x5A};
// Capacity in records; the configuration reports ten times this.
constexpr int kCapacity = 32000;

// The logger's records are split into segments of perSegment records; a segment starts gapMinutes
// after the previous one ended. Times are local, as the logger's clock is.
struct SegmentPlan {
  int first;  // index of its first record
  int count;
  std::time_t start;
  // True for the segment whose number, counted from 1, equals invalidSegment. This makes 0 mark no
  // segment.
  bool invalid;
};

// Example: 250 logs, 100 per segment, a 60 s interval and a 5 min gap give segments of 100, 100
// and 50 records. They start at the first time, 6300 s later and 12600 s later. With no logs the
// plan is empty.
std::vector<SegmentPlan> segmentPlan(const MapleOptions& o) {
  std::vector<SegmentPlan> plan;
  std::time_t start = localTimeOf(o.firstTime, "first");
  for (int index = 0, number = 1; index < o.logs; ++number) {
    const int count = std::min(o.perSegment, o.logs - index);
    plan.push_back({index, count, start, number == o.invalidSegment});
    start +=
        static_cast<std::time_t>(count) * o.loggingInterval + static_cast<std::time_t>(o.gapMinutes) * 60;
    index += count;
  }
  return plan;
}

// Package-stream records follow one another at the logging interval.
std::time_t packageRecordTime(const MapleOptions& o, int index) {
  return localTimeOf(o.firstTime, "first") + static_cast<std::time_t>(index) * o.loggingInterval;
}

}  // namespace

std::string applyMapleSettings(const std::map<std::string, std::string>& settings, MapleOptions& o) {
  // Only package or segment is accepted. An empty stream value leaves the choice to the logger
  // type, as maplePackageStream does.
  const SettingRow stream = {"stream", [&o](const std::string& value) {
                               if (value != "package" && value != "segment")
                                 throw std::invalid_argument("--set stream must be package or segment");
                               o.stream = value;
                             }};
  const SettingRow segmentEnd = {
      "segment-end", [&o](const std::string& value) {
        if (value != "next" && value != "data-end")
          throw std::invalid_argument("--set segment-end must be next or data-end");
        o.segmentEnd = value == "next" ? SegmentEnd::NextStart : SegmentEnd::DataEnd;
      }};
  // The config length is not matched against the known layouts. A length without a layout row gets
  // only the status, name and model code.
  return applySettings(settings, {numberSetting("config-length", o.configLength, 20, 512),
                                  textSetting("name", o.name),
                                  textSetting("model-text", o.modelText),
                                  numberSetting("sampling", o.samplingInterval, 0, 255),
                                  numberSetting("logging", o.loggingInterval, 1, 86400),
                                  tenthsSetting("offset1", o.offset[0], -1000, 1000),
                                  tenthsSetting("offset2", o.offset[1], -1000, 1000),
                                  tenthsSetting("offset3", o.offset[2], -1000, 1000),
                                  numberSetting("unit", o.unit, 0, 255),
                                  numberSetting("start-mode", o.startMode, 0, 255),
                                  numberSetting("start-value", o.startValue, 0, 2147483647),
                                  numberSetting("logs", o.logs, 0, 1000000),
                                  numberSetting("piece", o.pieceSize, 1, 1 << 24),
                                  numberSetting("pause", o.pauseMs, 0, 10000),
                                  numberSetting("ack-status", o.ackStatus, 0, 255),
                                  stream,
                                  numberSetting("per-package", o.perPackage, 1, 150),
                                  numberSetting("per-segment", o.perSegment, 1, 1000000),
                                  segmentEnd,
                                  numberSetting("invalid-segment", o.invalidSegment, 0, 1000000),
                                  timeTextSetting("first", o.firstTime),
                                  numberSetting("gap", o.gapMinutes, 0, 100000)});
}

bool maplePackageStream(const DeviceOptions& device, const MapleOptions& o) {
  // An explicit stream setting wins. Otherwise type 6 sends segments and every other type sends
  // packages.
  if (!o.stream.empty()) return o.stream == "package";
  return device.loggerType != 6;
}

std::int32_t mapleRawValue(const MapleOptions& o, int index, int slot) {
  const std::int32_t celsius = alderRawValue(index, slot);
  // Only the first channel is converted, and only with unit 0. Values are in tenths, so 250 (25.0
  // °C) becomes 250*9/5+320 = 770 (77.0 °F).
  if (slot != 0 || o.unit != 0) return celsius;
  return celsius * 9 / 5 + 320;
}

std::vector<StoredSample> mapleStoredSamples(const DeviceOptions& device, const MapleOptions& o) {
  std::vector<StoredSample> samples;
  auto values = [&o](int index) {
    return std::vector<float>{static_cast<float>(mapleRawValue(o, index, 0)) / 10.0f,
                              static_cast<float>(mapleRawValue(o, index, 1)) / 10.0f};
  };
  if (maplePackageStream(device, o)) {
    for (int i = 0; i < o.logs; ++i)
      samples.push_back({stampOf(localAt(packageRecordTime(o, i))), values(i)});
    return samples;
  }
  // Samples of the invalid segment are dated from midnight on 1 January 2010, local time, instead
  // of the segment's planned start.
  std::tm fallback{};
  fallback.tm_year = 110;
  fallback.tm_mday = 1;
  fallback.tm_isdst = -1;
  const std::time_t fallbackStart = std::mktime(&fallback);
  for (const SegmentPlan& s : segmentPlan(o)) {
    const std::time_t start = s.invalid ? fallbackStart : s.start;
    for (int j = 0; j < s.count; ++j)
      samples.push_back(
          {stampOf(localAt(start + static_cast<std::time_t>(j) * o.loggingInterval)), values(s.first + j)});
  }
  return samples;
}

MapleDevice::MapleDevice(DeviceOptions device, MapleOptions maple)
    : DeviceModel(std::move(device)), maple_(std::move(maple)) {
  if (maple_.configLength == 0) {
    const int model = options().modelCode;
    // A config length of 0 picks by family: 74 for type 6, else 72 on model 2, 101 on model 13 and
    // 71 otherwise. Each of these has a row in the configurationReply layouts.
    maple_.configLength = options().loggerType == 6 ? 74 : model == 2 ? 72 : model == 13 ? 101 : 71;
  }
}

std::vector<std::vector<std::uint8_t>> MapleDevice::takeFollowUps() {
  // Returns the queued pieces and leaves the queue empty, so each follow-up is taken only once.
  return std::exchange(followUps_, {});
}

std::vector<std::uint8_t> MapleDevice::answerCommand(std::span<const std::uint8_t> request) {
  switch (request[kCommandOffset]) {
    case cmd::kReadConfig:
      return configurationReply();
    case cmd::kWriteConfig:
      if (!applyWrite(request)) return {};
      return acknowledgement(replyCodeOf(cmd::kWriteConfig));
    case cmd::kDownload: {
      // The whole stream is built first and then cut by splitStream at pieceSize bytes.
      auto pieces = splitStream(downloadStream(), static_cast<std::size_t>(maple_.pieceSize));
      if (pieces.empty()) return {};
      // Replaces any follow-ups of an earlier download that were not yet taken.
      followUps_.assign(pieces.begin() + 1, pieces.end());
      return pieces.front();
    }
    case cmd::kDelete:
      // The records are cleared only when the acknowledgement status is 1, but the reply goes out
      // either way.
      if (maple_.ackStatus == 1) maple_.logs = 0;
      return acknowledgement(replyCodeOf(cmd::kDelete));
    case cmd::kSetClock:
      // Nothing is stored from the clock request; a 28-byte request just gets an acknowledgement.
      if (request.size() != 28) return {};
      return acknowledgement(replyCodeOf(cmd::kSetClock));
    default:
      return {};
  }
}

std::vector<std::uint8_t> MapleDevice::configurationReply() const {
  // Frame offsets of the fields, by record length.
  struct Layout {
    std::size_t length, modelWidth;
    int sampling;
    std::size_t logging;
    int start, words;
  };
  // Each row gives the total length and the model text width, then the frame offsets of sampling,
  // logging interval, start mode and the twelve words, with -1 for an absent field. Logs,
  // capacity, the three offsets and the unit follow the logging interval at +4, +8, +12..17 and
  // +18. For 72 bytes that puts sampling at 47, logging at 48, logs at 52, capacity at 56, offsets
  // at 60..65 and the unit at 66.
  constexpr Layout kLayouts[] = {
      {71, 6, -1, 47, -1, -1},  {72, 6, 47, 48, -1, -1},  {74, 8, 49, 50, -1, -1},
      {100, 6, -1, 47, 66, 71}, {101, 6, 47, 48, 67, 72},
  };
  std::vector<std::uint8_t> p(maple_.configLength - kEnvelopeLength, 0);
  p[0] = 1;
  putText(p, payloadAt(16), maple_.name, 24);
  p[payloadAt(40)] = static_cast<std::uint8_t>(options().modelCode);
  for (const Layout& l : kLayouts) {
    if (l.length != maple_.configLength) continue;
    putText(p, payloadAt(41), maple_.modelText, l.modelWidth);
    if (l.sampling >= 0)
      p[payloadAt(static_cast<std::size_t>(l.sampling))] = static_cast<std::uint8_t>(maple_.samplingInterval);
    put32(p, payloadAt(l.logging), maple_.loggingInterval);
    put32(p, payloadAt(l.logging + 4), maple_.logs);
    put32(p, payloadAt(l.logging + 8), std::int64_t{kCapacity} * 10);
    for (int i = 0; i < 3; ++i)
      put16(p, payloadAt(l.logging + 12 + 2 * static_cast<std::size_t>(i)),
            static_cast<std::int32_t>(std::lround(maple_.offset[i] * 10)));
    p[payloadAt(l.logging + 18)] = static_cast<std::uint8_t>(maple_.unit);
    if (l.start >= 0) {
      p[payloadAt(static_cast<std::size_t>(l.start))] = static_cast<std::uint8_t>(maple_.startMode);
      put32(p, payloadAt(static_cast<std::size_t>(l.start) + 1), maple_.startValue);
    }
    if (l.words >= 0)
      for (std::size_t i = 0; i < 12; ++i)
        put16(p, payloadAt(static_cast<std::size_t>(l.words) + 2 * i), 100 + i);
  }
  return replyFrame(replyCodeOf(cmd::kReadConfig), p);
}

std::vector<std::uint8_t> MapleDevice::acknowledgement(std::uint8_t code) const {
  // Every acknowledgement carries ackStatus as its one payload byte, and the same status decides
  // whether writes and deletes take effect.
  const std::uint8_t status[1] = {maple_.ackStatus};
  return replyFrame(code, status);
}

bool MapleDevice::applyWrite(std::span<const std::uint8_t> r) {
  // The logger tells the fields of a write by its length.
  bool sampling = false;
  bool start = false;
  // 56 bytes carry the name, logging interval, offsets and unit; 57 adds a sampling byte; 61 adds
  // start mode and value; 62 has both. Any other length gets no reply.
  switch (r.size()) {
    case 56:
      break;
    case 57:
      sampling = true;
      break;
    case 61:
      start = true;
      break;
    case 62:
      sampling = start = true;
      break;
    default:
      return false;
  }
  // With a status other than 1, the write is acknowledged but changes nothing.
  if (maple_.ackStatus != 1) return true;
  // The name is read up to the first NUL, within 24 bytes.
  maple_.name.assign(reinterpret_cast<const char*>(&r[16]),
                     strnlen(reinterpret_cast<const char*>(&r[16]), 24));
  std::size_t i = 40;
  // The optional sampling byte shifts every later field by one. Without it the unit is at 50 and
  // the start mode at 51; with it they are at 51 and 52.
  if (sampling) maple_.samplingInterval = r[i++];
  maple_.loggingInterval = get32(r, i);
  i += 4;
  for (int k = 0; k < 3; ++k, i += 2) maple_.offset[k] = static_cast<float>(get16(r, i)) / 10.0f;
  maple_.unit = r[i++];
  if (start) {
    maple_.startMode = r[i];
    maple_.startValue = get32(r, i + 1);
  }
  return true;
}

std::vector<std::uint8_t> MapleDevice::downloadStream() const {
  std::vector<std::uint8_t> stream;
  if (maplePackageStream(options(), maple_)) {
    const int per = maple_.perPackage;
    // There is at least one package even with no records, so an empty logger still sends one frame
    // with a count of 0. Example: 250 logs at 150 per package give two packages of 150 and 100
    // records.
    const int total = std::max(1, (maple_.logs + per - 1) / per);
    for (int number = 1; number <= total; ++number) {
      const int first = (number - 1) * per;
      const int count = std::min(per, maple_.logs - first);
      // The package payload is status 1, the total and this package's number in two bytes each,
      // and the record count. Then comes each record's packed time (4 bytes), its two channel
      // values (2 each) and two zero bytes.
      std::vector<std::uint8_t> p = {1};
      append(p, total, 2);
      append(p, number, 2);
      p.push_back(static_cast<std::uint8_t>(count));
      for (int k = 0; k < count; ++k) {
        const int index = first + k;
        append(p, packTime(localAt(packageRecordTime(maple_, index))), 4);
        append(p, mapleRawValue(maple_, index, 0), 2);
        append(p, mapleRawValue(maple_, index, 1), 2);
        append(p, 0, 2);
      }
      const std::vector<std::uint8_t> frame = replyFrame(kDownloadReply, p);
      stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
  }
  // One frame: its header, the segments, then check byte and trailer.
  std::vector<std::uint8_t> body = {1};
  for (const SegmentPlan& s : segmentPlan(maple_)) {
    body.insert(body.end(), std::begin(kSegmentStart), std::end(kSegmentStart));
    append(body, 0, 2);
    std::tm start = localAt(s.start);
    if (s.invalid) start.tm_mon = -1;  // month 0 in the packed time
    append(body, packTime(start), 4);
    append(body, maple_.loggingInterval, 4);
    for (int j = 0; j < s.count; ++j) {
      append(body, mapleRawValue(maple_, s.first + j, 0), 2);
      append(body, mapleRawValue(maple_, s.first + j, 1), 2);
    }
    if (maple_.segmentEnd == SegmentEnd::DataEnd) {
      // Eight zero bytes come before the data-end marker.
      append(body, 0, 8);
      body.insert(body.end(), std::begin(kDataEnd), std::end(kDataEnd));
    }
  }
  // The whole segment stream is a single frame, which the download command then cuts into pieces.
  return replyFrame(kDownloadReply, body);
}

std::unique_ptr<DeviceModel> makeMapleDevice(const DeviceOptions& options) {
  MapleOptions maple;
  const std::string error = applyMapleSettings(options.familyOptions, maple);
  // A bad setting throws instead of building the device.
  if (!error.empty()) throw std::invalid_argument(error);
  return std::make_unique<MapleDevice>(options, maple);
}

}  // namespace ardeno::sim
