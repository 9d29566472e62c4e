/*
 * Converts logger and log-file code-page text to UTF-8 for JSON or terminal output, and makes
 * system paths valid UTF-8 for JSON.
 */
#include "cli/cli_text.h"

#include "logdata/text_codepage.h"

namespace ardeno::cli {

std::string jsonText(const std::string& raw) {
  return codePageToUtf8(raw);
}

std::string shownText(const std::string& raw) {
  return terminalText(codePageToUtf8(raw));
}

std::string jsonPath(const std::string& path) {
  return validUtf8(path);
}

}  // namespace ardeno::cli
