/*
 * Runs a simulated Larch logger through a test session and checks the download, the values the
 * setup pane shows, the bytes of a configuration write and the clock frame after it, refusals, and
 * the pane's own validation. Session tests connect first and call settle() after each action
 * before they read the host's messages or the device model's state. The pane-only tests build a
 * pane over a local config with no connection.
 */
#include <gtest/gtest.h>

#include "families/common/local_clock.h"
#include "families/common/segment_stream_decoder.h"
#include "families/common/stream_download.h"
#include "families/larch/larch_pane.h"
#include "families/larch/larch_records.h"
#include "families/larch/larch_texts.h"
#include "families/setup_panes.h"
#include "logdata/derived.h"
#include "sim/larch_device.h"
#include "stream_session.h"

namespace ardeno {
namespace {

using LarchSession = test::StreamSession<sim::LarchDevice>;

// Builds the model the session runs and passes the settings through to the simulator. The
// static_cast relies on makeLarchDevice building a LarchDevice, and ownership moves from the
// released pointer into the returned unique_ptr.
std::unique_ptr<sim::LarchDevice> larchLogger(std::map<std::string, std::string> settings = {}) {
  return std::unique_ptr<sim::LarchDevice>(static_cast<sim::LarchDevice*>(
      sim::makeLarchDevice(test::streamDevice(4, 23, "IR00000023", std::move(settings))).release()));
}

TEST(LarchLink, SegmentStreamOfModel23GivesEverySample) {
  // With these settings the download still succeeds in full, but the host must show exactly one
  // invalid-log-time message along the way.
  LarchSession s(larchLogger({{"logs", "500"}, {"per-group", "120"}, {"interval", "30"}, {"bad-time", "2"}}));
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.link.loggerType, 4);
  const auto saved = s.downloadAndReadBack();
  ASSERT_NE(saved, nullptr);
  // Compares every saved sample with what the model stored, and hands in computeDewPoint for the
  // derived values.
  test::expectSamplesAsStored(*saved, s.device.storedSamples(), 1, false, &computeDewPoint);
  EXPECT_EQ(s.host.messageTexts(), std::vector<std::string>{kInvalidLogTime});
  EXPECT_EQ(s.host.dialogTexts.back(), kSucceededAll);
}

TEST(LarchLink, PaneShowsTheReadValues) {
  LarchSession s(larchLogger());
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.host.shownPanes, std::vector<int>{kLarchPaneId});
  auto pane = makeSetupPane(kLarchPaneId, *s.controller);
  // The pane is loaded with false and then with true, the order every pane test here uses before
  // it reads or changes items.
  pane->load(false);
  pane->load(true);
  const std::pair<int, const char*> expected[] = {
      {larch_item::kName, "Oven line 1"}, {larch_item::kType, "IR Logger"},
      {larch_item::kModel, "IR-100"},     {larch_item::kSerial, "IR00000023"},
      {larch_item::kFirmware, "V1.05"},   {larch_item::kSampling, "5"},
      {larch_item::kLogging, "60"},       {larch_item::kStartMode, "No delay"},
      {larch_item::kDelay, "0"},          {larch_item::kLogs, "300"},
      {larch_item::kTotal, "16000"},      {larch_item::kTemperatureUnit, "C"},
      {larch_item::kFireRate, "95"},      {larch_item::kOffset, "-0.5"},
  };
  // The item id goes into each failure message, so a mismatch names its item.
  for (const auto& [id, text] : expected) EXPECT_EQ(pane->value(id), text) << id;
}

TEST(LarchLink, WriteIsFollowedByTheClock) {
  LarchSession s(larchLogger());
  ASSERT_TRUE(s.connect());
  auto pane = makeSetupPane(kLarchPaneId, *s.controller);
  pane->load(false);
  pane->load(true);
  pane->valueChanged(larch_item::kStartMode, "Delay");
  pane->valueChanged(larch_item::kDelay, "300");
  // A fixed local time makes the clock frame sent after the write predictable; tm_year counts from
  // 1900 and tm_mon from zero.
  setLocalClock([] {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 1;
    t.tm_mday = 28;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    return t;
  });
  s.link.traceEnabled = true;
  // Clearing after enabling the trace leaves only the frames this write sends.
  s.host.trace.clear();
  pane->pressButton(kButtonWrite);
  ASSERT_TRUE(s.settle());
  std::vector<std::vector<std::uint8_t>> sent;
  for (const auto& frame : s.host.trace)
    if (frame.sent) sent.push_back(frame.bytes);
  // Exactly two frames go out, the configuration first and the clock second.
  ASSERT_EQ(sent.size(), 2u);
  const std::vector<std::uint8_t> write = {
      0x01, 0x16, 0x7B, 0x28, 0x49, 0x52, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x32, 0x33, 0x55, 0x01,
      0x4F, 0x76, 0x65, 0x6E, 0x20, 0x6C, 0x69, 0x6E, 0x65, 0x20, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x3C, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0x5F,
      0x01, 0xFB, 0xFF, 0x01, 0x2C, 0x01, 0x00, 0x00, 0x08, 0x29, 0x7D, 0x7E, 0x04};
  // The frame must match byte for byte, so any change to a field's position, padding or framing
  // fails here.
  EXPECT_EQ(sent[0], write);
  // The clock at 2026-02-28 23:59:58 in BCD, second first.
  const std::vector<std::uint8_t> clock = {0x01, 0x16, 0x7B, 0x28, 0x49, 0x52, 0x30, 0x30, 0x30, 0x30,
                                           0x30, 0x30, 0x32, 0x33, 0x5B, 0x01, 0x58, 0x59, 0x23, 0x28,
                                           0x02, 0x20, 0x26, 0x4E, 0x29, 0x7D, 0x7E, 0x04};
  EXPECT_EQ(sent[1], clock);
  ASSERT_FALSE(s.host.messages.empty());
  EXPECT_EQ(s.host.messages.back().text, larch_text::kClockSet);
  // The model's side confirms that the delay of 300 set in the pane arrived as its start value.
  EXPECT_EQ(s.device.larch().startValue, 300);
  EXPECT_FALSE(s.device.clockSet().empty());
}

