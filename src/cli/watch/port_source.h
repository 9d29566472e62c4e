#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ardeno::cli {

// The serial ports present now: device path -> what the path leads to (the device node behind a
// link). A path that leads somewhere else than before is a device unplugged and another plugged.
using PresentPorts = std::map<std::string, std::string>;

// Where the watcher learns which ports are there.
class PortSource {
 public:
  virtual ~PortSource() = default;
  virtual PresentPorts present() = 0;
  // A descriptor that becomes readable when ports come or go, so that the watcher need not wait
  // for its next look; -1 when the source can only be asked. takeChanges() empties it.
  virtual int changeFd() const { return -1; }
  virtual void takeChanges() {}
  virtual const char* name() const = 0;  // for the start-up line: how ports are noticed
};

// The ports that `--ports` names: a comma-separated list of device paths, port numbers (1..64,
// turned into their paths) and shell patterns ("/dev/ttyACM*"), in that order.
std::vector<std::string> splitPortList(const std::string& list);

// Lists the ports anew at every look: those `choices` name, or, when there are none, the ports the
// Connect search walks.
std::unique_ptr<PortSource> makePollingSource(std::vector<std::string> choices);

// The udev monitor where the udev daemon runs (the ports are still listed as above, at once when
// udev announces a tty device), otherwise the polling source.
std::unique_ptr<PortSource> makePortSource(std::vector<std::string> choices);

}  // namespace ardeno::cli
