// The real serial transport against the simulator on a pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "link/event_loop.h"
#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "link/link_texts.h"
#include "link/serial_transport.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "sim/logger_server.h"
#include "sim/pty_port.h"
#include "sim/recording_host.h"

namespace ardeno {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The whole program side: real transport and event loop, recording host.
struct ProgramSide {
  LinkState link;
  LoggerConfig config;
  std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
  AppSettings settings;
  // The one event loop serves both as the transport's reader and as the controller's clock, so
  // port reads and timers all advance inside runUntil.
  EventLoop loop;
  SerialTransport transport{loop};
  sim::RecordingHost host;
  LinkController controller{link, config, *data, settings, transport, loop, host};

  // The lister always offers the simulator's device alone, under number 0, so connect has only
  // that path to try.
  explicit ProgramSide(const std::string& device) {
    controller.setPortLister([device] { return std::vector<PortEntry>{{0, device}}; });
  }
  // Closes the port so the simulator is not left holding an open link.
  ~ProgramSide() { transport.close(); }

  // Tests wrap this in ASSERT_TRUE, so a hang ends as a failure once the 20 s default limit
  // passes.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    return loop.runUntil(done, limit);
  }
};

// Simulator options with only baud rate, logger type and model set; type 1 and model 4 by default.
sim::DeviceOptions logger(int baud, int type = 1, int model = 4) {
  sim::DeviceOptions options;
  options.baud = baud;
  options.loggerType = type;
  options.modelCode = model;
  return options;
}

// The simulator understands only 38400 baud, so the program must move on from 19200 and store
// 38400 in the settings; exactly one understood request shows the earlier ones were garbled.
TEST(SerialLink, LoggerAnsweringAt38400OnlyIsFoundAfter19200Fails) {
  sim::LoggerServer server(sim::makeDeviceModel(logger(38400)));
  server.start();
  ProgramSide program(server.path());
  program.controller.connect();
  ASSERT_TRUE(program.runUntil([&] { return program.link.connected; }));
  EXPECT_EQ(program.settings.baudRate, 38400);
  EXPECT_EQ(program.link.loggerType, 1);
  EXPECT_EQ(program.link.modelCode, 4);
  EXPECT_EQ(std::string(program.link.deviceAddress.begin(), program.link.deviceAddress.end()), "SIM0000001");
  EXPECT_EQ(server.requestsUnderstood(), 1) << "the requests at 19200 were not understood";
  EXPECT_THAT(program.host.messages, IsEmpty());
}

TEST(SerialLink, LoggerAnsweringJustBeforeTheResendIsIdentified) {
  // The identify request is re-sent after 1300 ms; a reply sent at 1200 ms is still being read
  // (the 130 ms quiet gap) when the re-send goes out.
  for (int delayMs : {1100, 1200}) {
    sim::DeviceOptions options = logger(19200);
    options.answerDelayMs = delayMs;
    sim::LoggerServer server(sim::makeDeviceModel(options));
    server.start();
    ProgramSide program(server.path());
    program.controller.connect();
    // Also stops on any message, so a failure ends the wait at once instead of after 20 s.
    ASSERT_TRUE(program.runUntil([&] { return program.link.connected || !program.host.messages.empty(); }))
        << delayMs;
    EXPECT_TRUE(program.link.connected) << delayMs;
    EXPECT_EQ(program.settings.baudRate, 19200) << delayMs;
    EXPECT_THAT(program.host.messages, IsEmpty()) << delayMs;
  }
}

TEST(SerialLink, EveryIdentifyLengthNamesItsTypeThroughThePort) {
  // For model 200 the reply length alone decides the type: 22 gives 19, 23 gives 7, 47 gives 5 and
  // 51 gives 2.
  const std::pair<std::size_t, int> lengths[] = {{22, 19}, {23, 7}, {47, 5}, {51, 2}};
  for (const auto& [length, type] : lengths) {
    sim::DeviceOptions options = logger(19200, 1, 200);
    options.identifyLength = length;
    // Limit bytes 0xC9 and 0xC8 become high limits -55 and -56; only the 51-byte reply is checked
    // for them.
    options.limitBytes = {0xC9, 10, 0xC8, 5};
    sim::LoggerServer server(sim::makeDeviceModel(options));
    server.start();
    ProgramSide program(server.path());
    program.controller.connect();
    ASSERT_TRUE(program.runUntil([&] { return program.link.connected; })) << length;
    EXPECT_EQ(program.link.loggerType, type) << length;
    EXPECT_EQ(program.link.identifyLength, static_cast<int>(length));
    if (length == 51) {
      EXPECT_EQ(program.config.highLimit[0], -55);
      EXPECT_EQ(program.config.highLimit[1], -56);
    }
  }
}

