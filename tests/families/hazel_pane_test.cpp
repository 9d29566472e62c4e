/*
 * Tests CPropertiesPane_Hazel's configuration checks, start-mode handling, item visibility and
 * serial editing, and how hazel::parseConfiguration reads the temperature unit. PaneUnderTest
 * builds a two-channel configuration that passes every check, routes the pane's third action into
 * shown, and loads the pane. Each case spoils a value, either directly in the config or through
 * valueChanged as the user would, and compares the text validate returns at a fixed time of day.
 */
#include "families/hazel/hazel_pane.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "families/hazel/hazel_records.h"
#include "families/hazel/hazel_texts.h"

namespace ardeno {
namespace {

// A pane over a valid two-channel configuration: every check passes until a case spoils it.
struct PaneUnderTest {
  // All limits, intervals and the unit lie inside the ranges the checks accept, so any failure
  // comes from the case's own change.
  PaneUnderTest() {
    data->channelCount = 2;
    config.highLimit = {30, 80, 0, 0};
    config.lowLimit = {-10, 10, 0, 0};
    config.samplingInterval = 10;
    config.loggingInterval = 60;
    config.temperatureUnit = 1;
    // Only the third action is given; it collects the texts the pane shows to the user, such as
    // the serial warning.
    pane.setActions({{}, {}, [this](std::string_view text) { shown.emplace_back(text); }});
    pane.load(false);
    pane.load(true);
  }

  // Only hour and minute are set and the seconds stay 0, so start times compare against HH:MM:00
  // of this moment.
  std::tm at(int hour, int minute) {
    std::tm t{};
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
  }

