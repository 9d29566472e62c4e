/*
 * Tests the service exchanges with a connected logger. It covers building GSM, GPRS, GPRS print
 * and calibration requests from the ServiceFields, refusing typed numbers and texts that do not
 * fit before anything is sent, and handling the matching replies. Requests are compared byte for
 * byte with frames from the fixture's reply() helper, since requests and replies share one
 * framing. Reply handlers are called either directly, after receive() has put a block in the
 * link's receive buffer, or through the transport so the link routes the reply itself. A final
 * test covers passPasswordGate.
 */
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "link/service/service_entries.h"
#include "link/service/service_replies.h"
#include "link/service/service_requests.h"
#include "link/service/service_texts.h"
#include "link_fixture.h"
#include "logdata/passwords.h"

namespace ardeno::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pads with zeros to width, or cuts a longer text down to it: text("111", 20) is three '1' bytes
// and seventeen zeros.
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
  // A request of n parameter bytes is 20 + n bytes long, so 64 bytes of GSM parameters make 84.
  return LinkFixture::reply(20 + parameters.size(), command, parameters);
}

class ServiceExchange : public LinkFixture {
 protected:
  // A 23-byte reply with model 1 makes a type-7 logger; written is cleared so the checks below see
  // only the test's own requests.
  void SetUp() override {
    connectWith(identifyReply(23, 1));  // a type-7 logger, address LOG0000042
    ASSERT_TRUE(link.connected);
    transport.written.clear();
  }
  // The controller's service fields, shared by the request builders and the reply handlers.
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
    const char* typedInterval;
    std::array<std::string, 3> numbers;
    Bytes interval;
    std::uint8_t count;
  };
  // Interval 30 is raised to 60 (0x3C 0x00) and 600 = 0x0258 goes out low byte first as 0x58 0x02;
  // the count byte is sent as set, not counted from the numbers.
  const Case cases[] = {
      {"30", {"", "+15550100", ""}, {0x3C, 0x00}, 1},                                 // below the minimum: 60
      {"600", {"0123", "4567", "89"}, {0x58, 0x02}, 3},                               // 600 little-endian
      {"65535", {"+861390000000000000", std::string(20, '9'), ""}, {0xFF, 0xFF}, 2},  // both fields full
  };
  for (const Case& c : cases) {
    fields().gsmNumbers = c.numbers;
    fields().gsmNumberCount = c.count;
    const TypedValue interval = readGsmAlarmInterval(c.typedInterval, "Alarm interval");
    ASSERT_TRUE(interval.units) << interval.error;
    fields().gsmAlarmInterval = static_cast<std::uint16_t>(*interval.units);
    ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GsmWrite));
    // The parameters are 0x01, the 2-byte interval, the count byte and three 20-byte numbers: 1 +
    // 2 + 1 + 60 = 64, giving an 84-byte frame.
    const Bytes expected = request(0x80, concat({{0x01}, c.interval, {c.count}, text(c.numbers[0], 20),
                                                 text(c.numbers[1], 20), text(c.numbers[2], 20)}));
    EXPECT_EQ(expected.size(), 84u);
    EXPECT_EQ(lastWritten(), expected) << c.typedInterval;
    EXPECT_EQ(link.expectedReply, 0x81);
    EXPECT_TRUE(clock.isRunning(TimerId::Reply));
  }
}

