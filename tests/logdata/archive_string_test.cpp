#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "logdata/archive_string.h"

namespace ardeno {
namespace {

// Decodes one string from `bytes` through the same buffered reader the file reader uses.
std::optional<std::string> decode(std::string bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(bytes.data(), bytes.size(), "rb"),
                                                       &std::fclose);
  ByteReader in(file.get(), bytes.size());
  return decodeArchiveString(in);
}

TEST(ArchiveString, PrefixWidthFollowsTheLength) {
  struct Case {
    std::size_t length;
    std::string prefix;
  };
  const Case cases[] = {
      {0, std::string("\x00", 1)},
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {0xFFFD, "\xFF\xFD\xFF"},
      {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
      {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'x');
    const std::string encoded = encodeArchiveString(text);
    EXPECT_EQ(encoded.substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(encoded.size(), c.prefix.size() + c.length);
    EXPECT_EQ(decode(encoded), text) << c.length;
  }
}

TEST(ArchiveString, WideFormBecomesSingleByteText) {
  // "Kä" + Greek capital omega, as 16-bit characters after the wide marker.
  const std::string wide("\xFF\xFE\xFF\x03K\x00\xE4\x00\xA9\x03", 10);
  EXPECT_EQ(decode(wide), std::string("K\xE4?"));
  const std::string wideLong = std::string("\xFF\xFE\xFF\xFF\x00\x01", 6) + std::string(512, '\0');
  EXPECT_EQ(decode(wideLong), std::string(256, '\0'));
}

TEST(ArchiveString, BrokenPrefixesAreRefused) {
  const std::string cases[] = {
      "",  // no prefix at all
      "\x05"
      "abc",                                           // text shorter than announced
      "\xFF\x10",                                      // 16-bit length cut off
      std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7),  // 2 GiB announced in a tiny file
      std::string("\xFF\xFE\xFF\xFF\xFE\xFF\x01"
                  "a",
                  8),  // wide marker twice
      std::string("\xFF\xFE\xFF\x02"
                  "a\x00",
                  6),  // two wide characters announced, one there
  };
  for (const std::string& bytes : cases)
    EXPECT_EQ(decode(bytes), std::nullopt) << testing::PrintToString(bytes);
}

}  // namespace
}  // namespace ardeno
