#include "families/common/stream_download.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../link/link_fixture.h"
#include "families/common/segment_stream_decoder.h"
#include "logdata/log_file.h"
#include "stream_frames.h"

namespace ardeno {
namespace {

using test::append;
using test::Bytes;
using test::packStamp;

// A logger type whose row holds nothing but the stream collection and segment decoder B, so that
// these tests see the shared steps alone.
void collectOnly(LinkController& c, std::size_t count) {
  collectStreamBlock(c, count);
}
void endWithSegmentsB(LinkController& c) {
  finishStreamDownload(c, StreamDecoder::SegmentB, kSucceededAll);
}
void startDownload(LinkController& c) {
  startStreamDownload(c, "Begin to download logs from the logger. Please wait...");
}

struct StreamDownload : testing::LinkFixture {
  StreamDownload() {
    char pattern[] = "/tmp/ardeno-stream-XXXXXX";
    folder = mkdtemp(pattern);
    settings.dataFolder = folder + "/";
    FamilyHooks& row = controller.family(3);
    row.onReply = &collectOnly;
    row.download = &startDownload;
    row.finishDownload = &endWithSegmentsB;
    connectWith(identifyReply(51, 38));  // type 3, one temperature channel
    EXPECT_EQ(link.loggerType, 3);
  }
  ~StreamDownload() override { std::filesystem::remove_all(folder); }

  // The stream the logger answers with: one segment of `count` 4-byte samples per 400 samples.
  static Bytes stream(int count) {
    Bytes segments;
    for (int first = 0; first < count; first += 400) {
      Bytes samples;
      for (int i = first; i < std::min(count, first + 400); ++i) {
        append(samples, test::le16(static_cast<std::int16_t>(i % 3000)));
        append(samples, {0xEE, 0xEE});
      }
      append(segments, test::segment(packStamp(2026, 1, 31, 23, 0, 0) + first / 400, 1, samples));
    }
    Bytes framed = {0x01, 0x16, 0x7B, 0x28, 'L', 'O', 'G', '0', '0', '0', '0', '0', '4', '2', 0x58, 0x01};
    append(framed, segments);
    framed.push_back(0);
    append(framed, test::kTrailer);
    return framed;
  }

  void deliverInPieces(const Bytes& bytes, const std::vector<std::size_t>& sizes) {
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
      const std::size_t n = std::min(sizes[i % sizes.size()], bytes.size() - at);
      transport.deliver(std::span(bytes).subspan(at, n));
      at += n;
      clock.advance(200);  // the quiet gap that ends a block
    }
  }

  // The download timer sees two quiet periods: the first clears the arrival flag, the second ends.
  void letTheStreamEnd() { clock.advance(2 * kDownloadWatchdogMs); }

  std::string folder;
};

// A logger holding one sample sends a 39-byte segment stream: frame head, one segment with one
// 4-byte sample, check byte and trailer. Types 3 and 6 read it alike.
TEST(StreamDecoders, AOneSampleSegmentStreamDecodesOnEveryType) {
  Bytes stream = {0x01, 0x16, 0x7B, 0x28, 'L', 'O', 'G', '0', '0', '0', '0', '0', '4', '2', 0x58, 0x01};
  Bytes sample = test::le16(215);
  append(sample, test::le16(480));
  append(stream, test::segment(packStamp(2026, 3, 4, 5, 6, 7), 60, sample));
  stream.push_back(0);
  append(stream, test::kTrailer);
  ASSERT_EQ(stream.size(), 39u);
  for (const StreamDecoder decoder : {StreamDecoder::SegmentB, StreamDecoder::SegmentC}) {
    SCOPED_TRACE(static_cast<int>(decoder));
    LogDataSet data;
    data.channelCount = 1;
    const StreamDecodeSummary summary = decodeStream(decoder, stream, 6, 32, data);
    EXPECT_FALSE(summary.incomplete);
    EXPECT_FALSE(summary.endMissing);
    ASSERT_EQ(data.sampleCount, 1u);
    EXPECT_EQ(stampText(data.timeStamps[0]), "20260304050607");
    EXPECT_FLOAT_EQ(data.sampleValues[0][0], 21.5f);
  }
}

TEST_F(StreamDownload, StreamCutIntoBlocksAnywhereIsCollectedWhole) {
  const Bytes bytes = stream(1000);
  // A block of 17 bytes is data like any other, also as the stream's last block: port errors
  // never arrive as received blocks.
  const std::vector<std::vector<std::size_t>> cuts = {
      {1536},          {10, 1536},         {11, 700, 29}, {333},
      {1000, 18, 900}, {2, 3, 5, 7, 1536}, {17},          {1536, 1536, bytes.size() - 2 * 1536 - 17, 17}};
  for (const auto& sizes : cuts) {
    SCOPED_TRACE(::testing::PrintToString(sizes));
    controller.download();
    deliverInPieces(bytes, sizes);
    EXPECT_EQ(link.downloadBuffer.size(), bytes.size());
    EXPECT_EQ(link.receivedTotal, static_cast<int>(bytes.size()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), link.downloadBuffer.begin()));
    letTheStreamEnd();
    EXPECT_EQ(host.dialogTexts.back(), kSucceededAll);
    EXPECT_EQ(data->sampleCount, 1000u);
  }
}

