// Loggers of types 5, 6 and 18 simulated on an in-process line, driven through the link
// controller: configuration records, writes, acknowledgements and downloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/aspen/aspen_family.h"
#include "families/aspen/aspen_pane.h"
#include "families/maple/maple_family.h"
#include "families/maple/maple_pane.h"
#include "link/model_catalogue.h"
#include "maple_session.h"
#include "sim/aspen_device.h"
#include "sim/maple_device.h"

namespace ardeno {
namespace {

using test::loggerOf;
using MapleSession = test::MapleLineSession<sim::MapleDevice>;
using AspenSession = test::MapleLineSession<sim::AspenDevice>;

// The frames the program sent with this command code, from the trace.
std::vector<std::vector<std::uint8_t>> sentFrames(const sim::RecordingHost& host, std::uint8_t command) {
  // Collects the sent frames whose byte 14 equals the command. Frames of 14 bytes or fewer are
  // skipped, so the index stays in range. Each test that calls this sets link.traceEnabled first.
  std::vector<std::vector<std::uint8_t>> frames;
  for (const auto& frame : host.trace)
    if (frame.sent && frame.bytes.size() > 14 && frame.bytes[14] == command) frames.push_back(frame.bytes);
  return frames;
}

// strnlen stops at the given width, so a field that fills its whole width with no terminator is
// still read without running past it.
std::string text(const char* field, std::size_t width) {
  return std::string(field, strnlen(field, width));
}

TEST(MapleLink, EachRecordIsReadWrittenAndReadBack) {
  // One configuration record size per case: the variant and logger type expected after the read,
  // the length of the single write frame, and whether that write carries the sampling interval and
  // the start value.
  struct Case {
    int type;
    int model;
    std::size_t record;
    int variant;  // after the read
    int typeAfter;
    std::size_t writeLength;
    bool carriesSampling;
    bool carriesStart;
  };
  // At 100 bytes, model 25 becomes a type 6 logger with variant 0, while model 13 at the same
  // length stays type 5 with variant 20.
  const Case cases[] = {
      {5, 13, 71, 30, 5, 61, false, true}, {5, 2, 72, 10, 5, 57, true, false},
      {6, 32, 74, 0, 6, 57, true, false},  {5, 13, 100, 20, 5, 61, false, true},
      {5, 13, 101, 40, 5, 62, true, true}, {6, 25, 100, 0, 6, 56, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.record) + "-byte record");
    sim::MapleOptions logger;
    // The simulated logger answers the configuration read with a record of this many bytes. Start
    // mode 1 and start value 900 are read back only from records of 100 bytes or more.
    logger.configLength = c.record;
    logger.startMode = 1;
    logger.startValue = 900;
    MapleSession s(loggerOf(c.type, c.model), logger);
    s.link.traceEnabled = true;
    ASSERT_TRUE(s.connect());
    // Connecting reads the record and asks the host to reload the Maple pane, exactly once.
    EXPECT_EQ(s.host.reloadedPanes, std::vector<int>{kMaplePaneId});
    EXPECT_EQ(s.config.configVariant, c.variant);
    EXPECT_EQ(s.link.loggerType, c.typeAfter);
    EXPECT_EQ(text(s.config.identity.loggerName.data(), 25), "Linden 5");
    EXPECT_EQ(text(s.config.identity.serialNumber.data(), 11), "MP00012345");
    // Only the 74-byte record holds eight characters of model text. The others hold six, which
    // cuts the same text to "LD-200".
    EXPECT_EQ(text(s.config.modelText.data(), 8), c.record == 74 ? "LD-200TH" : "LD-200");
    EXPECT_EQ(s.config.loggingInterval, 60u);
    EXPECT_EQ(s.config.storedLogs, 300);
    EXPECT_EQ(s.config.totalCapacity, 32000);
    EXPECT_FLOAT_EQ(s.config.channelOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(s.config.channelOffset[1], -0.3f);
    EXPECT_EQ(s.config.temperatureUnit, 1);
    if (c.carriesSampling) {
      EXPECT_EQ(s.config.samplingInterval, 10);
    }
    if (c.record >= 100) {
      EXPECT_EQ(s.config.startMode, 1);
      EXPECT_EQ(s.config.startValue, 900);
    }

    // The pane edits s.config and its identity in place, so writeMapleConfiguration below sends
    // these edits.
    CPropertiesPane_Maple pane(s.config, s.config.identity, s.settings, s.link);
    pane.load(false);
    pane.load(true);
    pane.valueChanged(maple_item::kName, "Cold store");
    pane.valueChanged(maple_item::kLogging, "120");
    pane.valueChanged(maple_item::kSampling, "20");
    pane.valueChanged(maple_item::kOffset[0], "-1.5");
    pane.valueChanged(maple_item::kTemperatureType, "F");
    // Answering OK lets the write go ahead and be sent.
    s.host.okCancelAnswer = true;
    writeMapleConfiguration(*s.controller, pane);
    // The success offers to delete the old logs; the answer here is no.
    s.host.okCancelAnswer = false;
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.host.questions.back(),
              "Succeeded to setup the logger. Would you like to delete all the old logs?");
    // Command 0x55 frames are the writes. Exactly one must have gone out, and its length is set by
    // the variant and the type.
    const auto writes = sentFrames(s.host, 0x55);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].size(), c.writeLength);
    // The logger now records in Fahrenheit.
    EXPECT_EQ(s.config.identity.channelKind[0], kind::kFahrenheit);

