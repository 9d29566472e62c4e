/*
 * Turns each WatchEvent into one output line, either a JSON object or a text line for a person
 * depending on the json flag given at construction. The line goes to the stream under a mutex, so
 * lines from concurrent workers never interleave.
 */
#include "cli/watch/watch_events.h"

#include <nlohmann/json.hpp>

#include "cli/cli_text.h"
#include "logdata/text_codepage.h"

namespace ardeno::cli {

namespace {

std::string jsonLine(const WatchEvent& e) {
  auto textOrNull = [](const std::string& text, std::string (*convert)(const std::string&)) {
    // An empty string becomes JSON null rather than "", so every object carries all six keys.
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(convert(text));
  };
  nlohmann::ordered_json out;
  out["event"] = e.name;
  out["port"] = jsonPath(e.port);
  out["serial"] = textOrNull(e.serial, jsonText);
  out["file"] = textOrNull(e.file, jsonPath);
  out["samples"] = e.samples ? nlohmann::ordered_json(*e.samples) : nlohmann::ordered_json();
  out["reason"] = textOrNull(e.reason, jsonPath);
  return out.dump();
}

// "saved: /dev/ttyACM0 serial CL00000042 file /home/…/CL00000042_20261215_0105.ardx samples 250"
std::string textLine(const WatchEvent& e) {
  std::string line = std::string(e.name) + ": " + terminalText(validUtf8(e.port));
  if (!e.serial.empty()) line += " serial " + shownText(e.serial);
  if (!e.file.empty()) line += " file " + terminalText(validUtf8(e.file));
  if (e.samples) line += " samples " + std::to_string(*e.samples);
  if (!e.reason.empty()) line += " (" + terminalText(e.reason, true) + ")";
  return line;
}

}  // namespace

void WatchEvents::emit(const WatchEvent& event) {
  // The line is built before the lock is taken, so only the write and the flush are serialized.
  // Flushing each line lets a reader on a pipe see every event as it happens.
  const std::string line = json_ ? jsonLine(event) : textLine(event);
  const std::lock_guard lock(mutex_);
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

}  // namespace ardeno::cli
