#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "families/family_registry.h"
#include "fuzz_support.h"
#include "link/link_controller.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "sim/recording_host.h"
#include "sim/scripted_transport.h"
#include "sim/virtual_clock.h"

// Drives a controller with every registered family through arbitrary blocks, timer expiries, port
// failures and commands. The first bytes choose where the link stands: a fresh Connect waiting for
// the identify reply, or a logger already connected with a chosen type, model code, identify
// length, pending reply and download state. The rest is a list of steps.
namespace {

using namespace ardeno;

using fuzz::Input;

// Logs saved by a download land here, never in the user's folders.
const std::string& scratchFolder() {
  static const std::string folder = fuzz::makeScratchFolder("ardeno-link-fuzz");
  return folder;
}

void runCommand(LinkController& controller, std::uint8_t which) {
  switch (which % 9) {
    case 0:
      controller.download();
      break;
    case 1:
      controller.downloadManual();
      break;
    case 2:
      controller.deleteLogs();
      break;
    case 3:
      controller.deleteManual();
      break;
    case 4:
      controller.property();
      break;
    case 5:
      controller.readConfiguration();
      break;
    case 6:
      controller.setClock();
      break;
    case 7:
      controller.disconnect();
      break;
    default:
      controller.connect();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Input in({bytes, size});
  LinkState link;
  LoggerConfig config;
  // A fresh data set each run, copied over kept storage: allocating its sample arrays anew would
  // take most of the run.
  static const auto pristine = std::make_unique<const LogDataSet>();
  static const auto data = std::make_unique<LogDataSet>();
  *data = *pristine;
  AppSettings settings;
  settings.dataFolder = scratchFolder();
  settings.programFolder = scratchFolder();
  sim::ScriptedTransport transport;
  sim::VirtualClock clock;
  sim::RecordingHost host;
  LinkController controller{link, config, *data, settings, transport, clock, host};
  registerFamilies(controller);
  transport.openable.insert("/dev/ttyACM0");
  controller.setPortLister([] { return std::vector<PortEntry>{{1, "/dev/ttyACM0"}}; });

  const std::uint8_t start = in.byte();
  if (start & 1) {
    controller.connect();
  } else {
    transport.open("/dev/ttyACM0", 19200);
    link.connected = true;
    link.loggerType = (start >> 1) % (kMaxLoggerType + 1);
    link.modelCode = in.word();
    link.identifyLength = in.byte();
    link.expectedReply = in.byte();
    const std::uint8_t flags = in.byte();
    link.dataArrived = flags & 1;
    link.realtimeActive = flags & 2;
    link.workState = (flags >> 2) & 7;
    link.resendCount = static_cast<int>((flags >> 5) & 3) - 1;
    link.packageTotal = in.byte();
    link.packageCounter = in.byte();
    if (flags & 0x80)
      controller.armDownloadWatchdog(link.resendCount);
    else if (link.expectedReply)
      controller.armReplyTimeout(kReplyTimeoutMs, link.resendCount);
    if (link.realtimeActive) clock.start(TimerId::Realtime, 1000);
  }
  host.yesNoAnswer = start & 0x40;
  host.downloadMode = start & 0x80 ? DownloadMode::Manual : DownloadMode::Auto;

  while (!in.empty()) {
    const std::uint8_t step = in.byte();
    switch (step % 8) {
      case 0:
      case 1:
      case 2:
      case 3: {
        // The port hands over what it has read; blocks larger than the frame buffer are cut.
        const auto block = in.take(in.word() % (kFrameBufferSize + 64));
        if (transport.isReading()) transport.deliver(block);
        break;
      }
      case 4:
        clock.advance(100 * (1 + in.byte()));
        break;
      case 5:
        if (transport.isOpen()) transport.failPort();
        break;
      default:
        runCommand(controller, in.byte());
        break;
    }
  }
  // A stalled exchange ends on its own: run the clock until every timer has given up.
  for (int i = 0; i < 200 && (clock.isRunning(TimerId::Reply) || clock.isRunning(TimerId::Download)); ++i)
    clock.advance(1000);
  if (data->sampleCount > kMaxSamples) std::abort();
  fuzz::emptyFolder(scratchFolder());
  return 0;
}
