/*
 * Drives a LinkController for loggers of types 5, 6 and 18 by handing it scripted reply frames.
 * Each test then checks what the controller leaves behind: configuration variant, logger type,
 * sampling flag, reloaded panes, dialogs, questions, timers and the frames it writes. Each test
 * builds a fresh Connected fixture, which registers the families and marks the link connected
 * without any handshake. Replies go in through the scripted transport, and outcomes are read off
 * the recording host and the virtual clock, as a user or a timer would see them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alder_frames.h"
#include "families/aspen/aspen_family.h"
#include "families/aspen/aspen_pane.h"
#include "families/family_registry.h"
#include "families/maple/maple_family.h"
#include "families/maple/maple_pane.h"
#include "link/link_controller.h"
#include "link/model_catalogue.h"
#include "sim/recording_host.h"
#include "sim/scripted_transport.h"
#include "sim/virtual_clock.h"

namespace ardeno {
namespace {

using test::Bytes;

// A connected logger of types 5, 6 or 18 on a scripted line: the test hands in each reply.
struct Connected {
  AppSettings settings;
  LinkState link;
  LoggerConfig config;
  std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
  sim::ScriptedTransport transport;
  sim::VirtualClock clock;
  sim::RecordingHost host;
  // Declared after every member it binds, so all of them are constructed before this initializer
  // runs; moving it higher would hand the controller objects that do not exist yet.
  LinkController controller{link, config, *data, settings, transport, clock, host};

  // Sets the link state directly instead of connecting, so no identification exchange runs; all
  // three channel kinds are set whatever `channels` says.
  Connected(int type, int model, int identifyLength, unsigned channels = 3) {
    registerFamilies(controller);
    link.connected = true;
    link.loggerType = type;
    link.modelCode = static_cast<std::uint16_t>(model);
    link.identifyLength = identifyLength;
    // Copies exactly 10 bytes with no terminator; it is the address that every reply frame built
    // below carries.
    std::memcpy(link.deviceAddress.data(), "MP00012345", 10);
    config.identity.channelCount = channels;
    config.identity.channelKind = {kind::kCelsius, kind::kHumidity, kind::kDewPoint};
  }

  void deliver(const Bytes& block) { transport.deliver(block); }
  void reply(std::uint8_t code, std::uint8_t status, std::size_t length = 21) {
    // A frame of `length` bytes carries length - 20 payload bytes, so the default 21 gives a
    // one-byte payload holding only the status; length must exceed 20 or payload[0] is out of
    // range.
    Bytes payload(length - 20, 0);
    payload[0] = status;
    deliver(test::replyFrame("MP00012345", code, payload));
  }
  // A configuration reply of `length` bytes whose model code byte is `model`; the logging interval
  // sits at 47..50 in the records without a sampling interval and at 48..51 in the others.
  void configuration(std::size_t length, int model = 13) {
    Bytes payload(length - 20, 0);
    // Status 1, the value the acknowledgement cases below treat as success.
    payload[0] = 1;
    std::memcpy(&payload[1], "Freezer 2", 9);
    // The payload starts at frame offset 15, right after the code byte at 14, so index 40 - 15
    // puts the model byte at frame offset 40.
    payload[40 - 15] = static_cast<std::uint8_t>(model);
    deliver(test::replyFrame("MP00012345", 0x54, payload));
  }
  // Empty string when no dialog has been shown, so a case expecting none compares against "".
  std::string lastDialog() const { return host.dialogTexts.empty() ? "" : host.dialogTexts.back(); }
};

TEST(MapleReplies, ConfigurationReplySetsVariantTypeAndPane) {
  struct Case {
    int type;
    int model;
    int identifyLength;
    std::size_t length;
    int variant;  // configVariant after the reply (starts at 99)
    int typeAfter;
    bool sampling;       // hasSamplingInterval after the reply (starts set)
    int reloadedPane;    // 0: none
    const char* dialog;  // nullptr: none
  };
  // By the rows, model 13 at 71, 100 and 101 bytes yields variants 30, 20 and 40, and model 2 at
  // 72 bytes yields 10. Other model and length pairs leave 99 in place: 74 bytes, or model 2 at
  // 100, turns type 5 into 6; 71 against 72 decides the sampling flag. 76 bytes is ignored
  // silently, and model 2 at 101 or type 6 at 99 gives error 05.
  const Case cases[] = {
      {5, 13, 47, 71, 30, 5, true, 167, nullptr},
      {5, 2, 47, 72, 10, 5, true, 167, nullptr},
      {5, 13, 47, 100, 20, 5, true, 167, nullptr},
      {5, 13, 47, 101, 40, 5, true, 167, nullptr},
      {5, 13, 47, 74, 99, 6, true, 167, nullptr},
      {5, 2, 47, 100, 99, 6, true, 167, nullptr},
      {5, 2, 47, 71, 99, 5, false, 167, nullptr},    // fallback: a 71-byte record has no sampling interval
      {5, 13, 47, 72, 99, 5, true, 167, nullptr},    // fallback: a 72-byte record has one
      {5, 22, 47, 72, 99, 5, false, 4002, nullptr},  // the type-18 record fills that pane
      // Fallback on type 6: a 71-byte record is read in its own layout, without a sampling interval
      // (the 74-byte layout would take the check byte and trailer for offset 3 and the unit).
      {6, 25, 22, 71, 99, 6, false, 167, nullptr},
      {6, 25, 22, 72, 99, 6, true, 167, nullptr},
      {5, 13, 47, 76, 99, 5, true, 0, nullptr},
      {5, 2, 47, 101, 99, 5, true, 0, "Communication errorr, code 05."},
      {6, 25, 22, 99, 99, 6, true, 0, "Communication errorr, code 05."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", model " + std::to_string(c.model) + ", " +
                 std::to_string(c.length) + " bytes");
    // A new fixture per case, so no variant, flag or recorded dialog leaks from one row into the
    // next.
    Connected s(c.type, c.model, c.identifyLength);
    // Seeded with values no reply produces, so a field the reply leaves untouched shows up as 99
    // or true.
    s.config.configVariant = 99;
    s.config.hasSamplingInterval = true;
    s.controller.readConfiguration();
    // Proves the timer was armed, so the check after the reply shows that the reply stopped it.
    ASSERT_TRUE(s.clock.isRunning(TimerId::Reply));
    s.configuration(c.length, c.model);
    EXPECT_FALSE(s.clock.isRunning(TimerId::Reply));
    EXPECT_FALSE(s.host.progressVisible);
    EXPECT_EQ(s.config.configVariant, c.variant);
    EXPECT_EQ(s.link.loggerType, c.typeAfter);
    EXPECT_EQ(s.config.hasSamplingInterval, c.sampling);
    EXPECT_EQ(s.host.reloadedPanes,
              c.reloadedPane == 0 ? std::vector<int>{} : std::vector<int>{c.reloadedPane});
    EXPECT_EQ(s.lastDialog(), c.dialog == nullptr ? "" : c.dialog);
    // The name is only checked when a pane was reloaded; rejected or ignored records need not
    // store it.
    if (c.reloadedPane != 0) {
      EXPECT_EQ(std::string(s.config.identity.loggerName.data()), "Freezer 2");
    }
  }
}

TEST(MapleReplies, VariantAndSamplingFlagOutliveTheConnection) {
  Connected s(5, 13, 47);
  s.configuration(101);
  ASSERT_EQ(s.config.configVariant, 40);
  // Disconnecting must not reset the stored variant or sampling flag.
  s.controller.disconnect();
  // The next logger answers with a record that names no variant: the write stays that of 40.
  s.link.connected = true;
  s.link.modelCode = 1;
  s.configuration(74, 1);
  EXPECT_EQ(s.config.configVariant, 40);
  EXPECT_TRUE(s.config.hasSamplingInterval);
}

TEST(MapleReplies, FahrenheitRecordTurnsTheFirstChannel) {
  Connected s(5, 13, 47);
  s.configuration(71);  // unit byte 0
  EXPECT_EQ(s.config.identity.channelKind[0], kind::kFahrenheit);
  s.controller.startLoggerLog();  // a download takes the unit
  // The unit text comes from the channel kind that the configuration record changed.
  EXPECT_EQ(s.data->channelUnit[0], "F");
}

TEST(MapleReplies, Acknowledgements) {
  struct Case {
    std::uint8_t code;
    std::uint8_t status;
    const char* text;
  };
  const Case cases[] = {
      {0x5A, 1, "Succeeded to delete old logs."},   {0x5A, 0, "Communication errorr, code 07."},
      {0x5C, 1, "Succeeded to setup logger time."}, {0x5C, 2, "Failed to synchronize time to the logger."},
      {0x13, 1, "Succeeded adjust maple"},          {0x13, 0, "Communication errorr, code 07."},
      {0x56, 0, "Communication errorr, code 06."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " status " + std::to_string(c.status));
    Connected s(6, 25, 22);
    // Arms the reply timer and shows progress, so each case can check that its acknowledgement
    // stops both.
    s.controller.armReplyTimeout(1300, 2);
    s.host.showProgress("...");
    // The same expected code for every row: replies with codes 0x5C, 0x13 and 0x56 are still
    // handled, so acknowledgements do not depend on it.
    s.link.expectedReply = 0x5A;
    s.reply(c.code, c.status);
    EXPECT_EQ(s.lastDialog(), c.text);
    EXPECT_FALSE(s.clock.isRunning(TimerId::Reply));
    EXPECT_FALSE(s.host.progressVisible);
    // No row asks a question, not even 0x56, whose question appears only with status 1.
    EXPECT_TRUE(s.host.questions.empty());
  }
}

TEST(MapleReplies, AcknowledgementOnlyWithAGoodCheckByte) {
  Connected s(5, 13, 47);
  Bytes ack = test::replyFrame("MP00012345", 0x5C, {1});
  // Inverting the byte five from the end breaks the check byte, so the reply must be dropped
  // without a dialog.
  ack[ack.size() - 5] ^= 0xFF;
  s.deliver(ack);
  EXPECT_TRUE(s.host.dialogTexts.empty());
  // Nineteen bytes are fewer than the 21 of the shortest reply, so this must also be dropped.
  s.deliver(Bytes(ack.begin(), ack.begin() + 19));
  EXPECT_TRUE(s.host.dialogTexts.empty());
}

TEST(MapleReplies, WrittenConfigurationOffersToDeleteTheOldLogs) {
  Connected s(5, 2, 47);
  // Declining the question means no delete is sent; only the question text is checked.
  s.host.okCancelAnswer = false;
  s.reply(0x56, 1);
  EXPECT_EQ(
      s.host.questions,
      std::vector<std::string>{"Succeeded to setup the logger. Would you like to delete all the old logs?"});
  s.reply(0x56, 1, 22);  // an acknowledgement of another length is a failure
  EXPECT_EQ(s.lastDialog(), "Communication errorr, code 06.");
}

TEST(MapleReplies, WrittenUnitFollowsTheFirstChannel) {
  Connected s(5, 13, 47);
  s.configuration(71);
  ASSERT_EQ(s.config.identity.channelKind[0], kind::kFahrenheit);
  // Unit 1 in the written configuration turns the first channel back from Fahrenheit to Celsius
  // once the write is acknowledged.
  s.config.temperatureUnit = 1;
  s.host.okCancelAnswer = false;
  s.reply(0x56, 1);
  EXPECT_EQ(s.config.identity.channelKind[0], kind::kCelsius);
  s.controller.startLoggerLog();
  EXPECT_EQ(s.data->channelUnit[0], "oC");
}

TEST(MapleReplies, WriteAsksValidatesAndSends) {
  Connected s(5, 13, 47);
  s.configuration(71);  // variant 30
  CPropertiesPane_Maple pane(s.config, s.config.identity, s.settings, s.link);
  pane.load(false);
  pane.load(true);
  // "1" is below the lower bound of 10, so validation must fail once the user confirms.
  pane.valueChanged(maple_item::kLogging, "1");

  // Declining stops before validation, so nothing reaches the transport.
  s.host.okCancelAnswer = false;
  writeMapleConfiguration(s.controller, pane);
  EXPECT_EQ(s.host.questions.back(), "\r\nAre you sure to synchronize the configuration to the logger?");
  EXPECT_TRUE(s.transport.written.empty());

  s.host.okCancelAnswer = true;
  writeMapleConfiguration(s.controller, pane);
  EXPECT_EQ(s.lastDialog(),
            "Configuration is invalid.\r\n1. The Record interval is invalid, and it must be in [10,86400].");
  EXPECT_TRUE(s.transport.written.empty());

  pane.valueChanged(maple_item::kLogging, "600");
  // Set beforehand so that the zero checked below shows the write cleared it.
  s.link.expectedReply = 0x54;
  writeMapleConfiguration(s.controller, pane);
  ASSERT_EQ(s.transport.written.size(), 1u);
  EXPECT_EQ(s.transport.written[0].size(), 61u);
  // Offset 14 holds the command code, as in the reply frames.
  EXPECT_EQ(s.transport.written[0][14], 0x55);
  EXPECT_EQ(s.clock.periodOf(TimerId::Reply), 2600);
  EXPECT_EQ(s.link.resendCount, 2);
  EXPECT_EQ(s.link.expectedReply, 0);
  EXPECT_TRUE(s.host.progressVisible);
  EXPECT_EQ(s.host.progressText, "Synchronizing the configuration to the logger...");
}

TEST(AspenReplies, ConfigurationAndWrite) {
  Connected s(18, 22, 47, 1);
  s.controller.readConfiguration();
  // For type 18 a 72-byte record is an error, although type 5 accepts one with model 22 and fills
  // the same pane.
  s.configuration(72, 22);
  EXPECT_EQ(s.lastDialog(), "Communication errorr, code 05.");
  EXPECT_TRUE(s.host.reloadedPanes.empty());
  s.configuration(71, 22);
  EXPECT_EQ(s.host.reloadedPanes, std::vector<int>{4002});
  EXPECT_EQ(std::string(s.config.identity.loggerName.data()), "Freezer 2");

  // The write below stores 1 here and sends 1 at offset 50, so the unit sent is taken from the
  // configuration, not from this field.
  s.config.temperatureUnit = 0;
  s.host.okCancelAnswer = true;
  writeAspenConfiguration(s.controller);
  EXPECT_EQ(s.host.questions.back(), "\r\nAre you sure to synchronize the configuration to the logger?");
  // The first frame is the configuration read issued above; the write is the second.
  ASSERT_EQ(s.transport.written.size(), 2u);
  EXPECT_EQ(s.transport.written[1].size(), 56u);
  EXPECT_EQ(s.transport.written[1][50], 1);
  EXPECT_EQ(s.config.temperatureUnit, 1);
  EXPECT_EQ(s.clock.periodOf(TimerId::Reply), 2600);

  s.reply(0x5C, 1);
  EXPECT_EQ(s.lastDialog(), "Succeeded to setup logger time.");
  s.reply(0x13, 1);  // the adjustment acknowledgement belongs to types 5 and 6 only
  EXPECT_EQ(s.lastDialog(), "Succeeded to setup logger time.");
}

}  // namespace
}  // namespace ardeno
