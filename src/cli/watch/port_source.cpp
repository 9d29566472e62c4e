/*
 * Finds the serial ports present now by listing paths and resolving each one to the character
 * device it leads to. The polling source builds a fresh map at every call. With no choices it
 * takes the ports discoverPorts reports; otherwise it expands each choice as a glob pattern. Paths
 * that do not resolve to a character device are dropped, and splitPortList turns the --ports text
 * into the choices.
 */
#include "cli/watch/port_source.h"

#include <glob.h>

#include <filesystem>
#include <system_error>

#include "link/port_discovery.h"

namespace ardeno::cli {

namespace {

// The device node behind `path`; empty when there is none (a link whose device has gone).
std::string deviceBehind(const std::string& path) {
  std::error_code error;
  // canonical follows every link, so a link whose device has been removed fails here and yields
  // empty.
  const auto target = std::filesystem::canonical(path, error);
  if (error || !std::filesystem::is_character_file(target, error)) return {};
  return target.string();
}

void addMatches(const std::string& choice, PresentPorts& ports) {
  glob_t found{};
  // A plain path matches itself only when it exists. No match or a glob error adds nothing, and
  // globfree runs in every case.
  if (::glob(choice.c_str(), 0, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) {
      const std::string path = found.gl_pathv[i];
      if (const std::string device = deviceBehind(path); !device.empty()) ports[path] = device;
    }
  }
  ::globfree(&found);
}

class PollingSource : public PortSource {
 public:
  explicit PollingSource(std::vector<std::string> choices) : choices_(std::move(choices)) {}

  PresentPorts present() override {
    PresentPorts ports;
    // Discovery is used only when no choices were given; choices replace it entirely.
    if (choices_.empty()) {
      for (const PortEntry& entry : discoverPorts())
        if (const std::string device = deviceBehind(entry.path); !device.empty()) ports[entry.path] = device;
    }
    for (const std::string& choice : choices_) addMatches(choice, ports);
    return ports;
  }
  const char* name() const override { return "a listing every second"; }

 private:
  std::vector<std::string> choices_;
};

}  // namespace

std::vector<std::string> splitPortList(const std::string& list) {
  std::vector<std::string> choices;
  std::size_t start = 0;
  // The <= lets the text after the last comma be taken. "a,,b" gives a and b, because empty items
  // are skipped.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    if (!item.empty()) {
      const auto entry = parsePortChoice(item);
      // A choice parsePortChoice recognises is replaced by its path; anything else, such as a
      // pattern, is kept as written.
      choices.push_back(entry ? entry->path : item);
    }
    start = comma + 1;
  }
  return choices;
}

std::unique_ptr<PortSource> makePollingSource(std::vector<std::string> choices) {
  return std::make_unique<PollingSource>(std::move(choices));
}

}  // namespace ardeno::cli