TEST_F(ServiceExchange, TypedNumbersThatDoNotFitAreRefusedWithTheFieldAndItsLimits) {
  struct Case {
    const char* typed;
    std::optional<std::int64_t> units;  // nullopt: refused
  };
  // A calibration value is held in tenths, rounded half away from zero: 1.25 gives 13, -0.05 gives
  // -1 and -12.36 gives -124. The range is -32768 to 32767 tenths, so -3276.85 (rounding to
  // -32769) is refused.
  const Case calibration[] = {
      {"-12.36", -124}, {"2.3", 23},      {"1.25", 13}, {"-0.05", -1}, {"3276.7", 32767}, {"-3276.8", -32768},
      {"3276.8", {}},   {"-3276.85", {}}, {"abc", {}},  {"1,5", {}},   {"", {}},          {"0x10", {}},
      {"1e3", {}},      {" 5", {}},
  };
  for (const Case& c : calibration) {
    const TypedValue value = readCalibrationValue(c.typed, "std1.1");
    EXPECT_EQ(value.units, c.units) << c.typed;
    if (!c.units) {
      EXPECT_EQ(value.error, "std1.1 must be a number from -3276.8 to 3276.7.") << c.typed;
    }
  }
  // Intervals below 60 are raised to 60 rather than refused; above 65535, negative or not an
  // integer they are refused.
  const Case intervals[] = {
      {"0", 60},     {"59", 60}, {"60", 60},  {"65535", 65535}, {"65536", {}}, {"-1", {}},
      {"70000", {}}, {"", {}},   {"abc", {}}, {"1.5", {}},      {"0x10", {}},
  };
  for (const Case& c : intervals) {
    const TypedValue value = readGsmAlarmInterval(c.typed, "Alarm interval");
    EXPECT_EQ(value.units, c.units) << c.typed;
    if (!c.units) {
      EXPECT_EQ(value.error, "Alarm interval must be a number from 0 to 65535.") << c.typed;
    }
  }
}

// Every text of a write fits its field or the write is refused whole with the field's name and
// width, and nothing is sent; a text that fills its field exactly is sent whole.
TEST_F(ServiceExchange, TextsLongerThanTheirFieldsAreRefusedAndNothingIsSent) {
  using Field = std::string& (*)(ServiceFields&);
  struct Case {
    ServiceRequest request;
    bool longForm;
    Field field;
    std::size_t width;
    const char* name;
  };
  // Field widths: a phone number holds 20 bytes, the remote IP 15 (short form) or 32 (long form),
  // the port 4, the APN 32 (short) or 28 (long), and a print text 32.
  const Case cases[] = {
      {ServiceRequest::GsmWrite, false, [](ServiceFields& f) -> std::string& { return f.gsmNumbers[0]; }, 20,
       "Phone number 1"},
      {ServiceRequest::GsmWrite, false, [](ServiceFields& f) -> std::string& { return f.gsmNumbers[2]; }, 20,
       "Phone number 3"},
      {ServiceRequest::GprsWrite, false, [](ServiceFields& f) -> std::string& { return f.gprsRemoteIp; }, 15,
       "Remote IP"},
      {ServiceRequest::GprsWrite, true, [](ServiceFields& f) -> std::string& { return f.gprsRemoteIp; }, 32,
       "Remote IP"},
      {ServiceRequest::GprsWrite, false, [](ServiceFields& f) -> std::string& { return f.gprsRemotePort; }, 4,
       "Remote port"},
      {ServiceRequest::GprsWrite, false, [](ServiceFields& f) -> std::string& { return f.gprsApn; }, 32, "APN"},
      {ServiceRequest::GprsWrite, true, [](ServiceFields& f) -> std::string& { return f.gprsApn; }, 28, "APN"},
      {ServiceRequest::GprsPrintWrite, false,
       [](ServiceFields& f) -> std::string& { return f.gprsPrintTexts[1]; }, 32, "Print text 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.longForm ? " (long form)" : ""));
    // Each row starts from fresh fields with one valid phone number and count, so the over-long
    // text is the only fault in the request.
    fields() = ServiceFields{};
    fields().gsmNumbers[1] = "+15550100";
    fields().gsmNumberCount = 1;
    fields().gprsLongForm = c.longForm;
    c.field(fields()) = std::string(c.width + 1, '6');
    transport.written.clear();
    // Preset to Succeeded, so any exchange started by a refused send would show up as a changed
    // outcome.
    link.outcome = ExchangeOutcome::Succeeded;
    std::string refused;
    EXPECT_FALSE(sendServiceRequest(controller, c.request, &refused));
    EXPECT_EQ(refused, std::string(c.name) + " holds at most " + std::to_string(c.width) +
                           " bytes; the text typed has " + std::to_string(c.width + 1) + ".");
    EXPECT_TRUE(transport.written.empty());
    EXPECT_EQ(link.outcome, ExchangeOutcome::Succeeded);  // no exchange was started

    c.field(fields()) = std::string(c.width, '6');
    refused.clear();
    EXPECT_TRUE(sendServiceRequest(controller, c.request, &refused)) << refused;
    EXPECT_EQ(transport.written.size(), 1u);
  }
}

// A 28-character APN fits both forms: the short form sends 1 + 15 + 4 + 32 = 52 parameter bytes
// (72 in all), the long form 1 + 32 + 4 + 28 = 65 (85 in all).
TEST_F(ServiceExchange, GprsWriteFollowsTheFormOfTheLastAddressReply) {
  const std::string apn28 = "internet.provider.example.co";
  ASSERT_EQ(apn28.size(), 28u);
  fields().gprsRemoteIp = "203.0.113.17";
  fields().gprsRemotePort = "5000";
  fields().gprsApn = apn28;

  fields().gprsLongForm = false;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GprsWrite));
  EXPECT_EQ(lastWritten(),
            request(0x8C, concat({{0x01}, text("203.0.113.17", 15), text("5000", 4), text(apn28, 32)})));
  EXPECT_EQ(lastWritten().size(), 72u);

  fields().gprsLongForm = true;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::GprsWrite));
  EXPECT_EQ(lastWritten(),
            request(0x8C, concat({{0x01}, text("203.0.113.17", 32), text("5000", 4), text(apn28, 28)})));
  EXPECT_EQ(lastWritten().size(), 85u);
}

