// Downloads from simulated loggers of types 5, 6 and 18 over an in-process line: every saved sample
// and time stamp is compared with what the simulated logger stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "families/common/segment_stream_decoder.h"
#include "link/model_catalogue.h"
#include "logdata/derived.h"
#include "logdata/log_file.h"
#include "maple_session.h"
#include "sim/aspen_device.h"
#include "sim/maple_device.h"

namespace ardeno {
namespace {

using test::loggerOf;
using MapleSession = test::MapleLineSession<sim::MapleDevice>;
using AspenSession = test::MapleLineSession<sim::AspenDevice>;

// Lists the bare file names in a folder in the order the directory iterator yields them. Callers
// only count them or take the one entry, so that order does not matter.
std::vector<std::string> logFiles(const std::string& folder) {
  std::vector<std::string> names;
  // A folder that was never created means nothing was saved. Returning early avoids the
  // filesystem_error that the directory iterator throws for a missing path.
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// Downloads and checks the one saved file against `expected`; the dew point, where the logger
// has one, is the program's own from the saved temperature and humidity.
template <typename Session>
void downloadAndCompare(Session& s, const std::vector<sim::StoredSample>& expected, unsigned channels,
                        std::vector<std::int8_t> kinds) {
  // The download runs through the session. settle waits up to 120 seconds for the exchange and its
  // dialog to finish, and the ASSERT stops the check if they never do.
  s.controller->download();
  ASSERT_TRUE(s.settle(std::chrono::seconds(120)));
  EXPECT_EQ(s.lastDialog(), "Success.");
  EXPECT_TRUE(s.host.dialogButtonsEnabled);
  const std::vector<std::string> files = logFiles(s.logFolder());
  // Exactly one file is expected, so a download that saved twice or not at all fails here before
  // the name is read.
  ASSERT_EQ(files.size(), 1u);
  const std::string& last = expected.back().stamp;
  // The name is the serial number, then the first eight characters of the last sample's stamp
  // text, then the next four, each after an underscore, with the .ardx extension.
  EXPECT_EQ(files[0], std::string(s.data->serialNumber.data()) + "_" + last.substr(0, 8) + "_" +
                          last.substr(8, 4) + ".ardx");
  auto saved = std::make_unique<LogDataSet>();
  // The file is read back from disk with the current settings, so the check covers what the
  // program wrote and not what it holds in memory.
  ASSERT_TRUE(readLogFile(*saved, s.settings, s.logFolder() + "/" + files[0]).ok());
  ASSERT_EQ(saved->channelCount, channels);
  for (unsigned c = 0; c < channels; ++c) EXPECT_EQ(saved->channelKind[c], kinds[c]) << "channel " << c;
  ASSERT_EQ(saved->sampleCount, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stampText(saved->timeStamps[i]), expected[i].stamp) << "sample " << i;
    // Only the values the simulated logger holds are compared, up to the channel count, so no
    // channel is read past what the sample carries.
    for (std::size_t v = 0; v < expected[i].values.size() && v < channels; ++v)
      ASSERT_FLOAT_EQ(saved->sampleValues[i][v], expected[i].values[v]) << "sample " << i << ", value " << v;
    // With three channels the third is the dew point. It must equal computeDewPoint of this
    // sample's humidity (value 1) and temperature (value 0), in that argument order.
    if (channels == 3) {
      ASSERT_FLOAT_EQ(saved->sampleValues[i][2],
                      computeDewPoint(*saved, saved->sampleValues[i][1], saved->sampleValues[i][0]))
          << "sample " << i;
    }
  }
}

struct StreamCase {
  const char* title;
  int type;
  int model;
  std::map<std::string, std::string> settings;
  unsigned channels;
  std::vector<std::int8_t> kinds;
  // How many kInvalidLogTime messages the download must raise, one for each segment that starts at
  // an impossible time.
  int invalidSegments;
};

TEST(MapleDownload, EveryStreamFormatSavesWhatTheLoggerStored) {
  const StreamCase cases[] = {
      {"type 5 packages, Fahrenheit with dew point",
       5,
       13,
       {{"unit", "0"}, {"logs", "450"}},
       3,
       {kind::kFahrenheit, kind::kHumidity, kind::kDewPoint},
       0},
      {"type 5 packages, one channel (variant 10)",
       5,
       2,
       {{"logs", "250"}, {"per-package", "37"}},
       1,
       {kind::kCelsius},
       0},
      {"type 6 segments across midnight and the month's end",
       6,
       32,
       {{"logs", "500"}, {"per-segment", "130"}},
       3,
       {kind::kCelsius, kind::kHumidity, kind::kDewPoint},
       0},
      {"type 6 segments closed by data end markers, one started at an impossible time",
       6,
       32,
       {{"logs", "360"}, {"segment-end", "data-end"}, {"invalid-segment", "2"}, {"first", "20260430220000"}},
       3,
       {kind::kCelsius, kind::kHumidity, kind::kDewPoint},
       1},
      {"type 6 segments, one channel, Fahrenheit",
       6,
       25,
       {{"logs", "200"}, {"unit", "0"}, {"per-segment", "45"}},
       1,
       {kind::kFahrenheit},
       0},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.title);
    sim::MapleOptions logger;
    // The same key-value settings go into the device options here and into the logger options
    // below, so the catalogued device and the simulated memory agree.
    const sim::DeviceOptions device = [&] {
      sim::DeviceOptions d = loggerOf(c.type, c.model);
      d.familyOptions = c.settings;
      return d;
    }();
    // Any reply other than an empty text means a setting was not taken, and the case stops.
    ASSERT_EQ(sim::applyMapleSettings(c.settings, logger), "");
    MapleSession s(device, logger);
    ASSERT_TRUE(s.connect());
    // The expected samples come from the simulator with the same device and logger options, so the
    // comparison is against what the logger stored.
    downloadAndCompare(s, sim::mapleStoredSamples(device, logger), c.channels, c.kinds);
    int invalidTimeMessages = 0;
    // Each match adds one, because the bool comparison converts to 0 or 1.
    for (const auto& m : s.host.messages) invalidTimeMessages += m.text == kInvalidLogTime;
    EXPECT_EQ(invalidTimeMessages, c.invalidSegments);
  }
}

TEST(MapleDownload, Type6WithVariant10KeptFromAnEarlierLoggerDownloadsPackages) {
  sim::MapleOptions logger;
  logger.stream = "package";
  logger.logs = 120;
  const sim::DeviceOptions device = loggerOf(6, 32);
  MapleSession s(device, logger);
  s.config.configVariant = 10;  // the last logger of this run answered with the 72-byte record
  ASSERT_TRUE(s.connect());
  // The read on connect must leave variant 10 in place. The download below then has to read the
  // package stream from a type 6 logger.
  ASSERT_EQ(s.config.configVariant, 10);
  downloadAndCompare(s, sim::mapleStoredSamples(device, logger), 3,
                     {kind::kCelsius, kind::kHumidity, kind::kDewPoint});
}

TEST(MapleDownload, EmptyLoggerSavesNothing) {
  // Both stream forms are tried with a logger that holds no logs. Each must end with the "No
  // logs." dialog, enabled buttons and no file.
  for (const char* stream : {"package", "segment"}) {
    SCOPED_TRACE(stream);
    sim::MapleOptions logger;
    logger.logs = 0;
    logger.stream = stream;
    MapleSession s(loggerOf(6, 32), logger);
    ASSERT_TRUE(s.connect());
    s.controller->download();
    ASSERT_TRUE(s.settle(std::chrono::seconds(30)));
    EXPECT_EQ(s.lastDialog(), "No logs.");
    EXPECT_TRUE(s.host.dialogButtonsEnabled);
    EXPECT_TRUE(logFiles(s.logFolder()).empty());
  }
}

// A night of 0 lux is a night of readings: the dark records are saved like the others.
TEST(AspenDownload, DarkRecordsAreReadingsAndSaved) {
  sim::AspenOptions logger;
  logger.logs = 500;  // ten minutes apart from 18:00: every night of them is dark
  const std::vector<sim::StoredSample> expected = sim::aspenStoredSamples(logger);
  ASSERT_EQ(expected.size(), 500u);
  // Samples whose first value is exactly zero are the dark ones.
  const auto dark = std::count_if(expected.begin(), expected.end(),
                                  [](const sim::StoredSample& sample) { return sample.values[0] == 0.0f; });
  // More than 100 of them makes sure the comparison covers long runs of zero readings, each of
  // which must still be saved.
  ASSERT_GT(dark, 100);
  AspenSession s(loggerOf(18, 22, "AS00000018"), logger);
  ASSERT_TRUE(s.connect());
  downloadAndCompare(s, expected, 1, {kind::kIlluminance});
}

}  // namespace
}  // namespace ardeno
