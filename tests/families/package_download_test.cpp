// Package downloads of logger types 1, 9 and 12 through the link controller, with the blocks cut
// wherever the transport might cut them, on a virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../link/link_fixture.h"
#include "alder_frames.h"
#include "families/alder/alder_family.h"
#include "families/common/log_saving.h"
#include "families/common/package_download.h"
#include "link/link_texts.h"
#include "logdata/log_data_set.h"

namespace ardeno {
namespace {

using test::Bytes;
using test::package;
using test::packStamp;
using test::stampText;

// Copied as ten characters, without a terminator, into the link's device address and the data
// set's serial number in SetUp. It is also written into every scripted package, so the replies
// carry the address of the connected logger.
constexpr char kAddress[] = "AL00012345";
// Reply codes written into the package header: the automatic streams use kPackageReply, the manual
// ones kManualReply with 15-byte records.
constexpr std::uint8_t kPackageReply = 0x58;
constexpr std::uint8_t kManualReply = 0x5C;

// Record k of the scripted logger: one minute apart, four recognisable values.
std::int16_t rawValue(int k, int slot) {
  // Raw value of slot 0..3 in record k; holdsRecords expects it back divided by ten. Record 0,
  // slot 0 gives -200, read as -20.0; record 25, slot 3 gives 53, read as 5.3. Up to record 107
  // the values stay well within int16.
  return static_cast<std::int16_t>(k * 10 + slot - 200);
}
// Builds one record of `length` bytes: the packed stamp in bytes 0..3 and the four values at the
// offsets in `at`. Every other byte stays zero, so a 15-byte record ends in one zero byte. Record
// 61 is stamped 2026-02-01 01:01:00, and record 1440 begins the second day.
Bytes record(int k, std::size_t length) {
  Bytes r(length, 0);
  test::putU32(r, 0, packStamp(2026, 2, 1 + k / 1440, (k / 60) % 24, k % 60, 0));
  const std::size_t at[] = {4, 8, 10, 12};
  for (int slot = 0; slot < 4; ++slot)
    test::putU16(r, at[slot], static_cast<std::uint16_t>(rawValue(k, slot)));
  return r;
}

// `total` packages of `perPackage` records (model 4 layout: 16-bit values at 4, 8, 10 and 12).
std::vector<Bytes> packages(int total, int perPackage, std::uint8_t code = kPackageReply,
                            std::size_t recordLength = 14) {
  // Records are numbered across the whole list, so with 20 per package the second package holds
  // records 20..39. That lets holdsRecords check the joined log as one run.
  std::vector<Bytes> list;
  for (int number = 1; number <= total; ++number) {
    std::vector<Bytes> records;
    for (int k = 0; k < perPackage; ++k)
      records.push_back(record((number - 1) * perPackage + k, recordLength));
    list.push_back(package(kAddress, code, total, number, records));
  }
  return list;
}

// Concatenates blocks in order, giving the streams that the transport may later split again.
Bytes joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Ways the transport may hand the same bytes over.
std::vector<Bytes> cutAt(const Bytes& bytes, std::size_t cut) {
  // Splits into two blocks at `cut`; callers keep cut between 1 and size - 1, so neither block is
  // empty.
  return {Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
          Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end())};
}
// Fixed-size pieces with a shorter last one: 7 bytes in pieces of 5 give 5 and 2. An empty input
// gives no pieces.
std::vector<Bytes> inPiecesOf(const Bytes& bytes, std::size_t size) {
  std::vector<Bytes> pieces;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    const std::size_t end = std::min(bytes.size(), at + size);
    pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return pieces;
}

// A connected type-1 logger of model 4 behind a scripted transport; the log folder is temporary.
class PackageDownload : public testing::LinkFixture {
 protected:
  // The link is made connected and idle directly, without a connect exchange, so each test begins
  // with its download request.
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/ardeno-packages-XXXXXX";
    folder_ = mkdtemp(pattern);
    // The data folder keeps its trailing slash; saved logs are looked for in its Logfiles
    // subfolder.
    settings.dataFolder = folder_ + "/";
    registerAlder(controller);
    transport.openable.insert("/dev/ttyACM0");
    transport.open("/dev/ttyACM0", 19200);
    link.connected = true;
    link.loggerType = 1;
    link.modelCode = 4;
    link.workState = kWorkStateIdle;
    std::copy_n(kAddress, 10, link.deviceAddress.begin());
    std::copy_n(kAddress, 10, data->serialNumber.begin());
    data->modelCode = 4;
    data->channelCount = 4;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void startDownload(DownloadMode mode = DownloadMode::Auto) {
    host.downloadMode = mode;
    controller.download();
  }
  // The clock advances before every block, the first included; a pause of 0 hands all blocks over
  // at the same virtual time.
  void deliver(const std::vector<Bytes>& blocks, int pauseMs = 0) {
    for (const Bytes& b : blocks) {
      if (pauseMs > 0) clock.advance(pauseMs);
      transport.deliver(b);
    }
  }
  std::string lastDialogText() const {
    return host.dialogTexts.empty() ? std::string() : host.dialogTexts.back();
  }
  // Counts "Success." over all dialog texts since SetUp, so a loop of downloads compares it with
  // the count taken before each run.
  long successes() const { return std::count(host.dialogTexts.begin(), host.dialogTexts.end(), kSuccess); }
  // Names come in directory order, unsorted; a missing Logfiles folder gives an empty list.
  std::vector<std::string> savedFiles() const {
    std::vector<std::string> names;
    if (std::filesystem::exists(folder_ + "/Logfiles"))
      for (const auto& e : std::filesystem::directory_iterator(folder_ + "/Logfiles"))
        names.push_back(e.path().filename().string());
    return names;
  }
  // Called before each download in a loop, so that exactly one saved file can be asserted per run.
  void removeSavedFiles() { std::filesystem::remove_all(folder_ + "/Logfiles"); }