TEST(SerialLink, FaultyIdentifyRepliesGiveTheirMessages) {
  struct Case {
    sim::Fault fault;
    std::uint8_t status;
    std::vector<std::string> messages;
  };
  // A bad check byte and a wrong length each show one message; status 0 ends the attempt silently.
  const Case cases[] = {
      {sim::Fault::BadCheckByte, 1, {text::kCrcInvalid}},
      {sim::Fault::WrongLength, 1, {text::kConnectFailed}},
      {sim::Fault::None, 0, {}},
  };
  for (const Case& c : cases) {
    sim::DeviceOptions options = logger(19200);
    options.fault = c.fault;
    options.status = c.status;
    sim::LoggerServer server(sim::makeDeviceModel(options));
    server.start();
    ProgramSide program(server.path());
    program.controller.connect();
    // Ends with a message, or (status 0) silently with the time-out stopped.
    ASSERT_TRUE(program.runUntil([&] {
      // The silent case is recognised by one understood request and the reply time-out no longer
      // running.
      return !program.host.messages.empty() ||
             (server.requestsUnderstood() == 1 && !program.loop.isRunning(TimerId::Reply));
    }));
    EXPECT_FALSE(program.link.connected);
    EXPECT_EQ(program.host.messageTexts(), c.messages);
  }
}

TEST(SerialLink, LoggerVanishingMidExchangeBreaksTheConnection) {
  sim::DeviceOptions options = logger(19200);
  options.fault = sim::Fault::Vanish;
  // Once the simulator has vanished, the program must report an unplugged cable and drop the
  // connection.
  options.faultFrom = 2;  // identifies itself, then disappears at the configuration read
  sim::LoggerServer server(sim::makeDeviceModel(options));
  server.start();
  ProgramSide program(server.path());
  program.controller.connect();
  ASSERT_TRUE(program.runUntil([&] { return !program.host.messages.empty(); }));
  EXPECT_TRUE(server.vanished());
  EXPECT_FALSE(program.link.connected);
  EXPECT_THAT(program.host.messageTexts(), ElementsAre(text::kCableUnplugged));
}

// Records what the transport hands over, without a controller.
struct BlockRecorder : TransportListener {
  std::vector<std::size_t> blocks;
  std::vector<std::vector<std::uint8_t>> contents;
  int portErrors = 0;
  void onBlock(std::span<const std::uint8_t> block) override {
    blocks.push_back(block.size());
    contents.emplace_back(block.begin(), block.end());
  }
  void onPortError() override { ++portErrors; }
};

// Opens the transport at 19200 on a bare pseudo-terminal with the recorder as listener, so block
// splitting is seen as the transport produces it.
struct RawLine : ::testing::Test {
  sim::PtyPort logger;
  EventLoop loop;
  SerialTransport transport{loop};
  BlockRecorder recorder;
  void SetUp() override {
    transport.setListener(&recorder);
    ASSERT_TRUE(transport.open(logger.path(), 19200));
  }
  void TearDown() override { transport.close(); }
};

// 2236 bytes arrive as a full block of 1536 and then 700; the bytes follow i * 7 mod 256, so
// joining both blocks back into the burst shows nothing was lost, repeated or reordered.
TEST_F(RawLine, LongBurstArrivesAsFullBlocksThenTheRest) {
  std::vector<std::uint8_t> burst(1536 + 700);
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(logger.write(burst));
  ASSERT_TRUE(loop.runUntil([&] { return recorder.blocks.size() == 2; }, 5s));
  // Runs another 300 ms to show no third block follows.
  loop.runFor(300ms);
  EXPECT_THAT(recorder.blocks, ElementsAre(1536, 700));
  std::vector<std::uint8_t> joined = recorder.contents[0];
  joined.insert(joined.end(), recorder.contents[1].begin(), recorder.contents[1].end());
  EXPECT_EQ(joined, burst);
}

// A 400 ms pause between the writes exceeds the quiet gap, so the two writes arrive as two blocks
// with their own bytes.
TEST_F(RawLine, BlocksAreSplitByAQuietGap) {
  const std::vector<std::uint8_t> first(30, 0x11), second(12, 0x22);
  logger.write(first);
  std::this_thread::sleep_for(400ms);
  logger.write(second);
  ASSERT_TRUE(loop.runUntil([&] { return recorder.blocks.size() == 2; }, 5s));
  EXPECT_EQ(recorder.contents, (std::vector<std::vector<std::uint8_t>>{first, second}));
}

