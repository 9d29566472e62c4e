/*
 * Lists the serial ports found on the system, or under the --sysfs directory when given, as text
 * lines or as a JSON array. The JSON form exits with 0 even for an empty list, while the text form
 * reports no devices on stderr and exits with 1.
 */
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "link/link_texts.h"
#include "link/port_discovery.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {

int runPorts(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::string error;
  const bool json = takeFlag(args, "--json");
  const auto sysfs = takeOption(args, "--sysfs", error);
  if (!error.empty()) return fail(error, 2);
  if (!args.empty()) return fail("ports: unexpected argument '" + args.front() + "'", 2);

  const std::vector<PortEntry> ports = sysfs ? discoverPorts(*sysfs) : discoverPorts();
  if (json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const PortEntry& port : ports)
      out.push_back({{"number", port.number}, {"path", jsonPath(port.path)}});
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
  if (ports.empty()) {
    std::fprintf(stderr, "%s\n", text::kNoDevices);
    return 1;
  }
  for (const PortEntry& port : ports)
    std::printf("%-6s %s\n", portLabel(port).c_str(), terminalText(validUtf8(port.path)).c_str());
  return 0;
}

}  // namespace ardeno::cli
