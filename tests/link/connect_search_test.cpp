/*
 * Tests the connect search: how connect() walks the listed ports and baud rates, what it shows the
 * host, and when it stops. Each test fills the fixture's port list and the scripted transport's
 * openable set, calls connect(), then moves the fake clock in steps of 1300 or 2600 ms. It then
 * checks the recorded opens, the frames written, the dialog texts and the settings. Replies are
 * injected with transport.deliver, so a test picks the port and rate at which the logger answers.
 * Later tests preset link.configuredPortFailed, settings.comPort or link.portDevice to reach the
 * stored-port path that runs before the list search.
 */
#include <gmock/gmock.h>

#include "link/link_texts.h"
#include "link_fixture.h"

namespace ardeno::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Open = sim::ScriptedTransport::OpenCall;

// Each entry pairs a number with a device path; the number is what messages show as COMn and what
// settings.comPort holds while that port is tried.
const PortEntry kPortA{1, "/dev/ttyACM0"};
const PortEntry kPortB{17, "/dev/ttyUSB0"};

class ConnectSearch : public LinkFixture {
 protected:
  // Counts identify requests among the written frames: 20 bytes with 0x51 at offset 14, the layout
  // the FrameCodec identify test checks. The bool comparison adds 1 per match.
  int identifyFramesWritten() const {
    int n = 0;
    for (const auto& frame : transport.written) n += frame.size() == 20 && frame[14] == 0x51;
    return n;
  }
};

TEST_F(ConnectSearch, NoPortFoundShowsTheMessageAndOpensNothing) {
  usePorts({});
  controller.connect();
  EXPECT_THAT(host.dialogTexts, ElementsAre(text::kNoDevices));
  EXPECT_THAT(transport.opens, IsEmpty());
  EXPECT_FALSE(clock.isRunning(TimerId::Reply));
}

// No path is in transport.openable, so every open fails. The message keeps list order, and an
// entry numbered 0 is named by its path instead of COMn.
TEST_F(ConnectSearch, NoListedPortOpensNamesEveryPortInTheMessage) {
  usePorts({{5, "/dev/ttyACM4"}, {1, "/dev/ttyACM0"}, {0, "/dev/pts/7"}});
  controller.connect();
  EXPECT_THAT(transport.opens, ElementsAre(Open{"/dev/ttyACM4", 19200}, Open{"/dev/ttyACM0", 19200},
                                           Open{"/dev/pts/7", 19200}));
  EXPECT_THAT(host.dialogTexts,
              ElementsAre("\r\n Connect failed: port COM5,COM1,/dev/pts/7 can not be opened."));
  EXPECT_FALSE(clock.isRunning(TimerId::Reply));
}

