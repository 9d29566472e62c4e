/*
 * Checks conversions between UTF-8 and the two supported 8-bit code pages, Windows-1252 and GBK,
 * plus the escaping applied before text reaches a terminal. Decoding returns text even for bad
 * input, turning bytes without a mapping into the replacement character. Encoding returns no value
 * and names the character it could not store, while recoding puts '?' in its place and collects
 * what was lost. When no page is passed, the process-wide page is used; textCodePage() reads it
 * and setTextCodePage() changes it.
 */
#include <gtest/gtest.h>

#include "logdata/text_codepage.h"

namespace ardeno {
namespace {

constexpr auto kWindows1252 = TextCodePage::windows1252;
constexpr auto kGbk = TextCodePage::gbk;

TEST(TextCodePage, BytesOfEitherCodePageBecomeValidUtf8) {
  struct Case {
    const char* raw;
    TextCodePage page;
    const char* utf8;
  };
  const Case cases[] = {
      {"Cold room 2", kWindows1252, "Cold room 2"},
      {"K\xFChlraum \xB0"
       "C",
       kWindows1252,
       "K\xC3\xBChlraum \xC2\xB0"
       "C"},  // Latin-1 range
      {"\x80 \x85 \x99", kWindows1252,
       "\xE2\x82\xAC \xE2\x80\xA6 \xE2\x84\xA2"},  // euro, ellipsis, trade mark
      {"A\x81"
       "B\x9D",
       kWindows1252,
       "A\xEF\xBF\xBD"
       "B\xEF\xBF\xBD"},  // undefined in the code page
      {"\xC0\xE4\xBF\xE2"
       "1",
       kGbk,
       "\xE5\x86\xB7\xE5\xBA\x93"
       "1"},                                               // cold store
      {"\xC0\xE4\xBF", kGbk, "\xE5\x86\xB7\xEF\xBF\xBD"},  // cut inside a character
      {"\xFF\xFF"
       "ok",
       kGbk,
       "\xEF\xBF\xBD\xEF\xBF\xBD"
       "ok"},
  };
  // Each row is converted with its own page, so these results do not depend on the process-wide
  // setting.
  for (const Case& c : cases) EXPECT_EQ(codePageToUtf8(c.raw, c.page), c.utf8) << c.raw;
}

TEST(TextCodePage, TheProcessSettingDecidesWhenNoneIsGiven) {
  EXPECT_EQ(textCodePage(), kDefaultTextCodePage);
  // Under the default page, each of the two bytes is a character of its own and gives one UTF-8
  // character. After switching to GBK, the same two bytes form one character.
  EXPECT_EQ(codePageToUtf8("\xC0\xE4"), "\xC3\x80\xC3\xA4");
  setTextCodePage(kGbk);
  EXPECT_EQ(codePageToUtf8("\xC0\xE4"), "\xE5\x86\xB7");
  // The process-wide page is put back so later tests start from the default.
  setTextCodePage(kDefaultTextCodePage);
  EXPECT_EQ(textCodePageNamed("gbk"), kGbk);
  EXPECT_EQ(textCodePageNamed("Windows-1252"), kWindows1252);
  EXPECT_EQ(textCodePageNamed("CP1252"), kWindows1252);
  // Page names match regardless of case, and CP1252 is accepted as an alias. UTF-8 is not one of
  // the handled pages, so no value comes back.
  EXPECT_EQ(textCodePageNamed("UTF-8"), std::nullopt);
}

// utf8ToCodePage returns std::nullopt and fills refused when a character cannot be stored; refused
// stays empty on success. maxBytes is the width of the target field.
TEST(TextCodePage, NamesGoBackIntoTheCodePageOrAreRefused) {
  struct Case {
    const char* utf8;
    TextCodePage page;
    std::size_t maxBytes;
    std::optional<std::string> bytes;
    const char* refused;
  };
  const Case cases[] = {
      {"K\xC3\xBChlraum", kWindows1252, 24, "K\xFChlraum", ""},
      {"\xE2\x82\xAC"
       "5",
       kWindows1252, 24,
       "\x80"
       "5",
       ""},
      {"\xE5\x86\xB7", kWindows1252, 24, std::nullopt, "\xE5\x86\xB7"},  // not in Windows-1252
      {"\xE5\x86\xB7\xE5\xBA\x93", kGbk, 24, "\xC0\xE4\xBF\xE2", ""},
      {"\xF0\x9F\x98\x80", kGbk, 24, std::nullopt, "\xF0\x9F\x98\x80"},  // not in GBK either
      {"ab\xFF", kWindows1252, 24, std::nullopt, "\\xFF"},               // not UTF-8
      // The cut at the field's width never splits a two-byte character.
      {"abc\xE5\x86\xB7", kGbk, 4, "abc", ""},
      {"abc\xE5\x86\xB7", kGbk, 5, "abc\xC0\xE4", ""},
      {"\xC3\xBC\xC3\xBC\xC3\xBC", kWindows1252, 2, "\xFC\xFC", ""},
      // A character past the cut is still checked.
      {"abcd\xE5\x86\xB7", kWindows1252, 2, std::nullopt, "\xE5\x86\xB7"},
  };
  // Worked case: 'abc' followed by one two-byte GBK character needs five bytes. A width of 4
  // therefore keeps only 'abc', and a width of 5 keeps all of it.
  for (const Case& c : cases) {
    std::string refused;
    EXPECT_EQ(utf8ToCodePage(c.utf8, c.maxBytes, refused, c.page), c.bytes) << c.utf8;
    EXPECT_EQ(refused, c.refused) << c.utf8;
  }
  std::string refused;
  // The string_view keeps the embedded zero byte, where a C string would end. The zero byte is
  // refused and reported as the escape text \x00.
  EXPECT_EQ(utf8ToCodePage(std::string_view("a\0b", 3), 24, refused, kWindows1252), std::nullopt);
  EXPECT_EQ(refused, "\\x00");
}

// A GBK name (a logger keeping its name as UTF-16LE) put into a log of the site's code page.
TEST(TextCodePage, RecodingKeepsWhatTheTargetHoldsAndNamesWhatItCannot) {
  struct Case {
    const char* raw;
    TextCodePage from;
    TextCodePage to;
    std::size_t maxBytes;
    const char* recoded;
    const char* lost;
  };
  const Case cases[] = {
      {"K\xA8\xB9hlraum", kGbk, kWindows1252, 24, "K\xFChlraum", ""},
      {"\xC0\xE4\xBF\xE2\xD2\xBB\xBA\xC5", kGbk, kWindows1252, 24, "????",
       "\xE5\x86\xB7\xE5\xBA\x93\xE4\xB8\x80\xE5\x8F\xB7"},
      {"Lager \xC0\xE4 2", kGbk, kWindows1252, 24, "Lager ? 2", "\xE5\x86\xB7"},
      {"K\xFChlraum", kWindows1252, kGbk, 24, "K\xA8\xB9hlraum", ""},
      // Cut to the field without splitting a character; what is cut off is not reported.
      {"\xC0\xE4\xBF\xE2", kGbk, kGbk, 3, "\xC0\xE4", ""},
      {"ab\xC0\xE4", kGbk, kWindows1252, 2, "ab", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    std::string lost;
    EXPECT_EQ(recodeText(c.raw, c.from, c.to, c.maxBytes, lost), c.recoded);
    EXPECT_EQ(lost, c.lost);
  }
}

TEST(TextCodePage, TerminalTextShowsControlCharactersInsteadOfSendingThem) {
  struct Case {
    const char* utf8;
    bool keepLineBreaks;
    const char* shown;
  };
  const Case cases[] = {
      {"Room \xC3\xBC", false, "Room \xC3\xBC"},
      {"\x1B]0;owned\x07name", false, "\\x1B]0;owned\\x07name"},
      {"a\r\nb\tc\x7F", false, "a\\x0D\\x0Ab\\x09c\\x7F"},
      {"\r\nSuccess.\x1B[2J", true, "\r\nSuccess.\\x1B[2J"},
      {"\xC2\x9B"
       "31m",
       false, "\\u009B31m"},  // the one-character CSI
      {"bad \xFF byte", false, "bad \xEF\xBF\xBD byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(terminalText(c.utf8, c.keepLineBreaks), c.shown) << c.utf8;
  // validUtf8 replaces an incomplete sequence at the end with the replacement character and keeps
  // the valid characters before it.
  EXPECT_EQ(validUtf8("ok \xC3\xA4 \xC3"), "ok \xC3\xA4 \xEF\xBF\xBD");
}

}  // namespace
}  // namespace ardeno
