#include "families/common/segment_stream_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "logdata/derived.h"
#include "stream_frames.h"

namespace ardeno {
namespace {

using test::append;
using test::Bytes;
using test::packStamp;
using test::samples16;
using test::segment;
using test::stampText;

// The stamps are local times; each test runs in a zone it names.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

std::unique_ptr<LogDataSet> dataWithChannels(unsigned channels) {
  auto data = std::make_unique<LogDataSet>();
  data->channelCount = channels;
  return data;
}

// The envelope the logger wraps a segment stream in: reply header, segments, check byte, trailer.
Bytes framed(const Bytes& segments) {
  Bytes s = {0x01, 0x16, 0x7B, 0x28, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0x58, 0x01};
  append(s, segments);
  s.push_back(0x00);
  append(s, test::kTrailer);
  return s;
}

std::vector<std::string> stamps(const LogDataSet& data) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) out.push_back(stampText(data.timeStamps[i]));
  return out;
}

TEST(SegmentStreamDecoder, OneChannelSegmentClosedByTheFrameTrailer) {
  ZoneScope zone("UTC");
  auto data = dataWithChannels(1);
  const Bytes stream = framed(segment(packStamp(2024, 3, 5, 10, 0, 0), 60, samples16({215, -12, 300})));
  const auto result = decodeSegmentStream(stream, segmentDecoderA(1), *data);
  EXPECT_EQ(result.segments, 1);
  EXPECT_EQ(result.invalidTimeSegments, 0);
  EXPECT_EQ(stamps(*data), (std::vector<std::string>{"20240305100000", "20240305100100", "20240305100200"}));
  EXPECT_FLOAT_EQ(data->sampleValues[0][0], 21.5f);
  EXPECT_FLOAT_EQ(data->sampleValues[1][0], -1.2f);
  EXPECT_FLOAT_EQ(data->sampleValues[2][0], 30.0f);
}

