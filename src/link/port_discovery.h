#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/link_state.h"

namespace ardeno {

// Port numbers (1..64, the number stored in the settings) map to device paths by one rule:
//   1..16   /dev/ttyACM0  .. /dev/ttyACM15   (USB CDC ACM loggers)
//   17..48  /dev/ttyUSB0  .. /dev/ttyUSB31   (USB-serial adapters, virtual COM and Prolific)
//   49..64  /dev/ttyS0    .. /dev/ttyS15     (built-in serial ports)
// Any other device (a pseudo-terminal, /dev/ttyACM16, ...) has no number and is chosen by its path.
inline constexpr unsigned kMinPortNumber = 1;
inline constexpr unsigned kMaxPortNumber = 64;

unsigned portNumberOfDevice(const std::string& devicePath);  // 0 when the device has no number
std::string devicePathOfPort(unsigned number);               // empty outside 1..64

// "7" or "COM7" names port 7; a text starting with '/' names a device path. Anything else: none.
std::optional<PortEntry> parsePortChoice(const std::string& text);

// How a port appears in messages: "COM7", or the device path when it has no number.
std::string portLabel(const PortEntry& port);

// Serial devices under `sysfsTtyRoot` (normally /sys/class/tty), in this order: USB CDC ACM
// (ttyACM), USB virtual COM (ttyUSB not driven by pl2303), built-in ports with a real UART
// (ttyS whose port type is not 0), Prolific adapters (ttyUSB driven by pl2303); by number within
// each family; at most 80. Paths are `devRoot`/name.
std::vector<PortEntry> discoverPorts(const std::string& sysfsTtyRoot = "/sys/class/tty",
                                     const std::string& devRoot = "/dev");

// The ports the Port dialog offers: the same search without Prolific adapters and without the
// first built-in port (/dev/ttyS0). The dialog preselects the last one.
std::vector<PortEntry> discoverDialogPorts(const std::string& sysfsTtyRoot = "/sys/class/tty",
                                           const std::string& devRoot = "/dev");

}  // namespace ardeno