// Timeline: connect opens A at 19200 and sends identify, one re-send follows at 1300 ms, and at
// 2600 ms the port is stopped and reopened at the next rate. Each rate therefore lasts 2600 ms,
// and after 115200 the search goes on to the next port. Six opens with two requests each give the
// 12 frames, followed by a single not-found message.
TEST_F(ConnectSearch, SilentPortsAreTriedAt19200Then38400Then115200ThenTheNextPort) {
  transport.openable = {kPortA.path, kPortB.path};
  usePorts({kPortA, kPortB});
  controller.connect();
  EXPECT_EQ(host.progressText, "Connect to the logger. COM:1, Baud:19200");
  EXPECT_TRUE(host.progressVisible);
  EXPECT_EQ(link.workState, kWorkStateIdle);
  EXPECT_TRUE(link.freshConnection);

  clock.advance(1300);
  EXPECT_EQ(identifyFramesWritten(), 2) << "one re-send 1300 ms after the first";
  EXPECT_EQ(transport.opens.size(), 1u);
  clock.advance(1300);
  EXPECT_EQ(transport.opens.back(), (Open{kPortA.path, 38400}));
  EXPECT_EQ(transport.stopRequests, 1);
  clock.advance(2600);
  EXPECT_EQ(transport.opens.back(), (Open{kPortA.path, 115200}));
  EXPECT_EQ(host.progressText, "Connect to the logger. COM:1, Baud:115200");
  clock.advance(2600);
  EXPECT_EQ(transport.opens.back(), (Open{kPortB.path, 19200}));
  // settings.comPort follows the port under test, here kPortB's 17.
  EXPECT_EQ(settings.comPort, 17u);
  clock.advance(3 * 2600);
  EXPECT_THAT(transport.opens,
              ElementsAre(Open{kPortA.path, 19200}, Open{kPortA.path, 38400}, Open{kPortA.path, 115200},
                          Open{kPortB.path, 19200}, Open{kPortB.path, 38400}, Open{kPortB.path, 115200}));
  EXPECT_EQ(identifyFramesWritten(), 12) << "every rate gets the request twice";
  EXPECT_THAT(host.messageTexts(), ElementsAre(text::kLoggerNotFound));
  EXPECT_FALSE(clock.isRunning(TimerId::Reply));
  EXPECT_FALSE(host.progressVisible);
  clock.advance(60000);
  EXPECT_EQ(transport.opens.size(), 6u) << "the search has ended";
}

// A reply at the second rate connects, and that rate is what gets stored.
TEST_F(ConnectSearch, LoggerAnsweringAt38400IsFoundAfter19200Fails) {
  transport.openable = {kPortA.path};
  usePorts({kPortA});
  controller.connect();
  clock.advance(2600);
  ASSERT_EQ(transport.opens.back(), (Open{kPortA.path, 38400}));
  transport.deliver(identifyReply(22, 4));
  EXPECT_TRUE(link.connected);
  EXPECT_EQ(settings.baudRate, 38400);
  EXPECT_THAT(host.messages, IsEmpty());
}

// The reopen of A at 38400 is still recorded, but it fails. The search then moves to B within the
// same tick rather than waiting another 2600 ms.
TEST_F(ConnectSearch, APortThatNoLongerReopensMovesTheSearchOn) {
  transport.openable = {kPortA.path, kPortB.path};
  usePorts({kPortA, kPortB});
  controller.connect();
  transport.openable.erase(kPortA.path);  // unplugged after the first open
  clock.advance(2600);
  EXPECT_THAT(transport.opens,
              ElementsAre(Open{kPortA.path, 19200}, Open{kPortA.path, 38400}, Open{kPortB.path, 19200}));
}

// Once a logger has been found, the next connect goes straight to that port and rate, with no
// search, and restarts syncPhase at 0.
TEST_F(ConnectSearch, NextConnectAfterDisconnectReopensTheSamePortAtTheSameRate) {
  transport.openable = {kPortA.path, kPortB.path};
  usePorts({kPortA, kPortB});
  controller.connect();
  clock.advance(2600);
  transport.deliver(identifyReply(22, 4));
  ASSERT_TRUE(link.connected);
  controller.disconnect();
  EXPECT_FALSE(link.connected);
  EXPECT_EQ(transport.closes, 1);

  transport.opens.clear();
  controller.connect();
  EXPECT_THAT(transport.opens, ElementsAre(Open{kPortA.path, 38400}));
  EXPECT_EQ(link.syncPhase, 0);
}

// The identify reply starts a configuration read. Disconnecting must cancel its reply timer, or
// the timeouts would re-send and later open a search.
TEST_F(ConnectSearch, DisconnectDuringAPendingRequestEndsIt) {
  transport.openable = {kPortA.path};
  usePorts({kPortA});
  controller.connect();
  transport.deliver(identifyReply(22, 4));
  ASSERT_TRUE(clock.isRunning(TimerId::Reply)) << "the configuration read is pending";
  controller.disconnect();
  const std::size_t written = transport.written.size();
  clock.advance(60000);
  EXPECT_EQ(transport.written.size(), written);
  EXPECT_EQ(transport.opens.size(), 1u) << "no connect search starts on its own";
  EXPECT_THAT(host.messages, IsEmpty());
  EXPECT_FALSE(host.progressVisible);
}

