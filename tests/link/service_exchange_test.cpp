#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "link/service/service_replies.h"
#include "link/service/service_requests.h"
#include "link/service/service_texts.h"
#include "link_fixture.h"
#include "logdata/passwords.h"

namespace ardeno::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(const std::string& s, std::size_t width) {
  Bytes out(s.begin(), s.end());
  out.resize(width, 0);
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Requests are framed like every other: header, the address of the connected logger, the
// command, the parameters, the check byte and the trailer.
Bytes request(std::uint8_t command, const Bytes& parameters) {
  return LinkFixture::reply(20 + parameters.size(), command, parameters);
}

class ServiceExchange : public LinkFixture {
 protected:
  void SetUp() override {
    connectWith(identifyReply(23, 1));  // a type-7 logger, address LOG0000042
    ASSERT_TRUE(link.connected);
    transport.written.clear();
  }
  ServiceFields& fields() { return controller.service(); }
  // Puts a block where the reply handlers find it, as the link does before it calls them.
  std::size_t receive(const Bytes& block) {
    std::copy(block.begin(), block.end(), link.rxBuffer.begin());
    link.rxCount = block.size();
    return block.size();
  }
};

TEST_F(ServiceExchange, GsmWriteCarriesIntervalCountAndNumbersZeroPadded) {
  struct Case {
    long typedInterval;
    std::array<std::string, 3> numbers;
    Bytes interval;
    std::uint8_t count;
  };
  const Case cases[] = {
      {30, {"", "+15550100", ""}, {0x3C, 0x00}, 1},   // below the minimum: sent as 60
      {600, {"0123", "4567", "89"}, {0x58, 0x02}, 3},  // 600 little-endian
      {70000, {"1", "", ""}, {0xFF, 0xFF}, 1},         // more than 16 bits: the largest interval
  };
  for (const Case& c : cases) {
    fields().gsmNumbers = c.numbers;
    fields().gsmNumberCount = c.count;
    fields().gsmAlarmInterval = gsmIntervalToSend(c.typedInterval);
    ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GsmWrite));
    const Bytes expected = request(0x80, concat({{0x01}, c.interval, {c.count}, text(c.numbers[0], 20),
                                                 text(c.numbers[1], 20), text(c.numbers[2], 20)}));
    EXPECT_EQ(expected.size(), 84u);
    EXPECT_EQ(lastWritten(), expected) << c.typedInterval;
    EXPECT_EQ(link.expectedReply, 0x81);
    EXPECT_TRUE(clock.isRunning(TimerId::Reply));
  }
}

TEST_F(ServiceExchange, GprsWriteFollowsTheFormOfTheLastAddressReply) {
  const std::string apn40 = "internet.provider.example.com/apn/longer";
  ASSERT_EQ(apn40.size(), 40u);
  fields().gprsRemoteIp = "203.0.113.17";
  fields().gprsRemotePort = "5000";
  fields().gprsApn = apn40;

  fields().gprsLongForm = false;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GprsWrite));
  EXPECT_EQ(lastWritten(), request(0x8C, concat({{0x01}, text("203.0.113.17", 15), text("5000", 4),
                                                 text(apn40.substr(0, 32), 32)})));
  EXPECT_EQ(lastWritten().size(), 72u);

  fields().gprsLongForm = true;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GprsWrite));
  EXPECT_EQ(lastWritten(), request(0x8C, concat({{0x01}, text("203.0.113.17", 32), text("5000", 4),
                                                 text(apn40.substr(0, 28), 28)})));
  EXPECT_EQ(lastWritten().size(), 85u);
}

