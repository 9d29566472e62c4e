#pragma once

#include <string>

namespace ardeno::cli {

// A text of a logger or a log file (code-page bytes) as it goes into JSON: UTF-8.
std::string jsonText(const std::string& raw);

// The same text for the terminal: UTF-8 with control characters shown, not sent, so that a logger
// name cannot rewrite the user's screen.
std::string shownText(const std::string& raw);

// A path or another text of the system (UTF-8 by convention, not by guarantee) for JSON.
std::string jsonPath(const std::string& path);

}  // namespace ardeno::cli
