/*
 * Builds one link frame, either the identify frame or a command frame for a given address and
 * command code, and prints its bytes as hex without opening any port. Arguments are checked in
 * order (frame kind, --address, its length, then exactly one code), and each failure exits with
 * code 2 before anything is built.
 */
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "cli/hex_text.h"
#include "link/frame_codec.h"

namespace ardeno::cli {

namespace {

// "0x53", "83" or a single character such as "S".
std::optional<std::uint8_t> parseCommandCode(const std::string& text) {
  // One non-digit character stands for its own byte, so "S" gives 83; a single digit such as "5"
  // is read as the number 5.
  if (text.size() == 1 && !std::isdigit(static_cast<unsigned char>(text[0])))
    return static_cast<std::uint8_t>(text[0]);
  // "0x" alone is too short to count as hex, so it is read as decimal, stops at the x and is
  // refused.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
  // first == last catches empty text after the prefix; 256 and above do not fit a byte.
  if (ec != std::errc() || end != last || first == last || value > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

void printFrame(const LinkState& link) {
  // Only the first txLength bytes of txBuffer belong to the frame.
  std::printf("%s\n", hexText(std::span<const std::uint8_t>(link.txBuffer.data(), link.txLength)).c_str());
}

}  // namespace

int runFrame(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  if (args.empty()) return fail("frame: say 'identify' or 'command CODE --address TEXT'", 2);
  const std::string kind = args.front();
  args.erase(args.begin());
  LinkState link;
  if (kind == "identify") {
    if (!args.empty()) return fail("frame identify: unexpected argument '" + args.front() + "'", 2);
    buildIdentifyFrame(link);
    printFrame(link);
    return 0;
  }
  if (kind != "command") return fail("frame: unknown frame '" + kind + "'", 2);
  std::string error;
  const auto address = takeOption(args, "--address", error);
  if (!error.empty()) return fail(error, 2);
  if (!address) return fail("frame command: --address TEXT is required", 2);
  if (address->size() > kAddressLength)
    return fail("frame command: the address has at most 10 characters", 2);
  if (args.size() != 1) return fail("frame command: give exactly one command code", 2);
  const auto code = parseCommandCode(args.front());
  if (!code) return fail("frame command: '" + args.front() + "' is not a command code (0x53, 83 or S)", 2);
  // Only the given characters are copied; bytes of deviceAddress beyond them keep the values
  // LinkState starts with.
  std::copy(address->begin(), address->end(), link.deviceAddress.begin());
  buildCommandFrame(link, *code);
  printFrame(link);
  return 0;
}

}  // namespace ardeno::cli
