/*
 * Gives the streamed-download loggers their shared behaviour: it parses their settings, derives
 * each stored sample from its index, builds the download stream in either of two layouts, and
 * answers Download, Delete and Set clock. A family subclass supplies layout() and answerFamily().
 * streamBytes builds the stream from layout() and stream_, and cutIntoReads splits it by
 * readSizes. The reads after the first wait in followUps_ until takeFollowUps hands them out,
 * paced by pauseMs. storedSamples uses the same sampleTime and rawValue to give what a complete
 * download must decode to.
 */
#include "sim/stream_device.h"

#include <sstream>
#include <stdexcept>
#include <utility>

#include "link/frame_codec.h"
#include "sim/alder_device.h"
#include "sim/setting_table.h"
#include "sim/sim_bytes.h"
#include "sim/sim_time.h"

namespace ardeno::sim {

namespace {

constexpr std::uint8_t kStreamReply = replyCodeOf(cmd::kDownload);
const std::vector<std::uint8_t> kSegmentStart = {0x24, 0x10, 0xA5, 0xA5};
const std::vector<std::uint8_t> kDataEnd = {0x08, 0x12, 0x5A, 0x5A};
constexpr std::size_t kDataEndGap = 8;

// Steps in local time. mktime with tm_isdst = -1 settles daylight saving for the start, so
// 2026-01-31 23:30 plus 3600 gives 2026-02-01 00:30, and a step across a daylight-saving change
// counts elapsed seconds, not wall-clock hours.
std::tm localAfter(std::tm start, std::int64_t seconds) {
  start.tm_isdst = -1;
  const std::time_t t = std::mktime(&start) + static_cast<std::time_t>(seconds);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// Writes the low `width` bytes of v, least significant first: 0x1234 with width 2 gives 0x34 and
// then 0x12.
void appendLe(std::vector<std::uint8_t>& to, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) to.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Splits the text on commas, and each part must be a number from 2 to 1 << 20, so a one-byte read
// size is refused. An empty text yields no parts and throws.
std::vector<int> parseReads(const std::string& key, const std::string& text) {
  std::vector<int> sizes;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) sizes.push_back(settingNumber(key, part, 2, 1 << 20));
  if (sizes.empty()) throw std::invalid_argument("--set " + key + " takes sizes like 700,333");
  return sizes;
}

}  // namespace

std::string applyStreamSettings(std::map<std::string, std::string>& settings, StreamOptions& o) {
  // first-time is parsed as local time and stored broken down through localAt, so its fields come
  // back normalized and carry the daylight-saving flag.
  const SettingRow firstTime = {"first-time", [&o](const std::string& value) {
                                  o.firstTime = localAt(localTimeOf(value, "first-time"));
                                }};
  const SettingRow reads = {"reads",
                            [&o](const std::string& value) { o.readSizes = parseReads("reads", value); }};
  const SettingRow silent = {"silent-download", [&o](const std::string& value) {
                               o.silentDownload = settingNumber("silent-download", value, 0, 1) != 0;
                             }};
  return takeSettings(
      settings,
      {numberSetting("logs", o.samples, 0, 2000000), numberSetting("per-group", o.perGroup, 1, 255),
       numberSetting("interval", o.interval, 1, 86400), firstTime, reads,
       numberSetting("pause", o.pauseMs, 0, 2500), numberSetting("bad-time", o.badTimeGroup, 0, 1000000),
       numberSetting("zero-every", o.zeroEvery, 0, 1000000), silent,
       numberSetting("ack-status", o.ackStatus, 0, 255)});
}

// Read sizes are used in turn and wrap around: 2500 bytes with 700,333,10,1100 give 700, 333, 10,
// 1100 and then 357. If a cut would leave exactly one byte, that byte joins the current read, so
// 1035 bytes with sizes 700,334 give 700 and 335.
std::vector<std::vector<std::uint8_t>> cutIntoReads(const std::vector<std::uint8_t>& bytes,
                                                    const std::vector<int>& readSizes) {
  std::vector<std::vector<std::uint8_t>> reads;
  std::size_t at = 0;
  for (std::size_t k = 0; at < bytes.size(); ++k) {
    std::size_t n = static_cast<std::size_t>(readSizes[k % readSizes.size()]);
    n = std::min(n, bytes.size() - at);
    if (bytes.size() - at - n == 1) ++n;
    reads.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  return reads;
}

StreamDevice::StreamDevice(DeviceOptions device, StreamOptions stream)
    : DeviceModel(std::move(device)), stream_(std::move(stream)) {}

std::vector<std::vector<std::uint8_t>> StreamDevice::takeFollowUps() {
  return std::exchange(followUps_, {});
}

// A sample's segment is index / perGroup. When the layout uses segments and that segment is
// badTimeGroup (counted from 1), its samples restart from the 2010 time plus their place in the
// segment. With perGroup 100, badTimeGroup 2 and interval 60, index 130 is 2010-01-01 00:30:00.
// Otherwise index 130 is firstTime plus 7800 s. A badTimeGroup of 0 never matches.
std::tm StreamDevice::sampleTime(int index) const {
  const int group = index / stream_.perGroup;
  if (layout().segments && group + 1 == stream_.badTimeGroup) {
    // The program times such a segment from 2010-01-01 00:00:00.
    std::tm fallback{};
    fallback.tm_year = 110;
    fallback.tm_mday = 1;
    return localAfter(fallback, static_cast<std::int64_t>(index % stream_.perGroup) * stream_.interval);
  }
  return localAfter(stream_.firstTime, static_cast<std::int64_t>(index) * stream_.interval);
}

std::int32_t StreamDevice::rawValue(int index, int slot) const {
  return alderRawValue(index, slot);
}

// With zeroEvery 3, indexes 2, 5, 8 and so on are zero records; 0 turns them off.
bool StreamDevice::zeroRecord(int index) const {
  return stream_.zeroEvery > 0 && index % stream_.zeroEvery == stream_.zeroEvery - 1;
}

// A package stream leaves zero records out, and a segment stream lists every index. The second
// value is filled only for two-value layouts and otherwise stays 0.
std::vector<StreamSample> StreamDevice::storedSamples() const {
  std::vector<StreamSample> samples;
  const StreamLayout l = layout();
  for (int i = 0; i < stream_.samples; ++i) {
    if (!l.segments && zeroRecord(i)) continue;
    StreamSample s;
    s.stamp = stampOf(sampleTime(i));
    s.raw[0] = rawValue(i, 0);
    if (l.values == 2) s.raw[1] = rawValue(i, 1);
    samples.push_back(s);
  }
  return samples;
}

std::vector<std::uint8_t> StreamDevice::streamBytes() const {
  const StreamLayout l = layout();
  const std::vector<std::uint8_t> status = {1};
  // With no samples the stream is one frame holding only status 1. groups rounds up, so 250
  // samples at 100 per group make 3 groups of 100, 100 and 50.
  if (stream_.samples == 0) return replyFrame(kStreamReply, status);
  const int groups = (stream_.samples + stream_.perGroup - 1) / stream_.perGroup;
  std::vector<std::uint8_t> bytes;
  // A package stream is one complete reply frame per group. Its payload holds the status, the
  // total group count and this group's number (both 16-bit little-endian), the record count, then
  // the records. Each record is resized to unitLength, which pads it or cuts it short.
  if (!l.segments) {
    for (int g = 0; g < groups; ++g) {
      const int first = g * stream_.perGroup;
      const int count = std::min(stream_.perGroup, stream_.samples - first);
      std::vector<std::uint8_t> payload = {1};
      appendLe(payload, static_cast<std::uint32_t>(groups), 2);
      appendLe(payload, static_cast<std::uint32_t>(g + 1), 2);
      payload.push_back(static_cast<std::uint8_t>(count));
      for (int i = first; i < first + count; ++i) {
        std::vector<std::uint8_t> record;
        appendLe(record, packTime(sampleTime(i)), 4);
        // The decoder-C layout holds one 32-bit value, written as 0 for a zero record.
        if (l.wideValue) {
          appendLe(record, zeroRecord(i) ? 0u : static_cast<std::uint32_t>(rawValue(i, 0)), 4);
        } else {
          for (int v = 0; v < l.values; ++v) appendLe(record, static_cast<std::uint32_t>(rawValue(i, v)), 2);
        }
        record.resize(l.unitLength, 0);
        append(payload, record);
      }
      append(bytes, replyFrame(kStreamReply, payload));
    }
    return bytes;
  }
  // A segment stream is a single frame assembled by hand instead of through replyFrame. It holds
  // the device address, the reply code and status 1, then a segment per group: start marker, two
  // bytes, packed start time, the interval as 32 bits, then its samples padded to unitLength.
  // Samples carry no time of their own.
  std::vector<std::uint8_t> frame = {0x01, 0x16, 0x7B, 0x28};
  const DeviceAddress a = address();
  frame.insert(frame.end(), a.begin(), a.end());
  frame.push_back(kStreamReply);
  frame.push_back(1);
  for (int g = 0; g < groups; ++g) {
    const int first = g * stream_.perGroup;
    const int count = std::min(stream_.perGroup, stream_.samples - first);
    append(frame, kSegmentStart);
    append(frame, {0x00, 0x01});
    std::tm start = sampleTime(first);
    // start comes from sampleTime(first), which for this group is already the 2010 time.
    if (g + 1 == stream_.badTimeGroup) start.tm_mon = -1;  // month 0 in the packed word
    appendLe(frame, packTime(start), 4);
    appendLe(frame, static_cast<std::uint32_t>(stream_.interval), 4);
    for (int i = first; i < first + count; ++i) {
      std::vector<std::uint8_t> sample;
      for (int v = 0; v < l.values; ++v) appendLe(sample, static_cast<std::uint32_t>(rawValue(i, v)), 2);
      sample.resize(l.unitLength, 0);
      append(frame, sample);
    }
  }
  // The frame ends with eight zero bytes, the end marker, one zero byte and the standard trailer.
  // The check byte five places from the end is filled in only once the trailer is in place.
  frame.insert(frame.end(), kDataEndGap, 0);
  append(frame, kDataEnd);
  frame.push_back(0);
  frame.insert(frame.end(), kFrameTrailer.begin(), kFrameTrailer.end());
  frame[frame.size() - 5] = frameCheckByte(frame);
  return frame;
}

std::vector<std::uint8_t> StreamDevice::acknowledgement(std::uint8_t code) const {
  const std::vector<std::uint8_t> status = {stream_.ackStatus};
  return replyFrame(code, status);
}

std::vector<std::uint8_t> StreamDevice::answerCommand(std::span<const std::uint8_t> request) {
  switch (request[kCommandOffset]) {
    case cmd::kDownload: {
      // A download rebuilds the whole stream from the current options each time, so after a delete
      // has cleared the samples the next download is a single empty frame. With silentDownload
      // set, nothing is sent and followUps_ is left as it was.
      if (stream_.silentDownload) return {};
      std::vector<std::vector<std::uint8_t>> reads = cutIntoReads(streamBytes(), stream_.readSizes);
      std::vector<std::uint8_t> first = std::move(reads.front());
      // Assigning replaces any reads left over from an earlier download.
      followUps_.assign(std::make_move_iterator(reads.begin() + 1), std::make_move_iterator(reads.end()));
      return first;
    }
    case cmd::kDelete:
      // deletes_ counts every delete request, including those that leave the samples in place
      // because ackStatus is not 1.
      ++deletes_;
      if (stream_.ackStatus == 1) stream_.samples = 0;
      return acknowledgement(replyCodeOf(cmd::kDelete));
    case cmd::kSetClock:
      // Only a 28-byte set-clock stores request bytes 16..22 as the clock. Other lengths go to the
      // family, which may answer or stay silent.
      if (request.size() == 28) {
        clock_.assign(request.begin() + 16, request.begin() + 23);
        return acknowledgement(replyCodeOf(cmd::kSetClock));
      }
      return answerFamily(request);
    default:
      return answerFamily(request);
  }
}

}  // namespace ardeno::sim