TEST(LarchLink, RefusalsAndFailures) {
  {
    // With ack-status 0 the model refuses. The write reports kWriteError and no clock is set after
    // it, and a delete on the same logger reports kTimeError.
    LarchSession s(larchLogger({{"ack-status", "0"}}));
    ASSERT_TRUE(s.connect());
    auto pane = makeSetupPane(kLarchPaneId, *s.controller);
    pane->load(false);
    pane->load(true);
    pane->pressButton(kButtonWrite);
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.host.messages.back().text, larch_text::kWriteError);
    EXPECT_TRUE(s.device.clockSet().empty());
    s.controller->deleteLogs();
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.host.messages.back().text, larch_text::kTimeError);
  }
  {
    LarchSession s(larchLogger());
    ASSERT_TRUE(s.connect());
    // Against a logger that accepts, a delete reports kDeleted and the model counts exactly one.
    s.controller->deleteLogs();
    ASSERT_TRUE(s.settle());
    EXPECT_EQ(s.host.messages.back().text, larch_text::kDeleted);
    EXPECT_EQ(s.device.deletes(), 1);
  }
}

// Holds a pane over a local config with no connection. Sampling, logging and fire rate are set
// before loading, so the pane starts from a state that passes validation.
struct LarchPaneUnderTest {
  LarchPaneUnderTest() {
    config.samplingInterval = 5;
    config.loggingInterval = 60;
    config.fireRate = 95;
    pane.load(false);
    pane.load(true);
  }
  LoggerConfig config;
  LinkState link;
  // Declared after config and link because it is built from both, and members initialize in
  // declaration order.
  CPropertiesPane_Larch pane{config, config.identity, link};
};

struct LarchPaneChecks : ::testing::Test, LarchPaneUnderTest {};

TEST_F(LarchPaneChecks, FirstFailingCheckIsShown) {
  struct Case {
    int item;
    const char* value;
    const char* message;
  };
  // Each case changes one item from the valid start of sampling 5, logging 60 and fire rate 95.
  // Ranges are tested at both edges. Logging 1 fails its range check before the comparison with
  // sampling, logging 4 fails for being below sampling 5, and logging 5, equal to sampling,
  // passes.
  const Case cases[] = {
      {larch_item::kSampling, "0",
       "Configuration is invalid.1. The refresh interval is invalid, and it must be in [1,240]."},
      {larch_item::kSampling, "241",
       "Configuration is invalid.1. The refresh interval is invalid, and it must be in [1,240]."},
      {larch_item::kLogging, "1",
       "Configuration is invalid.1. The Record interval is invalid, and it must be in [2,86400]."},
      {larch_item::kLogging, "4",
       "1. Invalid configuration. The Log interval must be more than that of Sampling interval."},
      {larch_item::kFireRate, "0", "1. Invalid configuration. Firerate must be in [1,100]."},
      {larch_item::kFireRate, "101", "1. Invalid configuration. Firerate must be in [1,100]."},
      {larch_item::kLogging, "5", nullptr},
  };
  EXPECT_EQ(pane.validate(), std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A fresh holder for each case keeps one case's value from reaching the next.
    LarchPaneUnderTest fresh;
    fresh.pane.valueChanged(c.item, c.value);
    if (c.message == nullptr) {
      EXPECT_EQ(fresh.pane.validate(), std::nullopt);
    } else {
      EXPECT_EQ(fresh.pane.validate(), std::string(c.message));
    }
  }
}

TEST_F(LarchPaneChecks, OffsetGoesTwiceIntoTheWriteAsTenths) {
  pane.valueChanged(larch_item::kOffset, "-0.5");
  // The write request is built from the link's device address, so one is set first.
  link.deviceAddress = {'I', 'R', '0', '0', '0', '0', '0', '0', '2', '3'};
  larch::buildWriteRequest(link, config, config.identity);
  ASSERT_EQ(link.txLength, larch::kWriteRequestLength);
  // -0.5 in tenths is -5, which as a 16-bit two's-complement value is 0xFFFB, stored low byte
  // first in both places.
  EXPECT_EQ(link.txBuffer[45], 0xFB);
  EXPECT_EQ(link.txBuffer[46], 0xFF);
  EXPECT_EQ(link.txBuffer[49], 0xFB);
  EXPECT_EQ(link.txBuffer[50], 0xFF);
}

}  // namespace
}  // namespace ardeno