TEST(SegmentStreamDecoder, ClosingMarkersAndShortSegments) {
  ZoneScope zone("UTC");
  const std::uint32_t t0 = packStamp(2025, 7, 1, 8, 0, 0);
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<float> values;
  };
  Bytes twoSegments = segment(t0, 10, samples16({1, 2}));
  append(twoSegments, segment(t0, 10, samples16({3})));
  Bytes dataEnd = segment(t0, 10, samples16({4, 5}));
  append(dataEnd, Bytes(8, 0x77));  // the 8 bytes before a data end are not samples
  append(dataEnd, test::kDataEnd);
  Bytes emptyThenFull = segment(t0, 10, {});
  append(emptyThenFull, segment(t0, 10, samples16({6})));
  const Case cases[] = {
      {"a start marker closes the open segment", framed(twoSegments), {0.1f, 0.2f, 0.3f}},
      {"a data end closes 8 bytes early", framed(dataEnd), {0.4f, 0.5f}},
      {"a 14-byte segment has no samples", framed(emptyThenFull), {0.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = dataWithChannels(1);
    decodeSegmentStream(c.stream, segmentDecoderA(1), *data);
    ASSERT_EQ(data->sampleCount, c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(data->sampleValues[i][0], c.values[i]);
  }
}

TEST(SegmentStreamDecoder, AStartMarkerTooCloseToTheOpenSegmentDoesNotCloseIt) {
  ZoneScope zone("UTC");
  // A second start marker 8 bytes after the first would close a segment of 8 bytes: that close is
  // ignored, so the first segment runs on to the trailer and its start time and interval are read
  // from the bytes after its own marker (here: an impossible time).
  Bytes stream = test::kSegmentStart;
  append(stream, {0, 0, 0, 0});
  append(stream, segment(packStamp(2025, 7, 1, 8, 0, 0), 10, samples16({7})));
  auto data = dataWithChannels(1);
  const auto result = decodeSegmentStream(framed(stream), segmentDecoderA(1), *data);
  EXPECT_EQ(result.segments, 1);
  EXPECT_EQ(result.invalidTimeSegments, 1);
  ASSERT_EQ(data->sampleCount, 5u);  // bytes 14..23 of the first segment
  EXPECT_EQ(stampText(data->timeStamps[0]), "20100101000000");
  EXPECT_FLOAT_EQ(data->sampleValues[4][0], 0.7f);
}

TEST(SegmentStreamDecoder, StampsCrossMidnightMonthEndsAndTheYear) {
  ZoneScope zone("UTC");
  Bytes segments = segment(packStamp(2024, 2, 29, 23, 58, 30), 45, samples16({1, 2, 3, 4}));
  append(segments, segment(packStamp(2023, 12, 31, 23, 59, 0), 30, samples16({5, 6, 7})));
  append(segments, segment(packStamp(2026, 4, 30, 22, 0, 0), 3600, samples16({8, 9, 10})));
  auto data = dataWithChannels(1);
  decodeSegmentStream(framed(segments), segmentDecoderA(1), *data);
  EXPECT_EQ(stamps(*data),
            (std::vector<std::string>{"20240229235830", "20240229235915", "20240301000000", "20240301000045",
                                      "20231231235900", "20231231235930", "20240101000000", "20260430220000",
                                      "20260430230000", "20260501000000"}));
}

TEST(SegmentStreamDecoder, StampsAreLocalTimeAcrossADaylightSavingChange) {
  ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  auto data = dataWithChannels(1);
  // 2024-03-31: the clocks go from 02:00 to 03:00; half an hour after 01:30 is 03:00.
  decodeSegmentStream(framed(segment(packStamp(2024, 3, 31, 1, 30, 0), 1800, samples16({1, 2, 3}))),
                      segmentDecoderA(1), *data);
  EXPECT_EQ(stamps(*data), (std::vector<std::string>{"20240331013000", "20240331030000", "20240331033000"}));
}

TEST(SegmentStreamDecoder, ImpossibleStartTimesAreTimedFrom2010) {
  ZoneScope zone("UTC");
  struct Case {
    const char* what;
    std::uint32_t stamp;
  };
  const Case cases[] = {
      {"month 0", packStamp(2024, 0, 5, 10, 0, 0)},
      {"year 2010", packStamp(2010, 6, 5, 10, 0, 0)},
      {"hour 24", packStamp(2024, 6, 5, 24, 0, 0)},
      {"hour 25", packStamp(2024, 6, 5, 25, 0, 0)},
      {"second 60", packStamp(2024, 6, 5, 10, 0, 60)},
      {"minute 60", packStamp(2024, 6, 5, 10, 60, 0)},
      {"day 0", packStamp(2024, 6, 0, 10, 0, 0)},
      {"31 April", packStamp(2024, 4, 31, 10, 0, 0)},
      {"29 February of a common year", packStamp(2025, 2, 29, 10, 0, 0)},
      {"month 13", packStamp(2024, 13, 5, 10, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes segments = segment(c.stamp, 60, samples16({1, 2}));
    append(segments, segment(packStamp(2024, 2, 29, 10, 0, 0), 60, samples16({3})));  // a valid one after it
    auto data = dataWithChannels(1);
    const auto result = decodeSegmentStream(framed(segments), segmentDecoderA(1), *data);
    EXPECT_EQ(result.invalidTimeSegments, 1);
    // The first sample too gets the fallback start: no impossible stamp reaches the log.
    EXPECT_EQ(stamps(*data),
              (std::vector<std::string>{"20100101000000", "20100101000100", "20240229100000"}));
  }
}

TEST(SegmentStreamDecoder, SampleLayoutsOfTheThreeDecoders) {
  ZoneScope zone("UTC");
  // Samples of two 16-bit words: 25.0 C / 60.0 %, then -5.5 / 30.0.
  const Bytes twoValues = samples16({250, 600, -55, 300});
  struct Case {
    const char* what;
    SegmentFormat format;
    unsigned channels;
    std::size_t samples;
    bool second;
    bool dew;
  };
  const Case cases[] = {
      {"A, two channels", segmentDecoderA(2), 2, 2, true, false},
      {"A, three channels: dew point", segmentDecoderA(3), 3, 2, true, true},
      {"B, one channel: 4-byte samples, bytes 2..3 unused", segmentDecoderB(1, 9), 1, 2, false, false},
      {"B, one channel, model 4: 2-byte samples", segmentDecoderB(1, 4), 1, 4, false, false},
      {"B, three channels: as A", segmentDecoderB(3, 9), 3, 2, true, true},
      {"C, one channel", segmentDecoderC(1), 1, 2, false, false},
      {"C, two channels: dew point", segmentDecoderC(2), 2, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = dataWithChannels(c.channels);
    decodeSegmentStream(framed(segment(packStamp(2026, 1, 1, 0, 0, 0), 60, twoValues)), c.format, *data);
    ASSERT_EQ(data->sampleCount, c.samples);
    if (c.samples == 4) {
      EXPECT_FLOAT_EQ(data->sampleValues[1][0], 60.0f);
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      const SampleRow& row = data->sampleValues[i];
      const float t = i == 0 ? 25.0f : -5.5f, h = i == 0 ? 60.0f : 30.0f;
      EXPECT_FLOAT_EQ(row[0], t);
      EXPECT_FLOAT_EQ(row[1], c.second ? h : 0.0f);
      EXPECT_FLOAT_EQ(row[2], c.dew ? computeDewPoint(*data, h, t) : 0.0f);
    }
  }
}

TEST(SegmentStreamDecoder, ThreeChannelDewPointFollowsAFahrenheitFirstChannel) {
  ZoneScope zone("UTC");
  auto data = dataWithChannels(3);
  data->channelKind[0] = kKindFahrenheit;
  decodeSegmentStream(framed(segment(packStamp(2026, 1, 1, 0, 0, 0), 60, samples16({770, 500}))),
                      segmentDecoderB(3, 9), *data);
  ASSERT_EQ(data->sampleCount, 1u);
  // 77 F at 50 % has its dew point near 57 F.
  EXPECT_NEAR(data->sampleValues[0][2], 57.0f, 1.0f);
}

// Four segments of five samples each, back to back, each closed by the next start marker and the
// last by the trailer. Segment k begins at 16 + 24 k.
Bytes manySegments() {
  Bytes segments;
  for (int s = 0; s < 4; ++s)
    append(segments, segment(packStamp(2026, 1, 31, 23, 58, s), 30, samples16({1, 2, 3, 4, 5})));
  return framed(segments);
}

TEST(SegmentStreamDecoder, StreamCutAnywhereKeepsTheSegmentsClosedBeforeTheCut) {
  ZoneScope zone("UTC");
  const Bytes stream = manySegments();
  auto whole = dataWithChannels(1);
  decodeSegmentStream(stream, segmentDecoderA(1), *whole);
  ASSERT_EQ(whole->sampleCount, 20u);
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto data = dataWithChannels(1);
    const auto result = decodeSegmentStream(std::span(stream).first(cut), segmentDecoderA(1), *data);
    // Once the first start marker is in, only the trailer at the very end closes the last segment.
    EXPECT_EQ(result.incomplete, cut >= 20 && cut < stream.size());
    // Segment k is closed once the next marker (or the trailer) has fully arrived.
    std::uint32_t closed = 0;
    for (std::size_t k = 0; k < 4; ++k)
      if (cut >= 16 + 24 * (k + 1) + (k < 3 ? 4 : 5)) closed = static_cast<std::uint32_t>(k + 1);
    ASSERT_GE(data->sampleCount, 5 * closed);
    // The segment the cut falls into keeps its whole samples; the bytes of a closing marker that
    // arrived only in part are read as up to two more.
    ASSERT_LE(data->sampleCount, 5 * closed + 7);
    for (std::uint32_t i = 0; i < data->sampleCount && i < 5 * closed + 5; ++i) {
      EXPECT_EQ(data->timeStamps[i], whole->timeStamps[i]);
      EXPECT_EQ(data->sampleValues[i], whole->sampleValues[i]);
    }
  }
}

TEST(SegmentStreamDecoder, StopsAtTheCapacityOfTheDataSet) {
  ZoneScope zone("UTC");
  auto data = dataWithChannels(1);
  data->sampleCount = kMaxSamples - 3;
  const auto result = decodeSegmentStream(manySegments(), segmentDecoderA(1), *data);
  EXPECT_TRUE(result.capacityReached);
  EXPECT_EQ(data->sampleCount, kMaxSamples);
}

}  // namespace
}  // namespace ardeno
