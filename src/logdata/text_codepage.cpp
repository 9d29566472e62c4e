/*
 * Converts logger texts between their 8-bit code page and UTF-8 through iconv, and cleans UTF-8
 * for file names and terminals. Decoding and encoding go through per-thread Converter objects
 * picked by decoder and encoder. utf8Sequence is the one UTF-8 reader, and the encoding, recoding
 * and cleaning functions step through their texts with it one character at a time. The
 * process-wide code page sits in an atomic and is read by the overloads that take none, so
 * setTextCodePage has to run before those texts are converted.
 */
#include "logdata/text_codepage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace ardeno {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Atomic, so conversions on any thread may read it while setTextCodePage stores a new value.
std::atomic<TextCodePage> processCodePage{kDefaultTextCodePage};

const char* iconvName(TextCodePage page) {
  // Every page other than gbk is opened as WINDOWS-1252; these are iconv's spellings, not the
  // display names that textCodePageName returns.
  return page == TextCodePage::gbk ? "GBK" : "WINDOWS-1252";
}

// One converter per direction and code page and thread, opened on first use: opening one costs far
// more than a conversion, and the chart converts its texts on every paint.
class Converter {
 public:
  // iconv_open returns (iconv_t)-1 when the pair is not supported; valid() tests for that, and the
  // destructor closes only a handle that was opened.
  Converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) ::iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `in` as it can into `out`; returns iconv's errno (0 when all of it went).
  int convert(std::string_view& in, std::string& out) {
    ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    // Output goes through a 256-byte buffer, and E2BIG only means that buffer filled, so the loop
    // appends what was written and goes on with the rest. The reset call before the loop drops any
    // shift state left by an earlier text.
    char buffer[256];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      std::size_t srcLeft = in.size();
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t result = ::iconv(handle_, &src, &srcLeft, &dst, &dstLeft);
      // errno is taken at once, before the append below could change it.
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      // `in` moves past what iconv consumed, so on EILSEQ or EINVAL it starts at the byte that
      // failed and the caller can skip it.
      in.remove_prefix(in.size() - srcLeft);
      if (error != 0 && error != E2BIG) return error;
    }
    return 0;
  }

 private:
  iconv_t handle_;
};

// Both converters of a thread are opened on its first call, whichever page is asked for, and
// closed when the thread ends.
Converter& decoder(TextCodePage page) {
  thread_local Converter windows1252("UTF-8", iconvName(TextCodePage::windows1252));
  thread_local Converter gbk("UTF-8", iconvName(TextCodePage::gbk));
  return page == TextCodePage::gbk ? gbk : windows1252;
}

// The same as decoder, in the direction from UTF-8 into the code page.
Converter& encoder(TextCodePage page) {
  thread_local Converter windows1252(iconvName(TextCodePage::windows1252), "UTF-8");
  thread_local Converter gbk(iconvName(TextCodePage::gbk), "UTF-8");
  return page == TextCodePage::gbk ? gbk : windows1252;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Length of the well-formed UTF-8 sequence at the start of `text` (no overlong forms, no
// surrogates, nothing above U+10FFFF), 0 when there is none; its code point in `codePoint`.
std::size_t utf8Sequence(std::string_view text, char32_t& codePoint) {
  // Precondition: text is not empty, as the lead byte is read unchecked; every caller loops only
  // while its text is non-empty.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Lead bytes C0 and C1 could only start overlong forms and F5 to FF lie above U+10FFFF, so
    // those fall to the final else.
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as none.
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(k) & 0x3F);
  }
  // Example: C3 A9 gives lead bits 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80,
  // so the length is 2. E0 80 80 gives 0, below the three-byte minimum 0x800, and is refused.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // std::tolower of the C locale in effect; only ASCII letters matter for the names compared.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<TextCodePage> textCodePageNamed(std::string_view name) {
  const std::string key = lowered(name);
  if (key == "windows-1252" || key == "cp1252") return TextCodePage::windows1252;
  if (key == "gbk") return TextCodePage::gbk;
  return std::nullopt;
}

const char* textCodePageName(TextCodePage page) {
  return page == TextCodePage::gbk ? "GBK" : "Windows-1252";
}

void setTextCodePage(TextCodePage page) {
  processCodePage = page;
}

TextCodePage textCodePage() {
  return processCodePage;
}

