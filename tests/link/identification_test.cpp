/*
 * Checks how the link controller handles the identify reply a logger sends when a connection
 * opens. A parameterised suite feeds one synthetic reply per catalogue row, made from a reply
 * length and a model code, through connectWith. It then compares the logger type, the model code
 * and the channel layout, both in the configuration and in a log started from the logger
 * afterwards. Further tests cover a good identification with a log already open, alarm limits
 * carried in 51-byte replies, and a reply with another command code. Failure rows check that their
 * replies leave the link unconnected, with their messages and timer state.
 */
#include <gmock/gmock.h>

#include "link/link_texts.h"
#include "link_fixture.h"

namespace ardeno::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One catalogue row: the reply length and model code fed in and the dew-point setting, then the
// expected logger type and the kind and decimals of each channel.
struct CatalogueCase {
  std::size_t length;
  int model;
  bool showDewPoint;
  int type;
  std::vector<int> kinds;     // also gives the channel count
  std::vector<int> decimals;  // -1: kept from before identification (99 in these tests)
};

// Gives gtest a readable name for a failing row instead of its default byte dump; only the inputs
// are printed, since they are what pick the row.
void PrintTo(const CatalogueCase& c, std::ostream* os) {
  *os << "model " << c.model << " in a " << c.length << "-byte reply"
      << (c.showDewPoint ? "" : ", no dew point");
}

class Identification : public LinkFixture, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(Identification, AppliesTheCatalogueRow) {
  const CatalogueCase& c = GetParam();
  // Set before connecting because some rows depend on it: model 6 in a 22-byte reply gives six
  // channels {0,1,7,0,1,7} with dew point on, but four {0,1,0,1} with it off.
  settings.showDewPoint = c.showDewPoint ? 1 : 0;
  // The same list is handed to setChannelTexts below, so expected and actual units and labels are
  // derived from one set of custom texts.
  settings.customUnitText = {"kPa", "rpm", "Hz"};
  // Presetting every channel's decimals to 99 shows which channels identification leaves alone:
  // model 74 with {1, K} must end with channel 0 at 1 and channel 1 still at 99.
  config.identity.channelDecimals.fill(99);
  connectWith(identifyReply(c.length, c.model));

  ASSERT_TRUE(link.connected);
  EXPECT_EQ(link.loggerType, c.type);
  EXPECT_EQ(link.modelCode, c.model);
  EXPECT_EQ(link.identifyLength, static_cast<int>(c.length));
  // ASSERT, not EXPECT, so the per-channel loop below never indexes past the channels
  // identification set.
  ASSERT_EQ(config.identity.channelCount, c.kinds.size());
  // A log read from the logger takes its channel set.
  controller.startLoggerLog();
  ASSERT_EQ(data->channelCount, c.kinds.size());
  // A scratch data set used only as a target for setChannelTexts, so each expected unit and label
  // is computed from the row's kind alone.
  auto expected = std::make_unique<LogDataSet>();
  for (std::size_t i = 0; i < c.kinds.size(); ++i) {
    EXPECT_EQ(config.identity.channelKind[i], c.kinds[i]) << "channel " << i;
    EXPECT_EQ(data->channelKind[i], c.kinds[i]) << "channel " << i;
    // A K entry (-1) in the row stands for the 99 preset above.
    EXPECT_EQ(data->channelDecimals[i], c.decimals[i] < 0 ? 99 : c.decimals[i]) << "channel " << i;
    setChannelTexts(*expected, c.kinds[i], i, settings.customUnitText);
    EXPECT_EQ(data->channelUnit[i], expected->channelUnit[i]) << "channel " << i;
    EXPECT_EQ(data->channelLabel[i], expected->channelLabel[i]) << "channel " << i;
  }
}

// Marks a decimals entry that identification must not change; the check above turns it into 99.
constexpr int K = -1;  // decimals kept