TEST_F(ServiceExchange, ReadRequestsAndPrintWriteHaveTheirLengthsAndReplies) {
  struct Case {
    ServiceRequest request;
    Bytes frame;
    std::uint8_t expectedReply;
    bool timed;
  };
  fields().gprsPrintTexts = {"Cold room 3", std::string(40, 'x')};
  const Case cases[] = {
      {ServiceRequest::GsmRead, request(0x8A, {0x01}), 0x8B, true},
      {ServiceRequest::GprsRead, request(0x8E, {}), 0x8F, true},
      {ServiceRequest::GprsPrintRead, request(0x84, {}), 0x85, true},
      {ServiceRequest::GprsPrintWrite,
       request(0x82, concat({{0x01}, text("Cold room 3", 32), text(std::string(32, 'x'), 32)})), 0x83, true},
      {ServiceRequest::CalibrationRead, request(0x10, {}), 0x11, false},
  };
  for (const Case& c : cases) {
    clock.stop(TimerId::Reply);
    ASSERT_TRUE(sendServiceRequest(controller, c.request));
    EXPECT_EQ(lastWritten(), c.frame) << int(c.expectedReply);
    EXPECT_EQ(link.expectedReply, c.expectedReply);
    EXPECT_EQ(clock.isRunning(TimerId::Reply), c.timed) << int(c.expectedReply);
  }
}

TEST_F(ServiceExchange, CalibrationWriteSendsTenthsOfTheChannelsCounted) {
  fields().calibrationChannels = 2;
  fields().calibrationPointCount = 3;
  fields().calibration[0][0] = {-12.36, 2.3};
  fields().calibration[1][4] = {100.05, -0.05};
  fields().calibration[2][0] = {55.5, 55.5};  // channel 3 is not counted: not sent
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationWrite));
  const Bytes written = lastWritten();
  ASSERT_EQ(written.size(), 63u);
  Bytes points(40, 0);
  points[0] = 0x85, points[1] = 0xFF;  // -123
  points[2] = 23, points[3] = 0;       // 2.3 keeps its tenth
  points[36] = 0xE8, points[37] = 0x03;  // 1000
  points[38] = 0, points[39] = 0;        // -0.5 tenths cut towards zero
  EXPECT_EQ(written, request(0x12, concat({{0x01, 2, 3}, points})));
  EXPECT_FALSE(clock.isRunning(TimerId::Reply));

  fields().calibrationChannels = 4;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationWrite));
  EXPECT_EQ(lastWritten().size(), 103u);
}

TEST_F(ServiceExchange, CalibrationValueBeyondSixteenBitsIsRefusedAndNothingSent) {
  fields().calibrationChannels = 1;
  fields().calibrationPointCount = 2;
  fields().calibration[0][1].meter = 3276.8;
  std::string refused;
  EXPECT_FALSE(sendServiceRequest(controller, ServiceRequest::CalibrationWrite, &refused));
  EXPECT_EQ(refused, "3276.8");
  EXPECT_TRUE(transport.written.empty());
  EXPECT_EQ(calibrationTenths(-3276.8), std::optional<std::int16_t>(-32768));
}

TEST_F(ServiceExchange, NothingIsSentWithoutALogger) {
  controller.disconnect();
  EXPECT_FALSE(sendServiceRequest(controller, ServiceRequest::GsmRead));
  EXPECT_TRUE(transport.written.empty());
}

// ---- Replies -------------------------------------------------------------------------------