  // The samples of records 0..count-1, as the decoder must have produced them.
  ::testing::AssertionResult holdsRecords(int count) const {
    // Rebuilds each expected stamp and value from k the same way record() and rawValue() do. The
    // sample count must match exactly, so extra samples fail too.
    if (data->sampleCount != static_cast<std::uint32_t>(count))
      return ::testing::AssertionFailure() << data->sampleCount << " samples, expected " << count;
    for (int k = 0; k < count; ++k) {
      char expected[32];
      // Record 61 expects "20260201010100"; only day, hour and minute vary, and the seconds stay
      // 00.
      std::snprintf(expected, sizeof expected, "202602%02d%02d%02d00", 1 + k / 1440, (k / 60) % 24, k % 60);
      if (stampText(data->timeStamps[k]) != expected)
        return ::testing::AssertionFailure() << "sample " << k << " time " << stampText(data->timeStamps[k]);
      for (int slot = 0; slot < 4; ++slot)
        if (data->sampleValues[k][slot] != static_cast<float>(rawValue(k, slot)) / 10.0f)
          return ::testing::AssertionFailure()
                 << "sample " << k << " value " << slot << " is " << data->sampleValues[k][slot];
    }
    return ::testing::AssertionSuccess();
  }

 private:
  std::string folder_;
};

// Each stream is one download; every way the transport may cut its bytes into blocks must give the
// same complete log, saved once.
TEST_F(PackageDownload, SameBytesCutAnywhereGiveTheSameLog) {
  struct Stream {
    const char* name;
    DownloadMode mode;
    Bytes bytes;
    int records;
  };
  // Three packages over 200 bytes with stray bytes after the first two (one zero byte; a header
  // begun but not finished); eight small packages that fit one block of under 200 bytes; and a
  // manual package of 101 records, longer than a block.
  const std::vector<Bytes> big = packages(3, 20);
  const Bytes strayByte = {0x00};
  const Bytes brokenHeader = {0x01, 0x16, 0x7B};
  // Holds 3 x 20, 8 x 2 and 1 x 101 records. With the 26 bytes around the records that make 108
  // records of 14 bytes come to 1538, the manual package of 15-byte records is 1541 bytes, five
  // past the largest block.
  const std::vector<Stream> streams = {
      {"packages over 200 bytes with stray bytes", DownloadMode::Auto,
       joined({big[0], strayByte, big[1], brokenHeader, big[2]}), 60},
      {"small packages back to back", DownloadMode::Auto, joined(packages(8, 2)), 16},
      {"manual package of 101 records", DownloadMode::Manual, packages(1, 101, kManualReply, 15)[0], 101},
  };
  for (const Stream& s : streams) {
    SCOPED_TRACE(s.name);
    // The transport never hands over more than 1536 bytes at once.
    std::vector<std::pair<std::string, std::vector<Bytes>>> ways;
    for (std::size_t size : {2, 5, 9, 21, 100, 250, 1536})
      ways.push_back({"pieces of " + std::to_string(size), inPiecesOf(s.bytes, size)});
    // Adds every two-block split whose halves both fit in 1536 bytes: for an n-byte stream, cuts
    // from max(1, n - 1536) to min(n - 1, 1536).
    for (std::size_t cut = 1; cut < s.bytes.size(); ++cut)
      if (cut <= 1536 && s.bytes.size() - cut <= 1536)
        ways.push_back({"cut at " + std::to_string(cut), cutAt(s.bytes, cut)});
    // Each way runs as a fresh download on the same fixture. Saved files are removed first and
    // successes are counted relative to before, so only this run's result is judged.
    for (const auto& [way, blocks] : ways) {
      SCOPED_TRACE(way);
      removeSavedFiles();
      const long before = successes();
      startDownload(s.mode);
      // 10 ms between blocks, far inside the pause the download waits for.
      deliver(blocks, 10);
      ASSERT_EQ(lastDialogText(), kSuccess);
      ASSERT_EQ(successes(), before + 1);
      ASSERT_TRUE(holdsRecords(s.records));
      ASSERT_EQ(savedFiles().size(), 1u);
      // After the end, no download timer is left running and no reply is awaited.
      ASSERT_FALSE(clock.isRunning(TimerId::Download));
      ASSERT_EQ(link.expectedReply, 0);
      ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;
    }
  }
}

// The duplicate of package 2 shares one block with package 3. Exactly 15 samples means the repeat
// added none and package 3 was still read.
TEST_F(PackageDownload, RepeatedPackageInsideABlockDoesNotHideTheNextOne) {
  const std::vector<Bytes> p = packages(3, 5);
  startDownload();
  deliver({joined({p[0], p[1], p[1], p[2]})});
  EXPECT_EQ(lastDialogText(), kSuccess);
  EXPECT_TRUE(holdsRecords(15));
}

TEST_F(PackageDownload, PackagesArrivingAfterTheEndAreNotDecodedAgain) {
  const std::vector<Bytes> p = packages(1, 5);
  startDownload();
  deliver({p[0]});
  ASSERT_EQ(lastDialogText(), kSuccess);
  // This second copy comes 500 ms after the download has ended; the success count and the five
  // samples must stay as they were.
  deliver({p[0]}, 500);
  EXPECT_EQ(successes(), 1);
  EXPECT_TRUE(holdsRecords(5));
}

// A download that cannot complete ends with its own text, the dialog released and no "Success.";
// the samples that did arrive stay in the data set, are drawn and are saved as an incomplete log.
TEST_F(PackageDownload, IncompleteDownloadsEndWithTheirOwnMessage) {
  const std::vector<Bytes> three = packages(3, 20);
  const Bytes longPackage = packages(1, 108)[0];  // 1538 bytes: a full block and two more
  const Bytes manual = packages(1, 101, kManualReply, 15)[0];
  struct Case {
    const char* name;
    DownloadMode mode;
    std::vector<Bytes> blocks;
    std::string text;
    int samples;
  };
  // Each case's text names where the stream stopped: in the middle of a package, with the bytes of
  // it that arrived, or after package n of the total.
  const Case cases[] = {
      {"first block of a package longer than a block",
       DownloadMode::Auto,
       {Bytes(longPackage.begin(), longPackage.begin() + 1536)},
       "\r\nThe logger stopped sending in the middle of a package (1536 bytes of it arrived). No sample "
       "had arrived; nothing was saved.",
       0},
      {"second package cut short",
       DownloadMode::Auto,
       {three[0], Bytes(three[1].begin(), three[1].begin() + 100)},
       "\r\nThe logger stopped sending in the middle of a package (100 bytes of it arrived). The 20 "
       "samples received were saved as an incomplete log.",
       20},
      {"last package missing",
       DownloadMode::Auto,
       {three[0], three[1]},
       "\r\nThe logger stopped sending after package 2 of 3. The 40 samples received were saved as an "
       "incomplete log.",
       40},
      {"manual package cut short",
       DownloadMode::Manual,
       {Bytes(manual.begin(), manual.begin() + 1536)},
       "\r\nThe logger stopped sending in the middle of a package (1536 bytes of it arrived). No sample "
       "had arrived; nothing was saved.",
       0},
      {"no reply at all", DownloadMode::Auto, {}, kNoDownloadReply, 0},
      {"no reply to the manual request", DownloadMode::Manual, {}, kNoDownloadReply, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    removeSavedFiles();
    startDownload(c.mode);
    // Redraws are cleared after the start has drawn the emptied log, so only the redraws caused by
    // arriving blocks are counted.
    host.redraws.clear();
    deliver(c.blocks, 10);
    // 30 s of silence is past the wait allowed after the last block, so every case ends by its
    // timer.
    clock.advance(30000);
    EXPECT_FALSE(clock.isRunning(TimerId::Download));
    EXPECT_EQ(lastDialogText(), c.text);
    EXPECT_TRUE(host.dialogButtonsEnabled);
    EXPECT_EQ(successes(), 0);
    // Set in every case, the two with no reply included.
    EXPECT_TRUE(link.downloadIncomplete);
    const std::vector<std::string> files = savedFiles();
    // A file exists only when samples arrived. Its name must carry the _incomplete suffix and
    // become the data set's current file.
    ASSERT_EQ(files.size(), c.samples > 0 ? 1u : 0u);
    if (c.samples > 0) {
      EXPECT_NE(files[0].find("_incomplete.ardx"), std::string::npos) << files[0];
      EXPECT_EQ(data->currentFileName, files[0]);
    }
    EXPECT_TRUE(holdsRecords(c.samples));
    // With no reply nothing changed since the start drew the emptied log.
    EXPECT_EQ(host.redraws.size(), c.blocks.empty() ? 0u : 1u) << "the chart follows the samples in memory";
  }
}

TEST_F(PackageDownload, PausesBetweenPackagesUpToTenSecondsAreWaitedFor) {
  const std::vector<Bytes> p = packages(3, 20);
  startDownload();
  // Pauses count from the previous block, so the third package comes exactly 10000 ms after the
  // second and is still taken.
  deliver({p[0]}, 100);
  deliver({p[1]}, 4000);
  deliver({p[2]}, 10000);
  EXPECT_EQ(lastDialogText(), kSuccess);
  EXPECT_TRUE(holdsRecords(60));

  // Longer silence ends the download, with what arrived kept.
  startDownload();
  deliver({p[0]}, 100);
  // 10000 ms after package 1 the timer still runs; 3000 ms more end it.
  clock.advance(10000);
  EXPECT_TRUE(clock.isRunning(TimerId::Download)) << "ten seconds of silence are allowed";
  clock.advance(3000);
  EXPECT_FALSE(clock.isRunning(TimerId::Download));
  EXPECT_EQ(lastDialogText(),
            "\r\nThe logger stopped sending after package 1 of 3. The 20 samples received were saved as an "
            "incomplete log.");
  EXPECT_TRUE(holdsRecords(20));
}

TEST_F(PackageDownload, PulledCableEndsTheDownloadAndReleasesTheDialog) {
  const std::vector<Bytes> p = packages(3, 20);
  for (DownloadMode mode : {DownloadMode::Auto, DownloadMode::Manual}) {
    SCOPED_TRACE(mode == DownloadMode::Auto ? "automatic" : "manual");
    host.messages.clear();
    // Set again each round, because failPort clears it.
    link.connected = true;
    startDownload(mode);
    // Only the automatic round gets a package, so its text names package 1 of 3. The manual round
    // has received nothing and ends with kDownloadLinkLost.
    if (mode == DownloadMode::Auto) deliver({p[0]}, 100);
    transport.failPort();
    EXPECT_FALSE(link.connected);
    EXPECT_FALSE(clock.isRunning(TimerId::Download));
    EXPECT_TRUE(host.dialogButtonsEnabled);
    EXPECT_EQ(lastDialogText(),
              mode == DownloadMode::Auto
                  ? "\r\nThe logger stopped sending after package 1 of 3. The 20 samples received were "
                    "saved as an incomplete log."
                  : text::kDownloadLinkLost);
    // messages was cleared at the top of the round, so the cable text must be the only message.
    // The 30 s advance then checks that no timer adds a second one.
    ASSERT_EQ(host.messageTexts(), std::vector<std::string>{text::kCableUnplugged});
    clock.advance(30000);
    EXPECT_EQ(host.messages.size(), 1u) << "nothing else follows the unplugged message";
  }
}

}  // namespace
}  // namespace ardeno