// In these rows every 23-byte reply gives type 7, while 22-, 47- and 51-byte replies give types
// that also depend on the model: model 1 yields type 1, 5 and 2 for lengths 22, 47 and 51. Models
// 0 and 200 leave their single channel's decimals unchanged.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Identification,
    ::testing::Values(
        CatalogueCase{22, 1, true, 1, {0}, {1}}, CatalogueCase{23, 1, true, 7, {0, 1, 7}, {1, 1, 1}},
        CatalogueCase{47, 1, true, 5, {0, 1, 7}, {1, 1, 1}}, CatalogueCase{51, 1, true, 2, {0}, {1}},
        CatalogueCase{22, 2, true, 1, {0, 0}, {1, 1}}, CatalogueCase{47, 2, true, 5, {0}, {1}},
        CatalogueCase{22, 3, true, 7, {0, 0}, {1, 1}},
        CatalogueCase{22, 4, true, 1, {0, 0, 0, 0}, {1, 1, 1, 1}},
        CatalogueCase{22, 67, true, 1, {0, 0, 0, 0}, {1, 1, 1, 1}},
        CatalogueCase{22, 50, true, 17, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
        CatalogueCase{22, 80, true, 17, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
        CatalogueCase{22, 51, true, 12, {8, 8, 8, 8}, {1, 1, 1, 1}}, CatalogueCase{23, 73, true, 7, {0}, {1}},
        CatalogueCase{23, 77, true, 7, {0}, {1}}, CatalogueCase{23, 76, true, 7, {0, 1}, {1, 1}},
        CatalogueCase{51, 5, true, 1, {0, 1, 7}, {1, 1, 1}},
        CatalogueCase{22, 6, true, 1, {0, 1, 7, 0, 1, 7}, {1, 1, 1, 1, 1, 1}},
        CatalogueCase{22, 6, false, 1, {0, 1, 0, 1}, {1, 1, 1, 1}},
        CatalogueCase{23, 8, true, 7, {3, 0, 1}, {1, 1, 1}}, CatalogueCase{23, 10, true, 7, {11}, {1}},
        CatalogueCase{47, 13, true, 5, {0, 1, 7}, {1, 1, 1}},
        CatalogueCase{22, 13, true, 19, {0, 1, 7}, {1, 1, 1}},
        CatalogueCase{22, 21, true, 21, {17, 18, 19}, {1, 1, 0}}, CatalogueCase{22, 22, true, 18, {4}, {K}},
        CatalogueCase{51, 23, true, 4, {0}, {1}}, CatalogueCase{47, 25, true, 6, {0}, {1}},
        CatalogueCase{47, 32, true, 6, {0, 1, 7}, {1, 1, 1}},
        CatalogueCase{51, 37, true, 3, {0, 1, 7}, {1, 1, 1}}, CatalogueCase{51, 38, true, 3, {0}, {1}},
        CatalogueCase{22, 39, true, 16, {0, 0}, {1, 1}},
        CatalogueCase{22, 40, true, 10, {0, 0, 0, 10}, {2, 2, 2, 2}},
        CatalogueCase{22, 41, true, 9, {0, 0, 0, 0}, {2, 2, 2, 2}},
        CatalogueCase{22, 81, true, 17, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
        CatalogueCase{22, 53, true, 12, {8, 8, 8, 8}, {1, 1, 1, 1}},
        CatalogueCase{22, 54, true, 12, {8, 8, 8, 8}, {3, 3, 3, 3}},
        CatalogueCase{22, 57, true, 19, {4, 9, 0, 1}, {1, 1, 1, 1}},
        CatalogueCase{22, 64, true, 19, {2, 0, 1}, {0, 1, 1}},
        CatalogueCase{22, 65, true, 19, {2, 0, 1}, {2, 1, 1}},
        CatalogueCase{22, 66, true, 19, {2, 0, 1}, {3, 1, 1}},
        CatalogueCase{23, 66, true, 7, {0, 0, 0}, {1, 1, 1}},
        CatalogueCase{51, 66, true, 7, {0, 0, 0}, {1, 1, 1}},
        CatalogueCase{23, 69, true, 7, {0, 1, 0, 1}, {1, 1, 1, 1}},
        CatalogueCase{22, 70, true, 19, {14, 14, 14}, {0, 0, 0}},
        CatalogueCase{22, 71, true, 19, {15, 0, 1}, {3, 1, 1}},
        CatalogueCase{22, 72, true, 19, {16, 0, 1}, {3, 1, 1}}, CatalogueCase{23, 99, true, 7, {0}, {1}},
        CatalogueCase{23, 74, true, 7, {0, 1}, {1, K}}, CatalogueCase{23, 75, true, 7, {0, 0}, {1, K}},
        CatalogueCase{23, 100, true, 7, {0, 1}, {1, 1}},
        CatalogueCase{23, 96, true, 7, {0, 1, 12, 12}, {1, 1, 1, 1}},
        CatalogueCase{23, 97, true, 7, {0, 1, 0, 1, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
        CatalogueCase{22, 98, true, 19, {0, 1, 0, 1}, {1, 1, 1, 1}},
        CatalogueCase{22, 128, true, 19, {12}, {2}},
        CatalogueCase{22, 129, true, 19, {13, 13, 0, 1}, {0, 0, 1, 1}},
        CatalogueCase{47, 200, true, 5, {0}, {K}}, CatalogueCase{23, 0, true, 7, {0}, {K}}));

// A user's open log keeps its two channels, and the eight selection slots keep their values, while
// the configuration takes the four channels of model 4.
TEST_F(LinkFixture, IdentificationTakesAddressLeavesTheOpenLogAloneAndReadsTheConfiguration) {
  // A log the user has open keeps its channels and selection; a download takes the logger's.
  data->channelCount = 2;
  data->channelShown = {1, 0};
  connectWith(identifyReply(22, 4));
  ASSERT_TRUE(link.connected);
  // The address is the ten characters reply() writes at bytes 4 to 13, by default "LOG0000042".
  EXPECT_THAT(link.deviceAddress, ElementsAreArray(std::string("LOG0000042")));
  EXPECT_EQ(config.identity.channelCount, 4u);
  EXPECT_EQ(data->channelCount, 2u);
  EXPECT_THAT(data->channelShown, ElementsAre(1, 0, 0, 0, 0, 0, 0, 0));
  // Identification on the first attempt leaves the configured-port failure flag clear and no
  // alternative baud rate marked as tried.
  EXPECT_FALSE(link.configuredPortFailed);
  EXPECT_THAT(link.baudTried, ::testing::Each(false));
  // Property runs at once: setup pane of the type, then the configuration read.
  EXPECT_THAT(host.shownPanes, ElementsAre(4001));
  // The expected configuration read is built on a separate LinkState that carries only the
  // connected address, so the comparison does not rest on the controller's own transmit buffer.
  LinkState expected;
  expected.deviceAddress = link.deviceAddress;
  buildCommandFrame(expected, cmd::kReadConfig);
  // A request without parameters is 20 bytes: a 4-byte header, a 10-byte address, the command at
  // byte 14, the check byte and a 4-byte trailer.
  EXPECT_EQ(lastWritten(),
            std::vector<std::uint8_t>(expected.txBuffer.begin(), expected.txBuffer.begin() + 20));
  EXPECT_EQ(link.expectedReply, 0x54);
  EXPECT_EQ(clock.periodOf(TimerId::Reply), kConfigReplyTimeoutMs);
  EXPECT_EQ(host.progressText, text::kReadProperties);
  EXPECT_THAT(host.messages, IsEmpty());
}

TEST_F(LinkFixture, FiftyOneByteReplySetsTheAlarmLimitsOfTwoChannels) {
  // reply() copies the payload from frame byte 15, so payload[i] is byte 15 + i; these 31 bytes
  // fill bytes 15 to 45, ending just before the check byte at 51 - 5 = 46.
  std::vector<std::uint8_t> reply51 = reply(51, 0x52, [] {
    std::vector<std::uint8_t> payload(31, 0);
    payload[0] = 1;      // ready
    payload[1] = 37;     // model
    payload[27] = 0xC9;  // byte 42: 201 -> -55
    payload[28] = 0xC8;  // byte 43: 200 stays 200
    payload[29] = 0xC8;  // byte 44: signed byte -> -56
    payload[30] = 0x14;  // byte 45: 20
    return payload;
  }());
  connectWith(reply51);
  ASSERT_TRUE(link.connected);
  // High limits are read as signed bytes and low limits as unsigned ones, so the same 0xC8 is -56
  // as a high limit but 200 as a low one.
  EXPECT_EQ(config.highLimit[0], -55);
  EXPECT_EQ(config.lowLimit[0], 200);
  EXPECT_EQ(config.highLimit[1], -56);
  EXPECT_EQ(config.lowLimit[1], 20);
}

// A 23-byte reply with code 0x54 instead of 0x52 still connects as type 7, but the model byte 99
// in its payload is ignored: modelCode stays 7 and the address stays "OLD".
TEST_F(LinkFixture, ReplyWithOtherCodeConnectsWithTheTypeByLengthAndKeepsTheOldIdentity) {
  link.deviceAddress = {'O', 'L', 'D', 0, 0, 0, 0, 0, 0, 0};
  link.modelCode = 7;
  connectWith(reply(23, 0x54, {1, 99}));
  EXPECT_TRUE(link.connected);
  EXPECT_EQ(link.loggerType, 7);
  EXPECT_EQ(link.modelCode, 7);
  EXPECT_EQ(link.deviceAddress[0], 'O');
}

// Each failure row: what is shown, whether timer 2 goes on, whether the reader was stopped.
struct FailureCase {
  const char* name;
  std::vector<std::uint8_t> block;
  std::vector<std::string> messages;
  bool timerRuns;
};

class IdentificationFailure : public LinkFixture, public ::testing::WithParamInterface<FailureCase> {};

// Every failure row leaves the link unconnected with the reader stopped; where the time-out has
// also stopped, the progress display must be hidden too.
TEST_P(IdentificationFailure, LeavesTheLinkUnconnected) {
  const FailureCase& c = GetParam();
  connectWith(c.block);
  EXPECT_FALSE(link.connected);
  EXPECT_EQ(host.messageTexts(), c.messages);
  EXPECT_EQ(clock.isRunning(TimerId::Reply), c.timerRuns);
  EXPECT_FALSE(transport.isReading());
  if (!c.timerRuns) {
    EXPECT_FALSE(host.progressVisible);
  }
}

// Flips one bit of the check byte, which reply() placed at size - 5, so the frame is intact apart
// from a check mismatch.
std::vector<std::uint8_t> withBadCheck(std::vector<std::uint8_t> block) {
  block[block.size() - 5] ^= 0x40;
  return block;
}

// A 19-byte block, one short of the shortest frame, and an unknown 30-byte length both leave the
// time-out running; a bad check byte and a not-ready status (0) stop it, and only the bad check
// and the unknown length show a message.
INSTANTIATE_TEST_SUITE_P(
    Rows, IdentificationFailure,
    ::testing::Values(
        FailureCase{"ShortBlock", LinkFixture::truncated(LinkFixture::identifyReply(22, 4), 19), {}, true},
        FailureCase{
            "BadCheckByte", withBadCheck(LinkFixture::identifyReply(22, 4)), {text::kCrcInvalid}, false},
        FailureCase{"UnknownLength", LinkFixture::reply(30, 0x52, {1, 4}), {text::kConnectFailed}, true},
        FailureCase{"NotReady", LinkFixture::identifyReply(22, 4, 0), {}, false}),
    [](const auto& info) { return info.param.name; });

// The port is made openable and listed as port 1 as in connectWith, but the port fails instead of
// delivering a reply: no message is shown and the reply time-out keeps running, as when a reply is
// missing.
TEST_F(LinkFixture, PortErrorBeforeIdentificationCountsAsAMissingReply) {
  transport.openable.insert("/dev/ttyACM0");
  usePorts({{1, "/dev/ttyACM0"}});
  controller.connect();
  transport.failPort();
  EXPECT_FALSE(link.connected);
  EXPECT_THAT(host.messages, IsEmpty());
  EXPECT_TRUE(clock.isRunning(TimerId::Reply));
  EXPECT_FALSE(transport.isReading());
}

}  // namespace
}  // namespace ardeno::testing
