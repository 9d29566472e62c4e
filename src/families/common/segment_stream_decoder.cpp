#include "families/common/segment_stream_decoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>

#include "families/common/byte_reader.h"
#include "families/common/packed_stamp.h"
#include "logdata/derived.h"

namespace ardeno {

namespace {

constexpr std::array<std::uint8_t, 4> kSegmentStart = {0x24, 0x10, 0xA5, 0xA5};
constexpr std::array<std::uint8_t, 4> kDataEnd = {0x08, 0x12, 0x5A, 0x5A};
constexpr std::array<std::uint8_t, 4> kTrailer = {0x29, 0x7D, 0x7E, 0x04};
constexpr std::size_t kMarkerLength = 4;
constexpr std::size_t kStampOffset = 6;
constexpr std::size_t kIntervalOffset = 10;
constexpr std::size_t kFirstSample = 14;
// Bytes between the last sample and a data end marker.
constexpr std::size_t kDataEndGap = 8;

bool markerAt(std::span<const std::uint8_t> s, std::size_t at, const std::array<std::uint8_t, 4>& marker) {
  return at + kMarkerLength <= s.size() && std::memcmp(s.data() + at, marker.data(), kMarkerLength) == 0;
}

// A start the logger cannot have meant: outside years 2011..2099 or a field out of its range,
// including a day the month does not have (the 31st of April would silently become 1 May).
bool possibleStart(const PackedStamp& s) {
  return s.year >= 11 && s.year <= 99 && s.possible();
}

std::time_t localTimeOf(const PackedStamp& s) {
  std::tm t{};
  t.tm_year = 2000 + s.year - 1900;
  t.tm_mon = s.month - 1;
  t.tm_mday = s.day;
  t.tm_hour = s.hour;
  t.tm_min = s.minute;
  t.tm_sec = s.second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Local date and time of many instants. The zone's offset is asked once per quarter hour of UTC
// (zones change their offset only on quarter hours); the rest is calendar arithmetic, so a full
// download does not cost one localtime_r per sample.
class LocalStamper {
 public:
  // Nothing for an instant outside the years 1..9999, which a stamp of 14 digits cannot hold.
  std::optional<TimeStamp> at(std::time_t when) {
    const std::int64_t block = floorDiv(when, kOffsetBlock);
    if (block != block_) {
      std::tm t{};
      localtime_r(&when, &t);
      offset_ = t.tm_gmtoff;
      block_ = block;
    }
    const std::int64_t local = static_cast<std::int64_t>(when) + offset_;
    const std::int64_t days = floorDiv(local, 86400);
    const std::int64_t secondOfDay = local - days * 86400;
    // Civil date of a day count (days after 1970-01-01), proleptic Gregorian.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    if (year < 1 || year > 9999) return std::nullopt;
    return makeTimeStamp(year, month, day, static_cast<int>(secondOfDay / 3600),
                         static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
  }

 private:
  static constexpr std::int64_t kOffsetBlock = 900;
  std::int64_t block_ = INT64_MIN;
  long offset_ = 0;
};

class SegmentReader {
 public:
  SegmentReader(std::span<const std::uint8_t> stream, SegmentFormat format, LogDataSet& data)
      : stream_(stream), format_(format), data_(data) {}

  SegmentStreamResult run() {
    std::size_t at = 0;
    while (at < stream_.size() && !result_.capacityReached) {
      if (markerAt(stream_, at, kSegmentStart)) {
        if (!open_) {
          open_ = true;
          start_ = at;
          at += kMarkerLength;
        } else if (!close(at - start_)) {
          // Too short to be a segment: the open one goes on and this marker is passed over.
          ++at;
        }
        // After a close the same position opens the next segment.
      } else if (open_ && markerAt(stream_, at, kDataEnd)) {
        if (at - start_ >= kDataEndGap) close(at - start_ - kDataEndGap);
        at += kMarkerLength;
      } else if (open_ && markerAt(stream_, at, kTrailer)) {
        close(at - start_ - 1);
        ++at;
      } else {
        ++at;
      }
    }
    // A stream cut short (the logger stopped part way, or the download buffer filled) ends inside
    // its last segment; its whole samples are kept.
    if (open_ && !result_.capacityReached) {
      result_.incomplete = true;
      close(stream_.size() - start_);
    }
    return result_;
  }

 private:
  // Closes the open segment of n bytes; false when n is too short and the segment stays open.
  bool close(std::size_t n) {
    if (n < kFirstSample) return false;
    open_ = false;
    if (n > kFirstSample) decode(n);
    return true;
  }

  void decode(std::size_t n) {
    const auto segment = stream_.subspan(start_);
    PackedStamp stamp = PackedStamp::read(segment.subspan(kStampOffset).first<4>());
    if (!possibleStart(stamp)) {
      // Impossible stamps would sort the log into a day that never was; every sample of the
      // segment, its first included, is timed from the fallback start instead.
      stamp = PackedStamp{10, 1, 1, 0, 0, 0};
      ++result_.invalidTimeSegments;
    }
    const std::time_t t0 = localTimeOf(stamp);
    const std::int32_t interval = readI32(segment, kIntervalOffset);
    ++result_.segments;
    std::int64_t j = 0;
    for (std::size_t at = kFirstSample; at < n && at + format_.sampleSize <= segment.size();
         at += format_.sampleSize, ++j) {
      if (data_.sampleCount >= kMaxSamples) {
        result_.capacityReached = true;
        return;
      }
      // An interval that runs the segment out of the calendar ends it there.
      const auto when = stamper_.at(t0 + static_cast<std::time_t>(j * interval));
      if (!when) return;
      data_.timeStamps[data_.sampleCount] = *when;
      SampleRow& row = data_.sampleValues[data_.sampleCount];
      row.fill(0.0f);
      row[0] = static_cast<float>(readI16(segment, at)) / 10.0f;
      if (format_.secondValue) row[1] = static_cast<float>(readI16(segment, at + 2)) / 10.0f;
      if (format_.dewPoint) row[2] = computeDewPoint(data_, row[1], row[0]);
      ++data_.sampleCount;
    }
  }

  std::span<const std::uint8_t> stream_;
  SegmentFormat format_;
  LogDataSet& data_;
  SegmentStreamResult result_;
  LocalStamper stamper_;
  bool open_ = false;
  std::size_t start_ = 0;
};

}  // namespace

SegmentFormat segmentDecoderA(unsigned channelCount) {
  if (channelCount < 2) return {2, false, false};
  return {4, true, channelCount == 3};
}

SegmentFormat segmentDecoderB(unsigned channelCount, int modelCode) {
  if (channelCount < 2) return {modelCode == 4 ? std::size_t{2} : std::size_t{4}, false, false};
  return segmentDecoderA(channelCount);
}

SegmentFormat segmentDecoderC(unsigned channelCount) {
  if (channelCount < 2) return {4, false, false};
  return {4, true, true};
}

SegmentStreamResult decodeSegmentStream(std::span<const std::uint8_t> stream, SegmentFormat format,
                                        LogDataSet& data) {
  return SegmentReader(stream, format, data).run();
}

}  // namespace ardeno
