/*
 * Provides the shared fixture for the link tests. One LinkController is built over a LinkState, a
 * LoggerConfig, a LogDataSet and AppSettings, and it talks to a scripted transport, a virtual
 * clock and a recording host, so tests drive connects and deliver reply bytes without hardware.
 * Static helpers build well-formed reply frames, or truncated ones, and connectWith wraps the port
 * setup and connect sequence.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/frame_codec.h"
#include "link/link_controller.h"
#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"
#include "sim/recording_host.h"
#include "sim/scripted_transport.h"
#include "sim/virtual_clock.h"

namespace ardeno::testing {

// A controller wired to a scripted transport, a virtual clock and a recording host.
struct LinkFixture : ::testing::Test {
  LinkState link;
  LoggerConfig config;
  // The controller gets *data by reference; it is declared last because members are built in
  // declaration order, and every reference it takes must name a member already built.
  std::unique_ptr<LogDataSet> data = std::make_unique<LogDataSet>();
  AppSettings settings;
  sim::ScriptedTransport transport;
  sim::VirtualClock clock;
  sim::RecordingHost host;
  LinkController controller{link, config, *data, settings, transport, clock, host};

  // The lambda captures its own copy of ports, so the list stays valid after this call returns.
  void usePorts(std::vector<PortEntry> ports) {
    controller.setPortLister([ports] { return ports; });
  }

  // A reply frame of `length` bytes: header, address, code, payload (zero-filled), right check
  // byte, trailer.
  static std::vector<std::uint8_t> reply(std::size_t length, std::uint8_t code,
                                         std::vector<std::uint8_t> payload = {},
                                         const char* address = "LOG0000042") {
    // Needs length of at least 20, a payload of at most length - 20 bytes and ten readable address
    // characters; for identifyReply(22, 4) the payload {1, 4} sits at bytes 15 and 16, the check
    // at 17 and the trailer at 18 to 21.
    std::vector<std::uint8_t> frame(length, 0);
    const std::uint8_t header[] = {0x01, 0x16, 0x7B, 0x28};
    const std::uint8_t trailer[] = {0x29, 0x7D, 0x7E, 0x04};
    std::copy(std::begin(header), std::end(header), frame.begin());
    for (int i = 0; i < 10; ++i) frame[4 + i] = static_cast<std::uint8_t>(address[i]);
    frame[14] = code;
    std::copy(payload.begin(), payload.end(), frame.begin() + 15);
    std::uint8_t check = 0;
    // The check is the XOR of bytes 4 up to length - 6, that is the address, the code and the
    // payload, leaving out header, check and trailer.
    for (std::size_t i = 4; i + 5 < length; ++i) check ^= frame[i];
    frame[length - 5] = check;
    std::copy(std::begin(trailer), std::end(trailer), frame.end() - 4);
    return frame;
  }

  static std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> block, std::size_t length) {
    block.resize(length);
    return block;
  }

  // An identify reply has code 0x52 and a payload of the status byte followed by the model byte;
  // status 1 is the ready case.
  static std::vector<std::uint8_t> identifyReply(std::size_t length, int model, std::uint8_t status = 1) {
    return reply(length, 0x52, {status, static_cast<std::uint8_t>(model)});
  }

  // Connects through the scripted port "/dev/ttyACM0" with the given identify reply.
  void connectWith(const std::vector<std::uint8_t>& identify) {
    transport.openable.insert("/dev/ttyACM0");
    usePorts({{1, "/dev/ttyACM0"}});
    controller.connect();
    transport.deliver(identify);
  }

  // Gives an empty vector when nothing has been written, so a comparison fails instead of reading
  // back() of an empty list.
  std::vector<std::uint8_t> lastWritten() const {
    return transport.written.empty() ? std::vector<std::uint8_t>{} : transport.written.back();
  }
};

}  // namespace ardeno::testing