// The 400 ms wait makes the single byte a block of its own, and only the later 20-byte block is
// delivered.
TEST_F(RawLine, SingleStrayByteIsDropped) {
  const std::uint8_t stray[] = {0x7F};
  logger.write(stray);
  loop.runFor(400ms);
  const std::vector<std::uint8_t> reply(20, 0x33);
  logger.write(reply);
  ASSERT_TRUE(loop.runUntil([&] { return !recorder.blocks.empty(); }, 5s));
  EXPECT_THAT(recorder.blocks, ElementsAre(20));
}

TEST_F(RawLine, WritingKeepsInputAlreadyReceived) {
  // A late answer to the previous request is still arriving when the request is sent again.
  const std::vector<std::uint8_t> late(22, 0x44);
  logger.write(late);
  std::this_thread::sleep_for(30ms);  // inside the 130 ms gap: the block is not complete yet
  LinkState link;
  // Puts the identify request into link.txBuffer; the first txLength bytes are sent, 20 as checked
  // below.
  buildIdentifyFrame(link);
  ASSERT_TRUE(transport.write(std::span<const std::uint8_t>(link.txBuffer.data(), link.txLength)));
  const auto request = logger.readBurst(1000);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->size(), 20u);
  ASSERT_TRUE(loop.runUntil([&] { return !recorder.blocks.empty(); }, 5s));
  // After the write, the 22 late bytes still arrive whole as one block.
  EXPECT_EQ(recorder.contents, std::vector<std::vector<std::uint8_t>>{late});
}

// A 1537-byte burst gives a full 1536-byte block and a 1-byte block; the 1-byte remainder is
// delivered, unlike a lone stray byte.
TEST_F(RawLine, OneByteLeftOfALongBurstIsDelivered) {
  std::vector<std::uint8_t> burst(1537);
  for (std::size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<std::uint8_t>(i * 3);
  ASSERT_TRUE(logger.write(burst));
  ASSERT_TRUE(loop.runUntil([&] { return recorder.blocks.size() == 2; }, 5s));
  EXPECT_THAT(recorder.blocks, ElementsAre(1536, 1));
  EXPECT_EQ(recorder.contents[1].front(), burst.back());
}

// After requestStop nothing read is handed on. After reopening, a hang-up gives one port error,
// and 200 ms more shows it is not reported again.
TEST_F(RawLine, VanishingDeviceIsAPortErrorAndStoppedReaderDeliversNothing) {
  transport.requestStop();
  const std::vector<std::uint8_t> late(25, 0x66);
  logger.write(late);
  loop.runFor(300ms);
  EXPECT_THAT(recorder.blocks, IsEmpty());

  ASSERT_TRUE(transport.open(logger.path(), 19200));
  logger.hangUp();
  ASSERT_TRUE(loop.runUntil([&] { return recorder.portErrors > 0; }, 5s));
  loop.runFor(200ms);
  EXPECT_EQ(recorder.portErrors, 1);
}

// A second transport cannot open a port already held, but it can once the first transport closes
// it.
TEST(SerialTransportOpen, RefusesMissingDevicesAndSecondUsers) {
  EventLoop loop;
  SerialTransport transport(loop);
  EXPECT_FALSE(transport.open("/dev/ardeno-no-such-port", 19200));
  EXPECT_FALSE(transport.isOpen());
  sim::PtyPort logger;
  ASSERT_TRUE(transport.open(logger.path(), 19200));
  SerialTransport other(loop);
  EXPECT_FALSE(other.open(logger.path(), 19200)) << "the port is held exclusively";
  transport.close();
  EXPECT_TRUE(other.open(logger.path(), 19200));
  other.close();
}

// A port is a character device. A regular file, a folder or a FIFO given as the port is refused
// before anything is written into it.
TEST(SerialTransportOpen, RefusesAnythingButACharacterDevice) {
  // mkdtemp fills in the XXXXXX, so the folder is new; a regular file, the folder itself and a
  // FIFO are each refused, and the file's unchanged contents show nothing was written into it.
  char pattern[] = "/tmp/ardeno-port-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const std::string file = folder + "/notes.txt";
  std::ofstream(file) << "precious";
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
  EventLoop loop;
  SerialTransport transport(loop);
  for (const std::string& path : {file, folder, folder + "/fifo"}) {
    EXPECT_FALSE(transport.open(path, 19200)) << path;
    EXPECT_FALSE(transport.isOpen()) << path;
  }
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ardeno