TEST_F(ServiceExchange, InformationRepliesFillTheFieldsAndTellTheDialog) {
  const Bytes gsm = reply(84, 0x8B, concat({{0x01, 0x2C, 0x01, 0x09}, text("111", 20), text("", 20),
                                            text("333", 20)}));
  const Bytes gprsLong = reply(85, 0x8F, concat({{0x01}, text("198.51.100.250", 32), text("8080", 4),
                                                 text("apn.example", 28)}));
  const Bytes gprsShort = reply(72, 0x8F, concat({{0x01}, text("10.0.0.1", 15), text("21", 4),
                                                  text("short.apn", 32)}));
  const Bytes print = reply(85, 0x85, concat({{0x01}, text("Line one", 32), text("Line two", 32)}));

  link.expectedReply = 0x8B;
  ASSERT_TRUE(onServiceReply(controller, receive(gsm)));
  EXPECT_EQ(fields().gsmAlarmInterval, 300);
  EXPECT_EQ(fields().gsmNumbers, (std::array<std::string, 3>{"111", "", "333"}));
  EXPECT_EQ(fields().gsmNumberCount, 2);

  ASSERT_TRUE(onServiceReply(controller, receive(gprsLong)));
  EXPECT_TRUE(fields().gprsLongForm);
  EXPECT_EQ(fields().gprsRemoteIp, "198.51.100.250");
  EXPECT_EQ(fields().gprsRemotePort, "8080");
  EXPECT_EQ(fields().gprsApn, "apn.example");

  ASSERT_TRUE(onServiceReply(controller, receive(gprsShort)));
  EXPECT_FALSE(fields().gprsLongForm);
  EXPECT_EQ(fields().gprsRemoteIp, "10.0.0.1");
  EXPECT_EQ(fields().gprsApn, "short.apn");

  ASSERT_TRUE(onServiceReply(controller, receive(print)));
  EXPECT_EQ(fields().gprsPrintTexts, (std::array<std::string, 2>{"Line one", "Line two"}));

  EXPECT_EQ(host.serviceDeliveries, (std::vector<ServiceDialog>{ServiceDialog::Gsm, ServiceDialog::Gprs,
                                                                ServiceDialog::Gprs, ServiceDialog::GprsPrint}));
  EXPECT_EQ(link.expectedReply, 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ServiceExchange, AShortReplyNeverShowsBytesOfAnEarlierLongerBlock) {
  const Bytes full = reply(84, 0x8B, concat({{0x01, 60, 0, 3}, text("111", 20), text("222", 20), text("333", 20)}));
  ASSERT_TRUE(onServiceReply(controller, receive(full)));
  const Bytes shortReply = reply(45, 0x8B, concat({{0x01, 60, 0, 1}, text("999", 20)}));
  ASSERT_TRUE(onServiceReply(controller, receive(shortReply)));
  EXPECT_EQ(fields().gsmNumbers, (std::array<std::string, 3>{"999", "", ""}));
}

TEST_F(ServiceExchange, FailedRepliesShowTheirTextsAndKeepTheFields) {
  struct Case {
    Bytes block;
    std::string dialogText;
    std::string messageText;
  };
  fields().gsmNumbers = {"kept", "", ""};
  const Case cases[] = {
      {reply(84, 0x8B, {0x00}), text::kGsmReadFailed, ""},
      {reply(72, 0x8F, {0x02}), text::kGprsReadFailed, ""},
      {reply(85, 0x85, {0x00}), text::kGprsReadFailed, ""},
      {reply(21, 0x81, {0x00}), "", text::kGsmSetFailed},
      {reply(21, 0x8D, {0x00}), "", text::kGprsSetFailed},
      {reply(21, 0x83, {0x00}), "", text::kGprsSetFailed},
      {reply(21, 0x81, {0x01}), "", text::kGsmSetSucceeded},
      {reply(21, 0x8D, {0x01}), "", text::kGprsSetSucceeded},
  };
  for (const Case& c : cases) {
    host.dialogTexts.clear();
    host.messages.clear();
    clock.start(TimerId::Reply, 1300);
    ASSERT_TRUE(onServiceReply(controller, receive(c.block)));
    EXPECT_FALSE(clock.isRunning(TimerId::Reply));
    if (!c.dialogText.empty()) {
      EXPECT_THAT(host.dialogTexts, ::testing::ElementsAre(c.dialogText));
    }
    if (!c.messageText.empty()) {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].text, c.messageText);
    }
  }
  EXPECT_EQ(fields().gsmNumbers[0], "kept");
  EXPECT_TRUE(host.serviceDeliveries.empty());
}

TEST_F(ServiceExchange, OtherRepliesAndBadCheckBytesAreLeftAlone) {
  EXPECT_FALSE(onServiceReply(controller, receive(reply(21, 0x56, {0x01}))));
  Bytes corrupt = reply(84, 0x8B, {0x01, 60, 0, 1});
  corrupt[79] ^= 0xFF;
  EXPECT_FALSE(onServiceReply(controller, receive(corrupt)));
  EXPECT_TRUE(host.serviceDeliveries.empty());
}

