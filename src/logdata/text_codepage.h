#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ardeno {

// Texts of loggers and log files (names, serial numbers, units, time stamps) are 8-bit bytes of
// one code page, the same for every logger of a site. Inside the core they stay bytes; where a text
// leaves the program (JSON, terminal, file names, windows) it is turned into UTF-8 here, and names
// typed by the user go back into the code page before they are written to a logger.
enum class TextCodePage { windows1252, gbk };

inline constexpr TextCodePage kDefaultTextCodePage = TextCodePage::windows1252;

// "Windows-1252" (also "CP1252") or "GBK", in any case; nullopt for anything else.
std::optional<TextCodePage> textCodePageNamed(std::string_view name);
const char* textCodePageName(TextCodePage page);

// The code page of this process: set from the settings at start-up (loadSettings), read by every
// conversion that is not given one.
void setTextCodePage(TextCodePage page);
TextCodePage textCodePage();

// Code-page bytes to UTF-8. Never fails: a byte or sequence the code page does not define becomes
// U+FFFD, so the result is always valid UTF-8.
std::string codePageToUtf8(std::string_view raw, TextCodePage page);
std::string codePageToUtf8(std::string_view raw);

// UTF-8 to code-page bytes for a text field of `maxBytes` bytes. Characters that do not fit are
// left off whole (a two-byte character is never split at the cut). Returns nullopt and names the
// offending character in `refused` when the input is not UTF-8 or holds a character the code page
// cannot hold (a zero character included, as it would end the field).
std::optional<std::string> utf8ToCodePage(std::string_view utf8, std::size_t maxBytes, std::string& refused,
                                          TextCodePage page);
std::optional<std::string> utf8ToCodePage(std::string_view utf8, std::size_t maxBytes, std::string& refused);

// Code-page bytes of one code page recoded into another for a field of `maxBytes` bytes, cut like
// utf8ToCodePage. A character the target cannot hold becomes '?' and is added, as UTF-8, to `lost`.
std::string recodeText(std::string_view raw, TextCodePage from, TextCodePage to, std::size_t maxBytes,
                       std::string& lost);

// Texts that are not code-page text but should be UTF-8 (paths and file names of the system, the
// command line): invalid sequences become U+FFFD.
std::string validUtf8(std::string_view bytes);

// Code-page bytes as UTF-8 fit for a part of a file name: zero bytes and control characters are
// left out and '/' (which would lead out of the folder) becomes '-'.
std::string fileNameText(std::string_view raw);

// UTF-8 text made harmless for a terminal: control characters (C0, DEL and C1) are shown as
// "\x1B" or "\u009B" instead of being sent, so a logger name cannot move the cursor or rewrite the
// screen. With keepLineBreaks the line breaks and tabs of the program's own messages pass.
std::string terminalText(std::string_view utf8, bool keepLineBreaks = false);

}  // namespace ardeno