// Unlike the tests below, this one leaves link.configuredPortFailed as the fixture sets it, so the
// stored port 17 and rate 9600 are skipped.
TEST_F(ConnectSearch, FirstConnectIgnoresTheStoredPort) {
  settings.comPort = 17;
  settings.baudRate = 9600;
  transport.openable = {kPortA.path, kPortB.path};
  usePorts({kPortA, kPortB});
  controller.connect();
  EXPECT_THAT(transport.opens, ElementsAre(Open{kPortA.path, 19200}));
}

// The stored port is tried first at the stored rate. Its failure sets the flag, resets the rate to
// 19200 and starts the list from its top: A fails to open and B opens.
TEST_F(ConnectSearch, StoredPortThatDoesNotOpenFallsBackToTheList) {
  link.configuredPortFailed = false;
  settings.comPort = 2;  // /dev/ttyACM1, not openable
  settings.baudRate = 57600;
  transport.openable = {kPortB.path};
  usePorts({kPortA, kPortB});
  controller.connect();
  EXPECT_THAT(transport.opens,
              ElementsAre(Open{"/dev/ttyACM1", 57600}, Open{kPortA.path, 19200}, Open{kPortB.path, 19200}));
  EXPECT_TRUE(link.configuredPortFailed);
  EXPECT_EQ(settings.baudRate, 19200);
}

// The stored device is tried at its own rate, then at each search rate, 2600 ms apart. After that
// the list starts at A, and the device found replaces link.portDevice.
TEST_F(ConnectSearch, SilentStoredPortTriesItsRateThenTheOthersThenSearchesTheList) {
  link.configuredPortFailed = false;
  link.portDevice = kPortB.path;
  settings.baudRate = 9600;
  transport.openable = {kPortA.path, kPortB.path};
  usePorts({kPortA, kPortB});
  controller.connect();
  clock.advance(4 * 2600);
  EXPECT_THAT(transport.opens,
              ElementsAre(Open{kPortB.path, 9600}, Open{kPortB.path, 19200}, Open{kPortB.path, 38400},
                          Open{kPortB.path, 115200}, Open{kPortA.path, 19200}));
  transport.deliver(identifyReply(22, 4));
  EXPECT_TRUE(link.connected);
  EXPECT_EQ(link.portDevice, kPortA.path);
}

// A stored number of 65 lies outside the accepted range, so the first port is opened even though
// only kPortB is listed.
TEST_F(ConnectSearch, OutOfRangeStoredPortNumberOpensPortOne) {
  link.configuredPortFailed = false;
  settings.comPort = 65;
  usePorts({kPortB});
  controller.connect();
  EXPECT_EQ(transport.opens.front().path, "/dev/ttyACM0");
}

// A COM number sets both settings.comPort and the device path. A path under /dev/ changes only the
// device and keeps the number. Empty text, 0, 65, a bare prefix, a bare device name and trailing
// letters are all refused.
TEST_F(ConnectSearch, ChoosePortAcceptsNumbersAndPathsAndRefusesOtherText) {
  EXPECT_TRUE(controller.choosePort("COM18"));
  EXPECT_EQ(settings.comPort, 18u);
  EXPECT_EQ(link.portDevice, "/dev/ttyUSB1");
  EXPECT_TRUE(controller.choosePort("/dev/pts/4"));
  EXPECT_EQ(link.portDevice, "/dev/pts/4");
  EXPECT_EQ(settings.comPort, 18u);
  for (const char* bad : {"", "0", "65", "COM", "ttyUSB0", "12a"})
    EXPECT_FALSE(controller.choosePort(bad)) << bad;
}

}  // namespace
}  // namespace ardeno::testing