    // Reading the record again shows that the logger kept the written values, not just the pane's
    // copy.
    s.controller->readConfiguration();
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(text(s.config.identity.loggerName.data(), 25), "Cold store");
    EXPECT_EQ(s.config.loggingInterval, 120u);
    EXPECT_FLOAT_EQ(s.config.channelOffset[0], -1.5f);
    // Fahrenheit is unit 0 in the record.
    EXPECT_EQ(s.config.temperatureUnit, 0);
    if (c.carriesSampling) {
      EXPECT_EQ(s.config.samplingInterval, 20);
    }
    // The start value survives only where the write carried it and the record is long enough to
    // hold it.
    if (c.carriesStart && c.record >= 100) {
      EXPECT_EQ(s.config.startValue, 900);
    }
  }
}

TEST(MapleLink, RefusedWriteAndFailedAcknowledgement) {
  sim::MapleOptions logger;
  logger.configLength = 72;
  // An acknowledgement status of 0 makes the simulated logger refuse the write it receives.
  logger.ackStatus = 0;
  MapleSession s(loggerOf(5, 2), logger);
  s.link.traceEnabled = true;
  ASSERT_TRUE(s.connect());
  // The 72-byte record from model 2 gives variant 10, which checks both intervals.
  ASSERT_EQ(s.config.configVariant, 10);
  CPropertiesPane_Maple pane(s.config, s.config.identity, s.settings, s.link);
  pane.load(false);
  pane.load(true);
  pane.valueChanged(maple_item::kSampling, "0");
  pane.valueChanged(maple_item::kLogging, "1");
  // Both entries fail the checks, so the refusal dialog appears without any settling and no write
  // frame leaves.
  writeMapleConfiguration(*s.controller, pane);
  EXPECT_EQ(s.lastDialog(),
            "Configuration is invalid.\r\n1. Sampling interval is invalid, and it must be between 1 and 240."
            "\r\n2. The Record interval is invalid, and it must be in [2,86400].");
  EXPECT_TRUE(sentFrames(s.host, 0x55).empty());

  pane.valueChanged(maple_item::kSampling, "30");
  pane.valueChanged(maple_item::kLogging, "60");
  // With valid entries the write is sent, and the logger's failed acknowledgement ends it with the
  // communication error dialog.
  writeMapleConfiguration(*s.controller, pane);
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.lastDialog(), "Communication errorr, code 06.");
}

