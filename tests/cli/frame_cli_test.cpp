/*
 * Tests `ardeno-cli frame`, which prints a command frame as space-separated hex bytes without
 * talking to any logger. Expected frames are compared exactly. Bad input must exit 2 with an empty
 * stdout and something on stderr.
 */
#include <gtest/gtest.h>

#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

TEST(FrameCli, IdentifyRequest) {
  TempFolder home;
  const CliRun run = runCli(home.folder(), {"frame", "identify"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "01 16 7B 28 00 00 00 00 00 00 00 00 00 00 51 51 29 7D 7E 04\n");
}

TEST(FrameCli, CommandFrameAcceptsHexDecimalOrLetter) {
  // 'S' for address "SN00000001": XOR of the ten address bytes is 0x1C, with 0x53 -> 0x4F.
  const std::string expected = "01 16 7B 28 53 4E 30 30 30 30 30 30 30 31 53 4F 29 7D 7E 04\n";
  TempFolder home;
  // 0x53, 83 and 'S' are the same byte value, so all three spellings must give one identical
  // frame.
  for (const char* code : {"0x53", "83", "S"}) {
    const CliRun run = runCli(home.folder(), {"frame", "command", code, "--address", "SN00000001"});
    EXPECT_EQ(run.status, 0) << code << run.err;
    EXPECT_EQ(run.out, expected) << code;
  }
  // An address shorter than ten characters is accepted.
  const CliRun shortAddress = runCli(home.folder(), {"frame", "command", "0x8E", "--address", "AB"});
  EXPECT_EQ(shortAddress.out, "01 16 7B 28 41 42 00 00 00 00 00 00 00 00 8E 8D 29 7D 7E 04\n");
}

TEST(FrameCli, RefusesBadInput) {
  TempFolder home;
  // Cases: missing subcommand, missing --address, a code above one byte, a malformed number, an
  // 11-character address, and an unknown subcommand.
  const std::vector<std::vector<std::string>> bad = {
      {"frame"},
      {"frame", "command", "0x53"},
      {"frame", "command", "0x100", "--address", "A"},
      {"frame", "command", "12x", "--address", "A"},
      {"frame", "command", "S", "--address", "ABCDEFGHIJK"},
      {"frame", "bogus"},
  };
  for (const auto& args : bad) {
    const CliRun run = runCli(home.folder(), args);
    EXPECT_EQ(run.status, 2) << args.back();
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
}  // namespace ardeno::test_support