// The calibration read and write reach the link's own handler whatever the logger type.
TEST_F(ServiceExchange, CalibrationRepliesReachTheOpenDialogThroughTheLink) {
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationRead));
  Bytes points(40, 0);
  points[0] = 0x85, points[1] = 0xFF;    // channel 1 point 1 standard -12.3
  points[26] = 0xE8, points[27] = 0x03;  // channel 2 point 2 meter 100.0
  transport.deliver(reply(63, 0x11, concat({{0x01, 2, 9}, points})));
  EXPECT_EQ(host.serviceDeliveries, std::vector<ServiceDialog>{ServiceDialog::Calibration});
  EXPECT_EQ(fields().calibrationChannels, 2);
  EXPECT_EQ(fields().calibrationPointCount, kUndefinedPointCount);  // 9 points: undefined
  EXPECT_DOUBLE_EQ(fields().calibration[0][0].standard, -12.3);
  EXPECT_DOUBLE_EQ(fields().calibration[1][1].meter, 100.0);

  fields().calibrationChannels = 1;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationWrite));
  transport.deliver(reply(21, 0x13, {0x01}));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, text::kCalibrationWritten);
  EXPECT_EQ(link.outcome, ExchangeOutcome::Succeeded);
}

TEST_F(ServiceExchange, GprsAddressReplyReachesTheDialogOnlyFromTheTypesThatHaveIt) {
  struct Case {
    int type;
    bool delivered;
  };
  for (const Case c : {Case{7, true}, Case{19, true}, Case{1, false}, Case{5, false}}) {
    host.serviceDeliveries.clear();
    link.loggerType = c.type;
    ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GprsRead));
    transport.deliver(reply(72, 0x8F, concat({{0x01}, text("10.1.2.3", 15)})));
    EXPECT_EQ(host.serviceDeliveries.size(), c.delivered ? 1u : 0u) << c.type;
    EXPECT_EQ(fields().gprsRemoteIp == "10.1.2.3", c.delivered) << c.type;
    fields().gprsRemoteIp.clear();
  }
}

TEST_F(ServiceExchange, UnaskedCalibrationReplyIsNotTakenByTheLink) {
  transport.deliver(reply(63, 0x11, {0x01, 2, 3}));
  EXPECT_TRUE(host.serviceDeliveries.empty());
}

// ---- Passwords -----------------------------------------------------------------------------

TEST(PasswordGate, AsksUntilAcceptedThenNotAgainInTheSameRun) {
  AppSettings settings;
  settings.managementPasswordExpected = "site-secret";
  bool unlocked = false;
  int asked = 0;
  auto typing = [&](std::optional<std::string> typed) {
    return [&asked, typed] {
      ++asked;
      return typed;
    };
  };
  EXPECT_EQ(passPasswordGate(unlocked, settings, PasswordKind::Management, typing(std::nullopt)),
            GateResult::Cancelled);
  EXPECT_EQ(passPasswordGate(unlocked, settings, PasswordKind::Management, typing("ZEPHY")), GateResult::Refused);
  EXPECT_FALSE(unlocked);
  EXPECT_EQ(passPasswordGate(unlocked, settings, PasswordKind::Management, typing("site-secret")),
            GateResult::Open);
  EXPECT_EQ(passPasswordGate(unlocked, settings, PasswordKind::Management, typing("wrong")), GateResult::Open);
  EXPECT_EQ(asked, 3);

  bool writeUnlocked = false;
  EXPECT_EQ(passPasswordGate(writeUnlocked, settings, PasswordKind::Service, typing("site-secret")),
            GateResult::Refused);
  EXPECT_EQ(passPasswordGate(writeUnlocked, settings, PasswordKind::Service, typing("brumel")), GateResult::Open);
}

}  // namespace
}  // namespace ardeno::testing
