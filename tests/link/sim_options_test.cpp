/*
 * Tests the simulator's command-line parsing and its device model. parseDeviceOptions returns a
 * variant holding either the parsed DeviceOptions or an error text, so each test checks which
 * alternative came back. The device test builds a DeviceModel from options and feeds request bytes
 * to answer, where an empty reply means the device stayed silent.
 */
#include "sim/sim_options.h"

#include <gtest/gtest.h>

#include <variant>

#include "sim/device_model.h"

namespace ardeno::sim {
namespace {

TEST(SimOptions, ReadsEveryOption) {
  const auto parsed = parseDeviceOptions({"--type", "7", "--model", "69", "--baud", "115200", "--length",
                                          "51", "--status", "0", "--serial", "X1", "--fault", "late",
                                          "--fault-from", "3", "--late-by", "2450"});
  // The streamed message runs only when the assertion fails, which is exactly when the variant
  // holds the error string, so std::get cannot throw here and the parser's own error text is
  // shown.
  ASSERT_TRUE(std::holds_alternative<DeviceOptions>(parsed)) << std::get<std::string>(parsed);
  const DeviceOptions& o = std::get<DeviceOptions>(parsed);
  EXPECT_EQ(o.loggerType, 7);
  EXPECT_EQ(o.modelCode, 69);
  EXPECT_EQ(o.baud, 115200);
  EXPECT_EQ(o.identifyLength, 51u);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.serial, "X1");
  EXPECT_EQ(o.fault, Fault::Late);
  EXPECT_EQ(o.faultFrom, 3);
  EXPECT_EQ(o.lateMs, 2450);
}

TEST(SimOptions, RefusesBadCommandLines) {
  // Each line is refused for one reason: no options at all, no --model, a type or model value out
  // of range, a length of 30, an eleven-character serial, an unknown fault name, a negative
  // --late-by, --baud with no value, and an unknown flag.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--type", "1"},
      {"--type", "22", "--model", "1"},
      {"--type", "1", "--model", "256"},
      {"--type", "1", "--model", "4", "--length", "30"},
      {"--type", "1", "--model", "4", "--serial", "ELEVENCHARS"},
      {"--type", "1", "--model", "4", "--fault", "explode"},
      {"--type", "1", "--model", "4", "--late-by", "-1"},
      {"--type", "1", "--model", "4", "--baud"},
      {"--type", "1", "--model", "4", "--colour", "red"},
  };
  for (const auto& args : bad) EXPECT_TRUE(std::holds_alternative<std::string>(parseDeviceOptions(args)));
}

TEST(SimDevice, IdentifiesWithTheLengthOfItsTypeAndIgnoresBrokenRequests) {
  DeviceOptions options;
  options.loggerType = 7;
  options.modelCode = 69;
  DeviceModel device(options);
  // A well-formed identify request for this device; the test relies only on its length and on byte
  // 15 being checked.
  std::vector<std::uint8_t> identify = {0x01, 0x16, 0x7B, 0x28, 0,    0,    0,    0,    0,    0,
                                        0,    0,    0,    0,    0x51, 0x51, 0x29, 0x7D, 0x7E, 0x04};
  const auto reply = device.answer(identify);
  // For type 7 the reply is 23 bytes, and byte 16 carries the configured model code 69.
  ASSERT_EQ(reply.size(), 23u);
  EXPECT_EQ(reply[14], 0x52);
  EXPECT_EQ(reply[16], 69);
  identify[15] = 0x50;  // wrong check byte
  EXPECT_TRUE(device.answer(identify).empty());
  // The same request cut to 19 bytes also gets no reply.
  EXPECT_TRUE(device.answer(std::vector<std::uint8_t>(identify.begin(), identify.begin() + 19)).empty());
}

}  // namespace
}  // namespace ardeno::sim