  LoggerConfig config;
  // The identity lives inside config, so changes made through data are the same ones the pane sees
  // through config.
  LoggerIdentity* data = &config.identity;
  AppSettings settings;
  LinkState link;
  // Declared after the objects it refers to, because members are built in declaration order and
  // the pane needs them to exist first.
  CPropertiesPane_Hazel pane{config, *data, settings, link};
  std::vector<std::string> shown;
};

// Fixture tests use the members directly; cases that need a clean start build their own
// PaneUnderTest.
struct HazelPane : ::testing::Test, PaneUnderTest {};

TEST_F(HazelPane, EachCheckAddsItsNumberedLine) {
  struct Case {
    const char* line;
    std::function<void(PaneUnderTest&)> spoil;
  };
  // The cases follow the order of the pane's checks, one line each, in the order
  // FailuresAreNumberedInTheOrderOfTheChecks relies on.
  const Case cases[] = {
      {"Temperature High Limit from -50 to 200.", [](PaneUnderTest& f) { f.config.highLimit[0] = 200; }},
      {"Temperature Low Limit from -50 to 200.", [](PaneUnderTest& f) { f.config.lowLimit[0] = -51; }},
      {"CH1  offset from -100 to 100.",
       [](PaneUnderTest& f) { f.pane.valueChanged(hazel_item::kOffset[0], "100.5"); }},
      {"CH2 offset from -100 to 100.",
       [](PaneUnderTest& f) { f.pane.valueChanged(hazel_item::kOffset[1], "-101"); }},
      {"Humidity High Limit from 0 to 100.",
       [](PaneUnderTest& f) { f.pane.valueChanged(hazel_item::kHigh[1], "100"); }},
      {"Humidity Low Limit from 0 to 100.", [](PaneUnderTest& f) { f.config.lowLimit[1] = -1; }},
      {"Temperature Low Limit need Less than Temperature High Limit.",
       [](PaneUnderTest& f) { f.config.lowLimit[0] = 30; }},
      {"Humidity Low Limit need Less than Humidity High Limit.",
       [](PaneUnderTest& f) { f.config.lowLimit[1] = 90; }},
      {"Sampling interval is invalid, and it must be between 1 and 240.",
       [](PaneUnderTest& f) { f.pane.valueChanged(hazel_item::kSampling, "0"); }},
      {"Log interval must be more than Sampling interval.",
       [](PaneUnderTest& f) { f.pane.valueChanged(hazel_item::kLogging, "10"); }},
      {"Log interval must be between 2 and 86400.",
       [](PaneUnderTest& f) { f.pane.valueChanged(hazel_item::kLogging, "86401"); }},
      {"Delay time is invalid, and it must be between 1 and 43200.",
       [](PaneUnderTest& f) {
         f.pane.valueChanged(hazel_item::kStartMode, kDelayToStart);
         f.pane.valueChanged(hazel_item::kDelay, "43201");
       }},
      {"Set Start Time is invalid.it can't be negative",
       [](PaneUnderTest& f) {
         f.pane.valueChanged(hazel_item::kStartMode, kTimingToStart);
         f.pane.valueChanged(hazel_item::kStartTime, "-5");
       }},
      {"Set Start Time need exceed current time.",
       [](PaneUnderTest& f) {
         f.pane.valueChanged(hazel_item::kStartMode, kTimingToStart);
         // Start times read as HHMMSS, so "90000" is 09:00:00, before the 10:15 the checks compare
         // against.
         f.pane.valueChanged(hazel_item::kStartTime, "90000");
       }},
  };
  // The unspoiled pane must pass first, or every case below would report extra lines.
  ASSERT_EQ(pane.validate(at(10, 15)), std::nullopt);
  int number = 0;
  for (const Case& c : cases) {
    ++number;
    SCOPED_TRACE(number);
    // A fresh pane per case keeps one spoil from leaking into the next; with one fault the text is
    // the header plus a single line numbered 1.
    PaneUnderTest fresh;
    c.spoil(fresh);
    EXPECT_EQ(fresh.pane.validate(at(10, 15)), "Configuration is invalid.\r\n1. " + std::string(c.line));
  }
}

TEST_F(HazelPane, FailuresAreNumberedInTheOrderOfTheChecks) {
  config.highLimit[0] = 250;                        // check 1
  pane.valueChanged(hazel_item::kHigh[1], "100");   // check 5
  pane.valueChanged(hazel_item::kSampling, "300");  // check 9: judged as entered, not as its low byte 44
  // Failures are numbered 1 to 4 in check order, not by check number. The fourth line comes from
  // sampling 300 now exceeding logging 60, so one entry fails two checks.
  EXPECT_EQ(
      pane.validate(at(10, 15)),
      "Configuration is invalid.\r\n1. Temperature High Limit from -50 to 200.\r\n2. Humidity High Limit "
      "from 0 to 100.\r\n3. Sampling interval is invalid, and it must be between 1 and 240.\r\n4. Log "
      "interval must be more than Sampling interval.");
}

TEST_F(HazelPane, EdgesOfTheChecks) {
  struct Case {
    const char* what;
    std::function<void(PaneUnderTest&)> set;
    bool passes;
  };
  const Case cases[] = {
      {"a delay of 0 passes",
       [](PaneUnderTest& f) {
         f.pane.valueChanged(hazel_item::kStartMode, kDelayToStart);
         // A delay of 0 passes, although the message for this check names 1 as the lowest value.
         f.pane.valueChanged(hazel_item::kDelay, "0");
       },
       true},
      {"start at the current minute passes; seconds are not compared",
       [](PaneUnderTest& f) {
         f.pane.valueChanged(hazel_item::kStartMode, kTimingToStart);
         // "101500" equals the 10:15 given to validate.
         f.pane.valueChanged(hazel_item::kStartTime, "101500");
       },
       true},
      {"start a minute ago fails",
       [](PaneUnderTest& f) {
         f.pane.valueChanged(hazel_item::kStartMode, kTimingToStart);
         // 10:14:59 lies before 10:15:00 and fails.
         f.pane.valueChanged(hazel_item::kStartTime, "101459");
       },
       false},
      {"a one-channel logger skips the humidity order",
       [](PaneUnderTest& f) {
         f.data->channelCount = 1;
         // Humidity low 90 above high 80 would fail the order check on two channels.
         f.config.lowLimit[1] = 90;
       },
       true},
      {"logging equal to sampling fails",
       [](PaneUnderTest& f) { f.pane.valueChanged(hazel_item::kLogging, "10"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaneUnderTest fresh;
    c.set(fresh);
    // validate returns a text only on failure, so having a value means the case did not pass.
    EXPECT_EQ(fresh.pane.validate(at(10, 15)).has_value(), !c.passes);
  }
}

TEST_F(HazelPane, StartModeRemembersTheDelayAndTheStartTime) {
  pane.valueChanged(hazel_item::kStartMode, kDelayToStart);
  pane.valueChanged(hazel_item::kDelay, "900");
  EXPECT_FALSE(pane.findItem(hazel_item::kDelay)->hidden);
  EXPECT_TRUE(pane.findItem(hazel_item::kStartTime)->hidden);
  pane.valueChanged(hazel_item::kStartMode, kTimingToStart);
  pane.valueChanged(hazel_item::kStartTime, "170000");
  EXPECT_EQ(config.startMode, 2);
  EXPECT_EQ(config.startValue, 170000);
  EXPECT_TRUE(pane.findItem(hazel_item::kDelay)->hidden);
  // Each mode keeps its own value: going back to the delay restores 900, not the start time just
  // entered.
  pane.valueChanged(hazel_item::kStartMode, kDelayToStart);
  EXPECT_EQ(config.startValue, 900);
  pane.valueChanged(hazel_item::kStartMode, kButtonToStart);
  // Button start is mode 0 and shows neither the delay nor the start time.
  EXPECT_EQ(config.startMode, 0);
  EXPECT_TRUE(pane.findItem(hazel_item::kDelay)->hidden);
  EXPECT_TRUE(pane.findItem(hazel_item::kStartTime)->hidden);
  pane.valueChanged(hazel_item::kStartMode, kTimingToStart);
  // The start time survives the detour through the other modes.
  EXPECT_EQ(config.startValue, 170000);
}

TEST_F(HazelPane, ChannelCountHidesTheSecondChannelAndThePasswordUnlocksTheSerial) {
  EXPECT_FALSE(pane.findItem(hazel_item::kHigh[1])->hidden);
  EXPECT_TRUE(pane.findItem(hazel_item::kSerial)->readOnly);
  data->channelCount = 1;
  settings.managementPassword = settings.managementPasswordExpected;
  // The second load(true) re-reads channelCount and the password, which hides the second channel's
  // items and makes the serial editable.
  pane.load(true);
  for (int id : {hazel_item::kHigh[1], hazel_item::kLow[1], hazel_item::kOffset[1]})
    EXPECT_TRUE(pane.findItem(id)->hidden) << id;
  EXPECT_FALSE(pane.findItem(hazel_item::kSerial)->readOnly);
}

TEST_F(HazelPane, ShortSerialNumberIsRefusedAndLeftCleared) {
  // Nine characters are refused with kSerialTooShort, and the stored serial is left cleared rather
  // than unchanged.
  pane.valueChanged(hazel_item::kSerial, "HZ0000001");
  EXPECT_EQ(shown, std::vector<std::string>{hazel_text::kSerialTooShort});
  EXPECT_EQ(serialNumberText(*data), "");
  pane.valueChanged(hazel_item::kSerial, "HZ00000099X");
  // Eleven characters are cut to the first ten.
  EXPECT_EQ(serialNumberText(*data), "HZ00000099");
}

TEST_F(HazelPane, TemperatureUnitInTheRecordTurnsChannelOneToFahrenheitAndBack) {
  // A zero-filled record of exactly kConfigurationLength bytes; byte 65 holds the temperature
  // unit.
  std::vector<std::uint8_t> reply(hazel::kConfigurationLength, 0);
  reply[65] = 0;
  ASSERT_TRUE(hazel::parseConfiguration(reply, config, *data));
  EXPECT_EQ(data->channelKind[0], 5);
  reply[65] = 1;
  ASSERT_TRUE(hazel::parseConfiguration(reply, config, *data));
  EXPECT_EQ(data->channelKind[0], 0);
  // One byte short of kConfigurationLength, the record is rejected.
  reply.pop_back();
  EXPECT_FALSE(hazel::parseConfiguration(reply, config, *data));
}

}  // namespace
}  // namespace ardeno