std::string codePageToUtf8(std::string_view raw, TextCodePage page) {
  // ASCII bytes mean the same in both code pages and in UTF-8, so they skip iconv.
  if (isAscii(raw)) return std::string(raw);
  Converter& converter = decoder(page);
  std::string out;
  // Without a converter, the bytes that already form UTF-8 are kept and every other byte becomes
  // the replacement character.
  if (!converter.valid()) return validUtf8(raw);
  while (!raw.empty()) {
    // convert returns 0 only when all input went; otherwise raw now starts at the byte it could
    // not take.
    if (converter.convert(raw, out) == 0) break;
    // A byte the code page leaves undefined, or a double-byte character cut off at the end.
    out += kReplacement;
    raw.remove_prefix(1);
  }
  return out;
}

std::string codePageToUtf8(std::string_view raw) {
  return codePageToUtf8(raw, textCodePage());
}

std::optional<std::string> utf8ToCodePage(std::string_view utf8, std::size_t maxBytes, std::string& refused,
                                          TextCodePage page) {
  // Each character is checked and converted on its own, so a refusal names exactly one character,
  // and convert's reset carries no state from one character to the next.
  Converter& converter = encoder(page);
  std::string out;
  bool full = false;
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = utf8Sequence(utf8, codePoint);
    if (length == 0) {
      char hex[8];
      // A byte that starts no well-formed UTF-8 sequence is named as \xNN in upper-case hex.
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(utf8.front()));
      refused = hex;
      return std::nullopt;
    }
    std::string_view character = utf8.substr(0, length);
    utf8.remove_prefix(length);
    std::string bytes;
    std::string_view rest = character;
    // An empty result counts as a refusal too, so a character is never dropped without a word.
    if (codePoint == 0 || !converter.valid() || converter.convert(rest, bytes) != 0 || bytes.empty()) {
      refused = codePoint == 0 ? "\\x00" : std::string(character);
      return std::nullopt;
    }
    // Characters past the cut are still checked, so a refusal never depends on the length.
    full = full || out.size() + bytes.size() > maxBytes;
    if (!full) out += bytes;
  }
  return out;
}

std::optional<std::string> utf8ToCodePage(std::string_view utf8, std::size_t maxBytes, std::string& refused) {
  return utf8ToCodePage(utf8, maxBytes, refused, textCodePage());
}

std::string recodeText(std::string_view raw, TextCodePage from, TextCodePage to, std::size_t maxBytes,
                       std::string& lost) {
  // The decoded text is valid UTF-8, so utf8Sequence finds a sequence at every step.
  const std::string utf8 = codePageToUtf8(raw, from);
  std::string_view text = utf8;
  std::string out;
  while (!text.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = utf8Sequence(text, codePoint);
    const std::string_view character = text.substr(0, length);
    text.remove_prefix(length);
    std::string refused;
    // Each character is encoded alone, with a limit of its own UTF-8 length; a refusal yields '?'
    // in its place.
    const std::optional<std::string> held = utf8ToCodePage(character, character.size(), refused, to);
    const std::string bytes = held.value_or("?");
    // The loop stops at the first character that does not fit, so `lost` only gets characters
    // whose '?' made it into the output.
    if (out.size() + bytes.size() > maxBytes) break;
    if (!held) lost.append(character);
    out += bytes;
  }
  return out;
}

std::string validUtf8(std::string_view bytes) {
  std::string out;
  // Each input byte yields at least one output byte, so the input size is a lower bound for the
  // result.
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = utf8Sequence(bytes, codePoint);
    if (length == 0) {
      // Only one byte is skipped, so a valid sequence right after a stray byte is still kept.
      out += kReplacement;
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return out;
}

bool isControl(char32_t codePoint) {
  // C0 controls, DEL and the C1 range.
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

std::string fileNameText(std::string_view raw) {
  // Uses the process code page; the decoded text is valid UTF-8, so each step finds a sequence of
  // at least one byte.
  const std::string utf8 = codePageToUtf8(raw);
  std::string_view text = utf8;
  std::string out;
  while (!text.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = utf8Sequence(text, codePoint);
    // A zero byte decodes to code point 0, which isControl drops along with the other controls.
    if (codePoint == '/') {
      out += '-';
    } else if (!isControl(codePoint)) {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string terminalText(std::string_view utf8, bool keepLineBreaks) {
  // Cleaning first makes every step find a sequence, so the loop always advances.
  const std::string valid = validUtf8(utf8);
  std::string_view text = valid;
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = utf8Sequence(text, codePoint);
    const bool lineBreak = codePoint == '\r' || codePoint == '\n' || codePoint == '\t';
    char escaped[12];
    if (isControl(codePoint) && !(keepLineBreaks && lineBreak)) {
      std::snprintf(escaped, sizeof escaped, codePoint < 0x80 ? "\\x%02X" : "\\u%04X",
                    static_cast<unsigned>(codePoint));
      out += escaped;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace ardeno
