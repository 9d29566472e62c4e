/*
 * Maps serial devices to port numbers 1..64 and back by three fixed name ranges, parses a user's
 * port choice, and lists the ports present under sysfs. Discovery scans the tty directory on each
 * call and sorts each device into a family by its name prefix, driver link and UART type. It then
 * orders the devices by family and index and turns them into entries capped at kMaxPorts. Numbers
 * always follow the /dev names, so another device root changes the paths but not the numbers.
 */
#include "link/port_discovery.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ardeno {

namespace {

namespace fs = std::filesystem;

struct NumberRange {
  const char* prefix;
  unsigned firstNumber;
  unsigned count;
};

// Each range starts where the previous one ends: ttyUSB5 gets 17+5=22 and ttyS2 gets 49+2=51,
// while an index at or beyond count gets no number.
constexpr NumberRange kNumberRanges[] = {
    {"ttyACM", 1, 16},
    {"ttyUSB", 17, 32},
    {"ttyS", 49, 16},
};

// The decimal index after `prefix` in a device name ("ttyUSB3" -> 3), or nothing.
std::optional<unsigned> indexAfter(const std::string& name, const std::string& prefix) {
  // The name must be longer than the prefix, so a bare "ttyS" gives nothing; from_chars must use
  // up the rest, so "ttyUSB3a" is rejected.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  unsigned value = 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

std::optional<unsigned> parseNumber(const std::string& text) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Empty when the driver link cannot be read, so such a ttyUSB counts as virtual COM rather than
// Prolific.
std::string driverOf(const fs::path& ttyDir) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(ttyDir / "device" / "driver", ec);
  return ec ? std::string() : target.filename().string();
}

// A built-in port counts only when a UART answers behind it: the kernel lists ttyS0..31 whether
// or not hardware exists and reports port type 0 for the absent ones.
bool hasRealUart(const fs::path& ttyDir) {
  std::error_code ec;
  if (!fs::exists(ttyDir / "device", ec)) return false;
  std::ifstream typeFile(ttyDir / "type");
  int type = 0;
  // A missing or non-numeric type file counts as no UART.
  if (!(typeFile >> type)) return false;
  return type != 0;
}

enum Family { kCdcAcm, kVirtualCom, kBuiltIn, kProlific, kNoFamily };

}  // namespace

unsigned portNumberOfDevice(const std::string& devicePath) {
  const std::string name = fs::path(devicePath).filename().string();
  // Only devices directly in /dev are numbered; a link such as /dev/serial/by-id/... gives 0.
  if (fs::path(devicePath).parent_path() != "/dev") return 0;
  for (const NumberRange& range : kNumberRanges) {
    const auto index = indexAfter(name, range.prefix);
    if (index && *index < range.count) return range.firstNumber + *index;
  }
  return 0;
}

std::string devicePathOfPort(unsigned number) {
  for (const NumberRange& range : kNumberRanges) {
    if (number >= range.firstNumber && number < range.firstNumber + range.count)
      return std::string("/dev/") + range.prefix + std::to_string(number - range.firstNumber);
  }
  return {};
}

std::optional<PortEntry> parsePortChoice(const std::string& text) {
  // A path is taken as given, even with no number (0), and is not checked for existence here.
  if (!text.empty() && text.front() == '/') return PortEntry{portNumberOfDevice(text), text};
  std::string digits = text;
  // Only "COM" or "com" is stripped, and only with something after it, so "Com7" and a bare "COM"
  // fail to parse.
  if (digits.size() > 3 && (digits.compare(0, 3, "COM") == 0 || digits.compare(0, 3, "com") == 0))
    digits = digits.substr(3);
  const auto number = parseNumber(digits);
  if (!number || *number < kMinPortNumber || *number > kMaxPortNumber) return std::nullopt;
  return PortEntry{*number, devicePathOfPort(*number)};
}

std::string portLabel(const PortEntry& port) {
  return port.number != 0 ? "COM" + std::to_string(port.number) : port.path;
}

namespace {

struct FoundTty {
  Family family;
  unsigned index;
  std::string name;
};

// Every serial device of the four families, in search order.
std::vector<FoundTty> scanTtys(const std::string& sysfsTtyRoot) {
  std::vector<FoundTty> found;
  std::error_code ec;
  // An error opening or reading the directory ends the loop quietly and keeps what was found so
  // far, possibly nothing.
  for (fs::directory_iterator it(sysfsTtyRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    Family family = kNoFamily;
    std::optional<unsigned> index;
    if ((index = indexAfter(name, "ttyACM"))) {
      family = kCdcAcm;
    } else if ((index = indexAfter(name, "ttyUSB"))) {
      family = driverOf(it->path()) == "pl2303" ? kProlific : kVirtualCom;
    } else if ((index = indexAfter(name, "ttyS")) && hasRealUart(it->path())) {
      family = kBuiltIn;
    }
    if (family != kNoFamily) found.push_back({family, *index, name});
  }
  // The order of the Family enum sets the search order, with CDC ACM first and Prolific last.
  std::sort(found.begin(), found.end(), [](const FoundTty& a, const FoundTty& b) {
    return a.family != b.family ? a.family < b.family : a.index < b.index;
  });
  return found;
}

std::vector<PortEntry> toEntries(const std::vector<FoundTty>& found, const std::string& devRoot) {
  std::vector<PortEntry> ports;
  for (const FoundTty& f : found) {
    if (ports.size() == kMaxPorts) break;
    // The number comes from the /dev name, not devRoot, so a test root still gets the fixed
    // numbering.
    ports.push_back({portNumberOfDevice("/dev/" + f.name), devRoot + "/" + f.name});
  }
  return ports;
}

}  // namespace

std::vector<PortEntry> discoverPorts(const std::string& sysfsTtyRoot, const std::string& devRoot) {
  return toEntries(scanTtys(sysfsTtyRoot), devRoot);
}

std::vector<PortEntry> discoverDialogPorts(const std::string& sysfsTtyRoot, const std::string& devRoot) {
  std::vector<FoundTty> found = scanTtys(sysfsTtyRoot);
  // Filtering comes before toEntries, so the cap counts only the ports the dialog shows.
  std::erase_if(found, [](const FoundTty& f) {
    return f.family == kProlific || (f.family == kBuiltIn && f.index == 0);
  });
  return toEntries(found, devRoot);
}

}  // namespace ardeno
