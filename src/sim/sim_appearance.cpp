/*
 * Pulls the plug-in timing and --link options out of a simulator command line and leaves every
 * other argument, in order, for the device's parser. Each timing option takes a number of seconds
 * from 0 to 86400; --link takes a non-empty path. args is replaced only after all options parsed,
 * so on an error it is left as given.
 */
#include "sim/sim_appearance.h"

#include <charconv>
#include <cmath>

namespace ardeno::sim {

namespace {

// A number of seconds, at most a day; fractions let tests plug loggers in quickly.
std::optional<double> parseSeconds(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "1.5" is accepted, while "2s" or an empty value is refused.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < 0 || value > 86400) return std::nullopt;
  return value;
}

}  // namespace

std::variant<Appearance, std::string> takeAppearance(std::vector<std::string>& args) {
  Appearance appearance;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    const bool ours = name == "--appear-after" || name == "--vanish-after" || name == "--again-after" ||
                      name == "--link";
    if (!ours) {
      rest.push_back(name);
      continue;
    }
    if (i + 1 >= args.size()) return "missing value after " + name;
    const std::string& value = args[++i];
    if (name == "--link") {
      if (value.empty()) return "--link needs a path";
      appearance.linkPath = value;
      continue;
    }
    // A repeated option overwrites the earlier value.
    const auto seconds = parseSeconds(value);
    if (!seconds) return name + " must be 0..86400 seconds";
    if (name == "--appear-after") appearance.appearAfterS = *seconds;
    if (name == "--vanish-after") appearance.vanishAfterS = *seconds;
    if (name == "--again-after") appearance.againAfterS = *seconds;
  }
  args = std::move(rest);
  return appearance;
}

}  // namespace ardeno::sim
