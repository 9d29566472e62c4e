// Costs on the link's hot paths: checking every received block, building a request, and taking
// one identify reply through the controller (catalogue, channel texts, configuration read).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "sim/recording_host.h"
#include "sim/scripted_transport.h"
#include "sim/virtual_clock.h"

namespace {

using namespace ardeno;

void BM_CheckReply200Bytes(benchmark::State& state) {
  std::vector<std::uint8_t> block(200, 0x5A);
  // The check byte is stored at offset 195 once, outside the loop, so each iteration times only
  // checkReply.
  block[195] = frameCheckByte(block);
  for (auto _ : state) benchmark::DoNotOptimize(checkReply(block));
}
BENCHMARK(BM_CheckReply200Bytes);

void BM_BuildCommandFrame(benchmark::State& state) {
  LinkState link;
  // Ten address characters, as buildCommandFrame reads them from the link.
  link.deviceAddress = {'S', 'N', '0', '0', '0', '0', '0', '0', '0', '1'};
  for (auto _ : state) {
    buildCommandFrame(link, cmd::kReadConfig);
    // Keeps the built frame observable so the build is not optimised away.
    benchmark::DoNotOptimize(link.txBuffer.data());
  }
}
BENCHMARK(BM_BuildCommandFrame);

void BM_IdentifyThroughController(benchmark::State& state) {
  LinkState link;
  LoggerConfig config;
  auto data = std::make_unique<LogDataSet>();
  AppSettings settings;
  sim::ScriptedTransport transport;
  sim::VirtualClock clock;
  sim::RecordingHost host;
  LinkController controller(link, config, *data, settings, transport, clock, host);
  // The scripted transport opens only ports listed as openable, so the port is added before open.
  transport.openable.insert("/dev/ttyACM0");
  transport.open("/dev/ttyACM0", 19200);
  std::vector<std::uint8_t> reply(22, 0);
  const std::uint8_t header[] = {0x01, 0x16, 0x7B, 0x28};
  std::copy(std::begin(header), std::end(header), reply.begin());
  reply[14] = 0x52;
  reply[15] = 1;
  reply[16] = 97;  // eight channels
  // The check byte is written last, after every other byte of the reply is set.
  reply[17] = frameCheckByte(reply);
  for (auto _ : state) {
    // Clearing connected each pass makes every delivered reply take the same identify path.
    // Emptying written stops the record of sent frames from growing over the run.
    link.connected = false;
    transport.written.clear();
    transport.deliver(reply);
    benchmark::DoNotOptimize(link.loggerType);
  }
}
BENCHMARK(BM_IdentifyThroughController);

}  // namespace