// A logger that stays connected but answers none of the sends of a service request is said not to
// have answered it, not to have vanished.
TEST_F(ServiceExchange, AnUnansweredServiceRequestSaysTheLoggerDidNotAnswer) {
  struct Case {
    ServiceRequest request;
    const char* shown;
  };
  fields().gsmNumbers[0] = "+15550100";
  fields().gsmNumberCount = 1;
  const Case cases[] = {
      {ServiceRequest::GsmWrite, text::kServiceWriteUnanswered},
      {ServiceRequest::GprsWrite, text::kServiceWriteUnanswered},
      {ServiceRequest::GprsPrintWrite, text::kServiceWriteUnanswered},
      {ServiceRequest::GsmRead, text::kServiceReadUnanswered},
  };
  for (const Case& c : cases) {
    host.messages.clear();
    transport.written.clear();
    ASSERT_TRUE(sendServiceRequest(controller, c.request));
    // Three time-outs of 1300 ms, plus 10 ms, cover the first send and its two re-sends until the
    // request is given up.
    clock.advance(3 * 1300 + 10);
    EXPECT_EQ(transport.written.size(), 3u);  // sent, then re-sent twice
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.shown);
    EXPECT_TRUE(link.connected);
  }
  // The next request of another kind that goes unanswered keeps the link's own words.
  host.messages.clear();
  // An unanswered configuration read, run 20 s, must not reuse the service wording left from the
  // requests above.
  controller.readConfiguration();
  clock.advance(20000);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text, text::kServiceReadUnanswered);
}