TEST_F(StreamDownload, ProgressShowsTheBytesCollectedSoFar) {
  controller.download();
  const Bytes bytes = stream(10);
  transport.deliver(std::span(bytes).first(40));
  EXPECT_EQ(host.dialogTexts.back(), "Downloading data: 40 bytes ...");
  EXPECT_FALSE(host.dialogButtonsEnabled);
}

TEST_F(StreamDownload, SavedFileHoldsEverySampleWithItsTime) {
  controller.download();
  deliverInPieces(stream(900), {1536});
  letTheStreamEnd();
  ASSERT_FALSE(data->currentFilePath.empty());
  auto saved = std::make_unique<LogDataSet>();
  ASSERT_TRUE(readLogFile(*saved, settings, data->currentFilePath).ok());
  ASSERT_EQ(saved->sampleCount, 900u);
  // Each segment starts one second after the one before, its samples 1 s apart.
  EXPECT_EQ(stampText(saved->timeStamps[0]), "20260131230000");
  EXPECT_EQ(stampText(saved->timeStamps[399]), "20260131230639");
  EXPECT_EQ(stampText(saved->timeStamps[400]), "20260131230001");
  EXPECT_FLOAT_EQ(saved->sampleValues[899][0], 89.9f);
}

TEST_F(StreamDownload, AStreamLongerThanTheBufferIsCutAndSaidSo) {
  controller.download();
  const Bytes bytes = stream(600000);  // about 2.4 MB
  ASSERT_GT(bytes.size(), kDownloadBufferSize);
  deliverInPieces(bytes, {1536});
  // The download ends as the buffer fills: a logger that goes on sending never falls silent.
  EXPECT_FALSE(clock.isRunning(TimerId::Download));
  EXPECT_EQ(link.receivedTotal, static_cast<int>(kDownloadBufferSize));
  EXPECT_TRUE(link.downloadCut);
  EXPECT_EQ(host.dialogTexts.back(), kStreamCut);
  EXPECT_FALSE(data->currentFilePath.empty());
  EXPECT_TRUE(std::filesystem::exists(data->currentFilePath));
  EXPECT_EQ(data->sampleCount, kMaxSamples);
}

TEST_F(StreamDownload, SilenceAfterTheResendsIsNoLogs) {
  controller.download();
  const std::size_t requests = transport.written.size();
  clock.advance(3 * kDownloadWatchdogMs);
  EXPECT_EQ(transport.written.size(), requests + 2);  // two re-sends
  EXPECT_EQ(host.dialogTexts.back(), "No logs were found.");
  EXPECT_TRUE(host.dialogButtonsEnabled);
  EXPECT_EQ(link.expectedReply, 0);
  EXPECT_TRUE(data->currentFilePath.empty());
}

TEST_F(StreamDownload, AStreamWithoutSamplesEndsAsNoLogs) {
  controller.download();
  transport.deliver(stream(0));
  letTheStreamEnd();
  EXPECT_EQ(host.dialogTexts.back(), kNoLogsFinal);
  EXPECT_TRUE(data->currentFilePath.empty());
}

TEST_F(StreamDownload, ImpossibleStartTimeIsReportedOncePerSegment) {
  controller.download();
  Bytes bytes = {0x01, 0x16, 0x7B, 0x28, 'L', 'O', 'G', '0', '0', '0', '0', '0', '4', '2', 0x58, 0x01};
  append(bytes, test::segment(packStamp(2024, 0, 1, 0, 0, 0), 60, {1, 0, 0, 0, 2, 0, 0, 0}));
  append(bytes, test::segment(packStamp(2024, 5, 1, 0, 0, 0), 60, {3, 0, 0, 0}));
  append(bytes, test::segment(packStamp(2024, 5, 1, 25, 0, 0), 60, {4, 0, 0, 0}));
  bytes.push_back(0);
  append(bytes, test::kTrailer);
  transport.deliver(bytes);
  letTheStreamEnd();
  EXPECT_EQ(host.messageTexts(), (std::vector<std::string>{kInvalidLogTime, kInvalidLogTime}));
  ASSERT_EQ(data->sampleCount, 4u);
  EXPECT_EQ(stampText(data->timeStamps[0]), "20100101000000");
  EXPECT_EQ(stampText(data->timeStamps[3]), "20100101000000");
}

}  // namespace
}  // namespace ardeno
