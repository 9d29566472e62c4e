/*
 * Tests how LinkController routes received blocks, port errors, timeouts and user commands to
 * per-logger-type family hooks, and which commands it enables in each link state. The Dispatch
 * fixture registers plain-function hooks that append to the global calls log. Each test therefore
 * asserts on the order and text of hook calls together with host messages, written frames and
 * timer state. connectedAs puts the link into a connected, idle state on an open transport without
 * running the connect search. Two parameterized suites cover how the download watchdog ends a
 * download for each type and model, and which commands are enabled in each state.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "link/link_texts.h"
#include "link_fixture.h"

namespace ardeno::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Family hooks are plain functions; they log their calls here.
std::vector<std::string> calls;

// The row is a template argument, so each registration logs which family it belongs to. Routing
// tests use this to see, for example, that type 8 reaches family 7.
template <int Row>
void downloadHook(LinkController&) {
  calls.push_back("download" + std::to_string(Row));
}
void downloadManualHook(LinkController&) {
  calls.push_back("downloadManual1");
}
template <int Row>
void deleteHook(LinkController&) {
  calls.push_back("delete" + std::to_string(Row));
}
void deleteManualHook(LinkController&) {
  calls.push_back("deleteManual1");
}
template <int Row>
void finishHook(LinkController& link) {
  // Records progressText at the moment of the call, so tests can check the text the controller set
  // just before the finish step.
  calls.push_back("finish" + std::to_string(Row) + ":" + link.link().progressText);
}
void propertyHook7(LinkController&) {
  calls.push_back("property7");
}
// Registered as the realtime stop hook. It clears realtimeActive itself, as a port error relies on
// it doing.
void stopRealtime(LinkController& link) {
  calls.push_back("stopRealtime");
  link.link().realtimeActive = false;
}

class Dispatch : public LinkFixture {
 protected:
  void SetUp() override {
    // calls is a global shared by every test, so it is emptied before each one.
    calls.clear();
    // Only these types get a reply handler. Types 8, 10 and 13 are absent here, yet their replies
    // are ignored silently rather than reported as unknown.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 9, 12, 16, 17, 18, 19, 21}) {
      controller.family(type).onReply = &onReplyFor;
    }
    // Hooks are installed on a few families only, so routing tests can tell which row served a
    // type and spot a type that has no hook.
    controller.family(1).download = &downloadHook<1>;
    controller.family(1).downloadManual = &downloadManualHook;
    controller.family(1).deleteLogs = &deleteHook<1>;
    controller.family(1).deleteManual = &deleteManualHook;
    controller.family(7).download = &downloadHook<7>;
    controller.family(7).deleteLogs = &deleteHook<7>;
    controller.family(7).property = &propertyHook7;
    controller.family(7).finishDownload = &finishHook<7>;
    controller.family(2).finishDownload = &finishHook<2>;
    controller.family(16).finishDownload = &finishHook<16>;
    controller.family(17).finishDownload = &finishHook<17>;
    controller.family(19).finishDownload = &finishHook<19>;
    controller.family(17).download = &downloadHook<17>;
    controller.family(17).deleteLogs = &deleteHook<17>;
    controller.family(21).finishDownload = &finishHook<21>;
    controller.setRealtimeHooks({nullptr, &stopRealtime});
  }

  // Logs the logger type and the block length the family received.
  static void onReplyFor(LinkController& link, std::size_t count) {
    calls.push_back("reply" + std::to_string(link.link().loggerType) + ":" + std::to_string(count));
  }

  // A connected link of the given type, no request pending.
  void connectedAs(int type, int model = 4) {
    link.connected = true;
    link.loggerType = type;
    link.modelCode = static_cast<std::uint16_t>(model);
    link.workState = kWorkStateIdle;
    link.deviceAddress = {'S', 'N', '0', '0', '0', '0', '0', '0', '0', '1'};
    // Opening the transport directly makes it start reading. Repeated calls inside loops stay
    // harmless because inserting an existing path into the set changes nothing.
    transport.openable.insert("/dev/ttyACM0");
    transport.open("/dev/ttyACM0", 19200);
  }

  void deliverBytes(std::size_t n) { transport.deliver(std::vector<std::uint8_t>(n, 0x55)); }
};

// A 9-byte block is dropped, while 10 bytes and 1536 bytes each reach the family whole, in one
// call.
TEST_F(Dispatch, BlocksReachTheFamilyOfTheLoggerTypeOnlyFromTenBytes) {
  connectedAs(12);
  deliverBytes(9);
  deliverBytes(10);
  deliverBytes(1536);
  EXPECT_THAT(calls, ElementsAre("reply12:10", "reply12:1536"));
  EXPECT_TRUE(link.connected);
}

// A port error runs the realtime stop hook, shows an error-icon message and stops reading. It does
// not close the port.
TEST_F(Dispatch, PortErrorBreaksTheConnection) {
  connectedAs(1);
  link.realtimeActive = true;
  transport.failPort();
  EXPECT_FALSE(link.connected);
  EXPECT_THAT(calls, ElementsAre("stopRealtime"));
  EXPECT_THAT(host.messageTexts(), ElementsAre(text::kCableUnplugged));
  EXPECT_EQ(host.messages[0].icon, MessageIcon::Error);
  EXPECT_FALSE(transport.isReading());
  EXPECT_TRUE(transport.isOpen()) << "the port stays open until the next Connect";
}

// The two passes share one fixture, so the logs and messages are cleared and the link is
// reconnected at the start of each pass.
TEST_F(Dispatch, SeventeenByteBlockIsDataLikeAnyOther) {
  // Port errors have their own path; a 17-byte reply (or a cut one) must not look like a pulled
  // cable, with or without a request pending.
  for (bool pending : {false, true}) {
    calls.clear();
    host.messages.clear();
    connectedAs(1);
    link.realtimeActive = true;
    if (pending) controller.readConfiguration();
    deliverBytes(17);
    EXPECT_TRUE(link.connected);
    EXPECT_THAT(calls, ElementsAre("reply1:17"));
    EXPECT_THAT(host.messages, IsEmpty());
    EXPECT_TRUE(transport.isReading());
  }
}

// After a port error the pending read is dropped: expectedReply becomes 0, and in 20 s no re-send,
// timeout message or search happens.
TEST_F(Dispatch, PortErrorWhileARequestIsPendingEndsThatRequest) {
  connectedAs(1);
  controller.readConfiguration();
  const std::size_t opensBefore = transport.opens.size();
  transport.failPort();
  clock.advance(20000);
  EXPECT_THAT(host.messageTexts(), ElementsAre(text::kCableUnplugged))
      << "no connect search and no second message after the cable was pulled";
  EXPECT_EQ(transport.opens.size(), opensBefore);
  EXPECT_EQ(link.expectedReply, 0);
}

// The types with no handler stay silent, while each of the six unknown types produces one
// unknown-type message.
TEST_F(Dispatch, TypesWithoutHandlerIgnoreRepliesOrReportAnUnknownType) {
  for (int ignored : {8, 10, 13}) {
    connectedAs(ignored);
    deliverBytes(22);
  }
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_THAT(host.messages, IsEmpty());
  for (int unknown : {11, 14, 15, 20, 0, 22}) {
    connectedAs(unknown);
    deliverBytes(22);
  }
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>(6, text::kUnknownLoggerType));
}

// A family with no onReply behaves like a type without a handler: no call and no message.
TEST_F(Dispatch, FamilyNotPresentMeansItsRepliesAreIgnored) {
  controller.family(19).onReply = nullptr;
  connectedAs(19);
  deliverBytes(30);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_THAT(host.messages, IsEmpty());
}

// The configuration read allows two re-sends 2600 ms apart, each an exact copy of the first frame.
// The third expiry gives up with a message and hides progress, but keeps the link connected on its
// port.
TEST_F(Dispatch, ReplyTimeoutResendsThenGivesUpWithoutLeavingThePort) {
  connectedAs(1);
  controller.readConfiguration();
  ASSERT_EQ(transport.written.size(), 1u);
  clock.advance(2600);
  clock.advance(2600);
  EXPECT_EQ(transport.written.size(), 3u) << "two re-sends, 2600 ms apart";
  EXPECT_EQ(transport.written[1], transport.written[0]);
  clock.advance(2600);
  EXPECT_EQ(transport.written.size(), 3u);
  EXPECT_FALSE(clock.isRunning(TimerId::Reply));
  EXPECT_FALSE(host.progressVisible);
  EXPECT_THAT(host.messageTexts(), ElementsAre(text::kLoggerNotFound));
  EXPECT_EQ(transport.opens.size(), 1u) << "a connected link does not move to another port";
  EXPECT_TRUE(link.connected);
}

// A count of -1 never runs out. With kReplyTimeoutMs at 1300 ms, 130 s gives 100 re-sends plus the
// first frame, 101 in all, and a late reply still reaches the family.
TEST_F(Dispatch, ResendCountMinusOneResendsWithoutLimit) {
  connectedAs(1);
  buildCommandFrame(link, cmd::kDelete);
  controller.sendFrame();
  controller.armReplyTimeout(kReplyTimeoutMs, -1);
  clock.advance(100 * 1300);
  EXPECT_EQ(transport.written.size(), 101u);
  EXPECT_TRUE(clock.isRunning(TimerId::Reply));
  transport.deliver(reply(20, 0x5A, {1}, "SN00000001"));
  EXPECT_THAT(calls, ElementsAre("reply1:20"));
}

// While nothing has arrived, the watchdog re-sends twice, 2600 ms apart, and the dialog buttons
// stay disabled. The third tick clears expectedReply, shows the no-logs text and enables the
// buttons. No finish hook runs because receivedTotal is 0.
TEST_F(Dispatch, DownloadWatchdogResendsWhileNothingArrivedThenEndsByType) {
  connectedAs(2);
  host.openMessageDialog("Downloading data, please wait...", false);
  buildCommandFrame(link, cmd::kDownload);
  controller.sendFrame();
  link.expectedReply = 0x58;
  controller.armDownloadWatchdog(2);
  clock.advance(2 * 2600);
  EXPECT_EQ(transport.written.size(), 3u);
  EXPECT_FALSE(host.dialogButtonsEnabled);
  clock.advance(2600);
  EXPECT_FALSE(clock.isRunning(TimerId::Download));
  EXPECT_EQ(link.expectedReply, 0);
  EXPECT_EQ(host.dialogTexts.back(), text::kNoLogsFound);
  EXPECT_TRUE(host.dialogButtonsEnabled);
  EXPECT_THAT(calls, IsEmpty());
}

// The first tick consumes the dataArrived flag and keeps waiting. The next tick, with no new data,
// ends the download through family 7's finish step, and nothing is re-sent.
TEST_F(Dispatch, DownloadWatchdogWaitsWhileDataArrives) {
  connectedAs(7);
  controller.armDownloadWatchdog(2);
  link.receivedTotal = 500;
  link.dataArrived = true;
  clock.advance(2600);
  EXPECT_TRUE(clock.isRunning(TimerId::Download));
  EXPECT_FALSE(link.dataArrived);
  EXPECT_THAT(calls, IsEmpty());
  clock.advance(2600);
  EXPECT_FALSE(clock.isRunning(TimerId::Download));
  EXPECT_THAT(calls, ElementsAre("finish7:"));
  EXPECT_TRUE(transport.written.empty()) << "data had arrived, so nothing is re-sent";
}

// Each tick adds 2600 ms of silence. With a stall time of 0 the first silent tick ends the stream.
// With 10000 ms, three silent ticks make 7800 ms, which is still short, and the fourth makes 10400
// ms, which ends it. Both rows use finishHook<1> so that they expect the same log entry.
TEST_F(Dispatch, StreamsEndAtTheFirstSilentPeriodPackageDownloadsWaitTheirRowsStallTime) {
  struct Case {
    int type;
    int stallMs;
    int silentTicksBeforeEnd;
  };
  for (const Case c : {Case{7, 0, 1}, Case{1, 10000, 4}}) {
    SCOPED_TRACE(c.type);
    calls.clear();
    connectedAs(c.type);
    controller.family(c.type).stallMs = c.stallMs;
    controller.family(c.type).finishDownload = &finishHook<1>;
    controller.armDownloadWatchdog(2);
    link.receivedTotal = 500;
    link.dataArrived = true;
    clock.advance(2600);
    for (int tick = 1; tick < c.silentTicksBeforeEnd; ++tick) {
      clock.advance(2600);
      EXPECT_TRUE(clock.isRunning(TimerId::Download)) << "silent tick " << tick;
    }
    EXPECT_THAT(calls, IsEmpty());
    clock.advance(2600);
    EXPECT_FALSE(clock.isRunning(TimerId::Download));
    EXPECT_THAT(calls, ElementsAre("finish1:"));
  }
}

// A port error ends a running download through its finish step, which sees the progress text with
// the byte total. It also stops the watchdog and enables the dialog buttons.
TEST_F(Dispatch, PortErrorDuringADownloadRunsItsEndStep) {
  connectedAs(2);
  controller.armDownloadWatchdog(2);
  link.receivedTotal = 300;
  transport.failPort();
  EXPECT_THAT(calls, ElementsAre("finish2:Received total data: 300 bytes!"));
  EXPECT_TRUE(host.dialogButtonsEnabled);
  EXPECT_THAT(host.messageTexts(), ElementsAre(text::kCableUnplugged));
  EXPECT_FALSE(clock.isRunning(TimerId::Download));
}

// When idle, blocks under 10 bytes are dropped. While the watchdog runs, even 2 bytes are passed
// to the family.
TEST_F(Dispatch, ShortBlocksReachTheFamilyOnlyWhileADownloadRuns) {
  connectedAs(2);
  deliverBytes(2);
  EXPECT_THAT(calls, IsEmpty());
  controller.armDownloadWatchdog(2);
  deliverBytes(2);  // the end of a reply the transport cut at its block size
  EXPECT_THAT(calls, ElementsAre("reply2:2"));
}

// Besides the type, the model picks the finishing family: type 19 with model 70 ends through
// family 7.
struct DownloadEndCase {
  int type;
  int model;
  int received;
  std::string expected;  // "" = nothing called; a text = the dialog shows it, no finish step
};

class DownloadEnd : public Dispatch, public ::testing::WithParamInterface<DownloadEndCase> {};

TEST_P(DownloadEnd, EndsTheStreamOfItsType) {
  const DownloadEndCase& c = GetParam();
  connectedAs(c.type, c.model);
  link.receivedTotal = c.received;
  // With 0 re-sends and no data, one 2600 ms tick ends the download. The expected string then
  // decides which outcome to check.
  controller.armDownloadWatchdog(0);
  clock.advance(2600);
  if (c.expected.rfind("finish", 0) == 0) {
    EXPECT_THAT(calls, ElementsAre(c.expected));
    EXPECT_TRUE(host.dialogButtonsEnabled);
  } else if (c.expected.empty()) {
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_THAT(host.dialogTexts, IsEmpty());
  } else {
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_EQ(host.dialogTexts.back(), c.expected);
    EXPECT_TRUE(host.dialogButtonsEnabled);
  }
}

// Limits by row: type 2 shows no logs at 21 bytes and finishes at 22. Type 16 shows no logs only
// at 19 of the three totals tried, finishing at 18 and at 20. Type 21 splits at 21 and 22 like
// type 2, but finishes with an empty progress text. Type 10 does nothing at all.
INSTANTIATE_TEST_SUITE_P(
    ByType, DownloadEnd,
    ::testing::Values(DownloadEndCase{2, 1, 21, text::kNoLogsFound},
                      DownloadEndCase{2, 1, 22, "finish2:Received total data: 22 bytes!"},
                      DownloadEndCase{16, 39, 19, text::kNoLogsFound},
                      DownloadEndCase{16, 39, 18, "finish16:Received total data: 18 bytes!"},
                      DownloadEndCase{16, 39, 20, "finish16:Received total data: 20 bytes!"},
                      DownloadEndCase{21, 21, 21, text::kNoLogsFound},
                      DownloadEndCase{21, 21, 22, "finish21:"}, DownloadEndCase{19, 70, 40, "finish7:"},
                      DownloadEndCase{19, 57, 40, "finish19:"}, DownloadEndCase{19, 64, 40, "finish19:"},
                      DownloadEndCase{17, 80, 40, "finish17:"}, DownloadEndCase{10, 40, 0, ""}));

// download() clears the log, shows every channel and zeroes receivedTotal before the mode is
// applied: Manual goes to downloadManual, Auto to download, and Exit to nothing. Types 8, 9 and 10
// are served by other rows' hooks.
TEST_F(Dispatch, DownloadPreparesTheLogAndRoutesByType) {
  connectedAs(1);
  data->sampleCount = 1234;
  data->channelShown.fill(0);
  link.receivedTotal = 99;
  host.downloadMode = DownloadMode::Manual;
  controller.download();
  EXPECT_EQ(data->sampleCount, 0u);
  EXPECT_THAT(data->channelShown, ::testing::Each(1));
  EXPECT_EQ(link.receivedTotal, 0);
  host.downloadMode = DownloadMode::Auto;
  controller.download();
  host.downloadMode = DownloadMode::Exit;
  controller.download();
  EXPECT_THAT(calls, ElementsAre("downloadManual1", "download1"));

  calls.clear();
  for (int type : {8, 9, 10, 17, 19}) {
    connectedAs(type);
    controller.download();
  }
  EXPECT_THAT(calls, ElementsAre("download7", "download1", "download1", "download17"))
      << "type 19 has no download registered here";
}

// Type 10 with model 40 asks the delete-all question and deletes through family 1 only on yes.
// Type 1 with model 4 asks for the delete mode instead, with Manual going to deleteManual and
// Cancel to nothing.
TEST_F(Dispatch, DeleteAsksOneQuestionForDeleteAllModelsAndOffersAutoManuOtherwise) {
  connectedAs(10, 40);
  host.yesNoAnswer = false;
  controller.deleteLogs();
  EXPECT_THAT(calls, IsEmpty());
  host.yesNoAnswer = true;
  controller.deleteLogs();
  EXPECT_THAT(host.questions, ElementsAre(text::kDeleteAllQuestion, text::kDeleteAllQuestion));
  EXPECT_THAT(calls, ElementsAre("delete1"));

  calls.clear();
  host.questions.clear();
  connectedAs(1, 4);
  host.deleteMode = DeleteMode::Manual;
  controller.deleteLogs();
  host.deleteMode = DeleteMode::Cancel;
  controller.deleteLogs();
  EXPECT_THAT(host.questions, ElementsAre("delete mode", "delete mode"));
  EXPECT_THAT(calls, ElementsAre("deleteManual1"));

  calls.clear();
  for (int type : {8, 17}) {
    connectedAs(type, 50);
    controller.deleteLogs();
  }
  EXPECT_THAT(calls, ElementsAre("delete7", "delete17"));

  // Types without manual logs never send the manual-log delete: the MANU command codes mean
  // something else to them. They get the plain question.
  calls.clear();
  host.questions.clear();
  // Type 9 gets the plain question even though Manual is selected. Calling deleteManual or
  // downloadManual directly does nothing for it.
  connectedAs(9, 4);
  host.deleteMode = DeleteMode::Manual;
  host.yesNoAnswer = true;
  controller.deleteLogs();
  controller.deleteManual();
  controller.downloadManual();
  EXPECT_THAT(host.questions, ElementsAre(text::kDeleteAllQuestion));
  EXPECT_THAT(calls, ElementsAre("delete1"));
}

// With tracing on, the trace pane is shown before the type's pane, and family 7's property hook
// runs in place of a read. With tracing off, each type shows its own pane and writes exactly one
// read-configuration frame.
TEST_F(Dispatch, PropertyShowsThePaneOfTheTypeThenReadsOrAsksTheFamily) {
  connectedAs(8);
  link.traceEnabled = true;
  controller.property();
  EXPECT_THAT(host.shownPanes, ElementsAre(kSerialTracePane, 166));
  EXPECT_THAT(calls, ElementsAre("property7"));
  EXPECT_TRUE(transport.written.empty());

  link.traceEnabled = false;
  for (const auto& [type, pane] : std::vector<std::pair<int, int>>{{2, 164},
                                                                   {3, 164},
                                                                   {4, 173},
                                                                   {5, 167},
                                                                   {6, 167},
                                                                   {16, 197},
                                                                   {17, 205},
                                                                   {18, 4002},
                                                                   {19, 243},
                                                                   {21, 244},
                                                                   {1, 4001},
                                                                   {9, 4001},
                                                                   {12, 4001},
                                                                   {10, 4001}}) {
    connectedAs(type);
    transport.written.clear();
    controller.property();
    EXPECT_THAT(host.shownPanes, ElementsAre(pane)) << "type " << type;
    ASSERT_EQ(transport.written.size(), 1u);
    EXPECT_EQ(transport.written[0][14], cmd::kReadConfig);
  }
}

struct EnablingCase {
  bool connected;
  bool realtime;
  int workState;
  int type;
  int model;
  std::vector<bool> expected;  // connect, disconnect, port, download, download manu, realtime,
                               // stop realtime, log/stop, standby
};

// Enabling derives only from LinkFixture, so only families 1 and 19 have manual hooks. Manual
// commands can therefore be enabled for type 1 or 19 and for no other type.
class Enabling : public LinkFixture, public ::testing::WithParamInterface<EnablingCase> {
 protected:
  // The manual-log commands are offered where the type's row has them, as the families fill them.
  void SetUp() override {
    for (int type : {1, 19}) {
      controller.family(type).downloadManual = &downloadManualHook;
      controller.family(type).deleteManual = &deleteManualHook;
    }
  }
};

TEST_P(Enabling, FollowsTheLinkState) {
  const EnablingCase& c = GetParam();
  link.connected = c.connected;
  link.realtimeActive = c.realtime;
  link.workState = static_cast<std::uint8_t>(c.workState);
  link.loggerType = c.type;
  link.modelCode = static_cast<std::uint16_t>(c.model);
  const std::vector<bool> actual = {
      controller.canConnect(),      controller.canDisconnect(),     controller.canChoosePort(),
      controller.canDownload(),     controller.canDownloadManual(), controller.canStartRealtime(),
      controller.canStopRealtime(), controller.canLogOrStop(),      controller.canStandby()};
  EXPECT_EQ(actual, c.expected);
  // Delete and property are enabled exactly when download is, and delete-manual exactly when
  // download-manual is, so only the nine values in the vector are listed per case.
  EXPECT_EQ(controller.canDelete(), controller.canDownload());
  EXPECT_EQ(controller.canProperty(), controller.canDownload());
  EXPECT_EQ(controller.canDeleteManual(), controller.canDownloadManual());
}

// Rows include: disconnected with realtime still flagged allows only port choice, workState 1 with
// type 8 allows standby alone, and workState 3 allows download-manual but not download.
INSTANTIATE_TEST_SUITE_P(
    States, Enabling,
    ::testing::Values(
        EnablingCase{false, false, 2, 0, 0, {true, false, true, false, false, false, false, false, false}},
        EnablingCase{true, false, 2, 1, 4, {false, true, false, true, true, true, false, false, false}},
        EnablingCase{true, true, 4, 1, 4, {false, false, false, false, false, false, true, false, false}},
        EnablingCase{false, true, 4, 1, 4, {false, false, true, false, false, false, false, false, false}},
        EnablingCase{true, false, 2, 2, 1, {false, true, false, true, false, false, false, false, false}},
        EnablingCase{true, false, 2, 9, 4, {false, true, false, true, false, true, false, false, false}},
        EnablingCase{true, false, 2, 12, 4, {false, true, false, true, false, true, false, false, false}},
        EnablingCase{true, false, 2, 19, 23, {false, true, false, true, true, false, false, false, false}},
        EnablingCase{true, true, 4, 19, 64, {false, false, false, false, false, false, true, false, false}},
        EnablingCase{true, false, 2, 16, 39, {false, true, false, true, false, false, false, false, false}},
        EnablingCase{true, false, 2, 7, 97, {false, true, false, true, false, false, false, true, false}},
        EnablingCase{true, false, 1, 8, 3, {false, true, false, false, false, false, false, false, true}},
        EnablingCase{true, false, 3, 1, 4, {false, true, false, false, true, false, false, false, false}}));

}  // namespace
}  // namespace ardeno::testing