TEST_F(ServiceExchange, ReadRequestsAndPrintWriteHaveTheirLengthsAndReplies) {
  struct Case {
    ServiceRequest request;
    Bytes frame;
    std::uint8_t expectedReply;
    bool timed;
  };
  fields().gprsPrintTexts = {"Cold room 3", std::string(32, 'x')};
  // In every row the awaited reply code is the request code plus one (0x8A gives 0x8B); only the
  // calibration read runs without the reply timer.
  const Case cases[] = {
      {ServiceRequest::GsmRead, request(0x8A, {0x01}), 0x8B, true},
      {ServiceRequest::GprsRead, request(0x8E, {}), 0x8F, true},
      {ServiceRequest::GprsPrintRead, request(0x84, {}), 0x85, true},
      {ServiceRequest::GprsPrintWrite,
       request(0x82, concat({{0x01}, text("Cold room 3", 32), text(std::string(32, 'x'), 32)})), 0x83, true},
      {ServiceRequest::CalibrationRead, request(0x10, {}), 0x11, false},
  };
  for (const Case& c : cases) {
    // Stopped before each send, so the check sees only the timer this request started.
    clock.stop(TimerId::Reply);
    ASSERT_TRUE(sendServiceRequest(controller, c.request));
    EXPECT_EQ(lastWritten(), c.frame) << int(c.expectedReply);
    EXPECT_EQ(link.expectedReply, c.expectedReply);
    EXPECT_EQ(clock.isRunning(TimerId::Reply), c.timed) << int(c.expectedReply);
  }
}

// Each counted channel is sent as five points of standard and meter values, 2 bytes each, low byte
// first: 20 bytes per channel, so 2 channels make 20 + 3 + 40 = 63 and 4 make 103. Point 5 of
// channel 2 sits at offset 20 + 16 = 36 even though the point count is 3.
TEST_F(ServiceExchange, CalibrationWriteSendsTenthsOfTheChannelsCounted) {
  fields().calibrationChannels = 2;
  fields().calibrationPointCount = 3;
  fields().calibration[0][0] = {-123, 23};
  fields().calibration[1][4] = {1000, -32768};
  fields().calibration[2][0] = {555, 555};  // channel 3 is not counted: not sent
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationWrite));
  const Bytes written = lastWritten();
  ASSERT_EQ(written.size(), 63u);
  Bytes points(40, 0);
  points[0] = 0x85, points[1] = 0xFF;    // -123
  points[2] = 23, points[3] = 0;         // 23
  points[36] = 0xE8, points[37] = 0x03;  // 1000
  points[38] = 0x00, points[39] = 0x80;  // -32768
  EXPECT_EQ(written, request(0x12, concat({{0x01, 2, 3}, points})));
  // Like the calibration read, the write starts no reply timer.
  EXPECT_FALSE(clock.isRunning(TimerId::Reply));

  fields().calibrationChannels = 4;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationWrite));
  EXPECT_EQ(lastWritten().size(), 103u);
}

TEST_F(ServiceExchange, NothingIsSentWithoutALogger) {
  // After disconnecting, the request is refused and no bytes go out.
  controller.disconnect();
  EXPECT_FALSE(sendServiceRequest(controller, ServiceRequest::GsmRead));
  EXPECT_TRUE(transport.written.empty());
}

// ---- Replies -------------------------------------------------------------------------------