TEST(AspenLink, ReadWriteAndReadBack) {
  sim::AspenOptions logger;
  logger.offset = 1.0f;
  AspenSession s(loggerOf(18, 22, "AS00000018"), logger);
  s.link.traceEnabled = true;
  ASSERT_TRUE(s.connect());
  ASSERT_EQ(s.link.loggerType, 18);
  EXPECT_EQ(s.host.reloadedPanes, std::vector<int>{kAspenPaneId});
  EXPECT_EQ(text(s.config.identity.loggerName.data(), 25), "Aspen hall");
  EXPECT_EQ(text(s.config.modelText.data(), 8), "LX-18A");
  EXPECT_EQ(s.config.loggingInterval, 600u);
  EXPECT_EQ(s.config.totalCapacity, 64000);
  EXPECT_FLOAT_EQ(s.config.channelOffset[0], 1.0f);

  CPropertiesPane_Aspen pane(s.config, s.config.identity, s.settings, s.link);
  pane.load(false);
  pane.load(true);
  // The Aspen pane formats the offset with "%3.0f", so 1.0 is shown as "  1".
  EXPECT_EQ(pane.value(maple_item::kOffset[0]), "  1");
  pane.valueChanged(maple_item::kOffset[0], "-3");
  pane.valueChanged(maple_item::kLogging, "300");
  // The unit is set to Fahrenheit here, yet byte 50 of the write below is still 1.
  s.config.temperatureUnit = 0;
  s.host.okCancelAnswer = false;
  writeAspenConfiguration(*s.controller);  // answered Cancel: nothing is sent
  EXPECT_TRUE(sentFrames(s.host, 0x55).empty());
  s.host.okCancelAnswer = true;
  writeAspenConfiguration(*s.controller);
  s.host.okCancelAnswer = false;
  ASSERT_TRUE(s.settle());
  const auto writes = sentFrames(s.host, 0x55);
  ASSERT_EQ(writes.size(), 1u);
  // This Aspen write is 56 bytes long.
  ASSERT_EQ(writes[0].size(), 56u);
  // Bytes 44 and 45 hold the offset of -3 as -30 tenths, low byte first: -30 in 16 bits is 0xFFE2.
  EXPECT_EQ(writes[0][44], 0xE2);
  EXPECT_EQ(writes[0][45], 0xFF);
  EXPECT_EQ(writes[0][50], 1);

  s.controller->readConfiguration();
  ASSERT_TRUE(s.settle());
  EXPECT_FLOAT_EQ(s.config.channelOffset[0], -3.0f);
  EXPECT_EQ(s.config.loggingInterval, 300u);
}

TEST(MapleLink, ClockAndDelete) {
  sim::MapleOptions logger;
  MapleSession s(loggerOf(6, 32), logger);
  s.link.traceEnabled = true;
  ASSERT_TRUE(s.connect());
  // setClock sends one command 0x5B frame of 28 bytes and ends with a Succeeded outcome.
  s.controller->setClock();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.lastDialog(), "Succeeded to setup logger time.");
  EXPECT_EQ(s.link.outcome, ExchangeOutcome::Succeeded);
  ASSERT_EQ(sentFrames(s.host, 0x5B).size(), 1u);
  EXPECT_EQ(sentFrames(s.host, 0x5B)[0].size(), 28u);

  // Answering yes to the delete question lets deleteLogs go ahead.
  s.host.yesNoAnswer = true;
  s.controller->deleteLogs();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.host.questions.back(), "Do you want to Delete all logs from memory?");
  EXPECT_EQ(s.lastDialog(), "Succeeded to delete old logs.");
  // After the delete, the stored-log count read back is 0.
  s.controller->readConfiguration();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.config.storedLogs, 0);
}

}  // namespace
}  // namespace ardeno