TEST_F(ServiceExchange, InformationRepliesFillTheFieldsAndTellTheDialog) {
  // Interval bytes 0x2C 0x01 read low byte first give 300.
  const Bytes gsm = reply(84, 0x8B, concat({{0x01, 0x2C, 0x01, 0x09}, text("111", 20), text("", 20),
                                            text("333", 20)}));
  // The GPRS reply's length picks the form: 85 bytes is the long form (32-byte IP, 28-byte APN),
  // 72 the short one (15-byte IP, 32-byte APN).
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
  // The awaited reply code is cleared once a reply is handled, and no message is shown.
  EXPECT_EQ(link.expectedReply, 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ServiceExchange, AShortReplyNeverShowsBytesOfAnEarlierLongerBlock) {
  const Bytes full = reply(84, 0x8B, concat({{0x01, 60, 0, 3}, text("111", 20), text("222", 20), text("333", 20)}));
  ASSERT_TRUE(onServiceReply(controller, receive(full)));
  // 45 = 20 + 25: status, interval, count and a single 20-byte number. The earlier 84-byte block
  // still lies in the receive buffer past rxCount, yet numbers 2 and 3 come out empty, not "222"
  // and "333".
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
  // A failed read fills in the dialog's text, while a write reply shows a message whether it
  // failed or succeeded; GPRS print-write failures use the GPRS set text.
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
    // Started so the check below shows that each handler stops it.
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
  // No failed or write reply changes the fields or delivers to a dialog.
  EXPECT_EQ(fields().gsmNumbers[0], "kept");
  EXPECT_TRUE(host.serviceDeliveries.empty());
}

TEST_F(ServiceExchange, OtherRepliesAndBadCheckBytesAreLeftAlone) {
  // Returns false for a code it does not handle, leaving the reply to other handlers.
  EXPECT_FALSE(onServiceReply(controller, receive(reply(21, 0x56, {0x01}))));
  Bytes corrupt = reply(84, 0x8B, {0x01, 60, 0, 1});
  // Byte 79 is the check byte of an 84-byte frame (84 - 5), so the reply is rejected.
  corrupt[79] ^= 0xFF;
  EXPECT_FALSE(onServiceReply(controller, receive(corrupt)));
  EXPECT_TRUE(host.serviceDeliveries.empty());
}

// The calibration read and write reach the link's own handler whatever the logger type.
TEST_F(ServiceExchange, CalibrationRepliesReachTheOpenDialogThroughTheLink) {
  // Sent through the controller so the link awaits 0x11; the reply then arrives through the
  // transport, the way a real one would.
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationRead));
  Bytes points(40, 0);
  points[0] = 0x85, points[1] = 0xFF;    // channel 1 point 1 standard -12.3
  points[26] = 0xE8, points[27] = 0x03;  // channel 2 point 2 meter 100.0
  transport.deliver(reply(63, 0x11, concat({{0x01, 2, 9}, points})));
  EXPECT_EQ(host.serviceDeliveries, std::vector<ServiceDialog>{ServiceDialog::Calibration});
  EXPECT_EQ(fields().calibrationChannels, 2);
  EXPECT_EQ(fields().calibrationPointCount, kUndefinedPointCount);  // 9 points: undefined
  EXPECT_EQ(fields().calibration[0][0].standard, -123);
  EXPECT_EQ(fields().calibration[1][1].meter, 1000);

  fields().calibrationChannels = 1;
  ASSERT_TRUE(sendServiceRequest(controller, ServiceRequest::CalibrationWrite));
  // The calibration write's reply is shown as a message and ends the exchange as Succeeded.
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
  // Only types 7 and 19 pass the GPRS address reply to the dialog; for types 1 and 5 the remote IP
  // field stays empty.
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
  // No calibration read was sent, so the reply is not delivered anywhere.
  transport.deliver(reply(63, 0x11, {0x01, 2, 3}));
  EXPECT_TRUE(host.serviceDeliveries.empty());
}

// ---- Passwords -----------------------------------------------------------------------------

TEST(PasswordGate, AsksUntilAcceptedThenNotAgainInTheSameRun) {
  AppSettings settings;
  settings.managementPasswordExpected = "site-secret";
  bool unlocked = false;
  int asked = 0;
  // Builds a prompt that counts each time it is asked and returns the given answer, with
  // std::nullopt standing for a cancelled prompt.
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
  // Once the gate has opened, unlocked stays true, so it opens without asking again: three prompts
  // for four calls.
  EXPECT_EQ(passPasswordGate(unlocked, settings, PasswordKind::Management, typing("wrong")), GateResult::Open);
  EXPECT_EQ(asked, 3);

  // The service kind has its own flag and does not accept the management password.
  bool writeUnlocked = false;
  EXPECT_EQ(passPasswordGate(writeUnlocked, settings, PasswordKind::Service, typing("site-secret")),
            GateResult::Refused);
  EXPECT_EQ(passPasswordGate(writeUnlocked, settings, PasswordKind::Service, typing("brumel")), GateResult::Open);
}

}  // namespace
}  // namespace ardeno::testing
