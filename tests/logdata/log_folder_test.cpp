/*
 * Covers how a log's file name is built and read back, and where logs are kept. downloadFileName
 * joins the serial number with the date and minute of the last sample, and convertedFileName adds
 * _C. isIncompleteLogName reads the incomplete mark back from any such name. Each name is cleaned
 * so it stays inside the log folder and is valid UTF-8 under the current text code page, while
 * logFolder, logFilePath and ensureLogFolder place and create the Logfiles folder under a data
 * folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "logdata/log_folder.h"
#include "logdata/text_codepage.h"
#include "test_files.h"

namespace ardeno {
namespace {

// Builds a two-sample log whose last stamp is the one the name uses. The serial is copied up to
// its ten bytes, and lastStamp must hold at least kStampLength characters.
LogDataSet logEndingAt(const char* serial, const char* lastStamp) {
  LogDataSet data;
  std::memcpy(data.serialNumber.data(), serial, std::min<std::size_t>(std::strlen(serial), 10));
  data.sampleCount = 2;
  std::memcpy(data.timeStamps[0].data(), "20000101000000", kStampLength);
  std::memcpy(data.timeStamps[1].data(), lastStamp, kStampLength);
  return data;
}

TEST(LogFileNames, SerialNumberDateAndMinuteOfTheLastSample) {
  // The fourteen-digit stamp gives its first eight digits and the next four; the seconds are
  // dropped.
  const LogDataSet data = logEndingAt("1234567890", "20240305143015");
  EXPECT_EQ(downloadFileName(data), "1234567890_20240305_1430.ardx");
  EXPECT_EQ(convertedFileName(data), "1234567890_20240305_1430_C.ardx");
}

// A download that did not bring every log carries the mark in its name; the file layout has no
// place for it, so readers take it from the name, also after a conversion or under a numbered name.
TEST(LogFileNames, AnIncompleteDownloadSaysSoInItsName) {
  LogDataSet data = logEndingAt("1234567890", "20240305143015");
  EXPECT_EQ(downloadFileName(data, true), "1234567890_20240305_1430_incomplete.ardx");
  EXPECT_EQ(downloadFileName(data, false), "1234567890_20240305_1430.ardx");
  data.currentFileName = "1234567890_20240305_1430_incomplete.ardx";
  EXPECT_EQ(convertedFileName(data), "1234567890_20240305_1430_incomplete_C.ardx");
  // The mark counts only as the last part of the file name, optionally followed by a number and
  // then _C. An empty number, a further extension, or the word appearing in a folder name does not
  // count.
  const std::pair<const char*, bool> names[] = {
      {"1234567890_20240305_1430_incomplete.ardx", true},
      {"/data/Logfiles/1234567890_20240305_1430_incomplete_2.ardx", true},
      {"1234567890_20240305_1430_incomplete_C.ardx", true},
      {"1234567890_20240305_1430_incomplete_1_C.ardx", true},
      {"1234567890_20240305_1430.ardx", false},
      {"1234567890_20240305_1430_1.ardx", false},
      {"1234567890_20240305_1430_C.ardx", false},
      {"1234567890_20240305_1430_incomplete_.ardx", false},
      {"1234567890_20240305_1430_incomplete.ardx.bak", false},
      {"/data/x_incomplete/1234567890_20240305_1430.ardx", false},
  };
  for (const auto& [name, incomplete] : names) EXPECT_EQ(isIncompleteLogName(name), incomplete) << name;
}

TEST(LogFileNames, NamesNeverLeaveTheLogFolder) {
  // A shorter serial stays as it is. In the second name each slash becomes a dash and leading dots
  // and dashes are removed, so ../../etc/ ends up as etc-.
  EXPECT_EQ(downloadFileName(logEndingAt("12345", "20240305143015")), "12345_20240305_1430.ardx");
  EXPECT_EQ(downloadFileName(logEndingAt("../../etc/", "2024/3/5143015")), "etc-_2024-3-5_1430.ardx");
}

// Names are valid UTF-8 (a listing that skips other names never loses a log), hold no control
// characters, and do not start with '-' (an option to other programs) or '.' (a hidden file).
TEST(LogFileNames, NamesAreSafeUtf8WhateverBytesTheLoggerSent) {
  struct Case {
    const char* serial;
    const char* lastStamp;
    TextCodePage page;
    const char* expected;
  };
  const Case cases[] = {
      {"K\xFChl\xE9-01", "20240305143015", TextCodePage::windows1252,
       "K\xC3\xBChl\xC3\xA9-01_20240305_1430.ardx"},
      {"\xB1\xB1\xBE\xA9-7", "20240305143015", TextCodePage::gbk,
       "\xE5\x8C\x97\xE4\xBA\xAC-7_20240305_1430.ardx"},
      {"AB\x81"
       "CD",
       "20240305143015", TextCodePage::windows1252,
       "AB\xEF\xBF\xBD"
       "CD_20240305_1430.ardx"},
      {"ab\ncd\x1B[2J", "20240305143015", TextCodePage::windows1252, "abcd[2J_20240305_1430.ardx"},
      {"-rf", "20240305143015", TextCodePage::windows1252, "rf_20240305_1430.ardx"},
      {".hidden", "20240305143015", TextCodePage::windows1252, "hidden_20240305_1430.ardx"},
      {"\x01\x02",
       "2024\x85\x31"
       "305143015",
       TextCodePage::windows1252,
       "unnamed_2024\xE2\x80\xA6"
       "130_5143.ardx"},
  };
  for (const Case& c : cases) {
    setTextCodePage(c.page);
    EXPECT_EQ(downloadFileName(logEndingAt(c.serial, c.lastStamp)), c.expected) << c.serial;
  }
  // The code page is global, so it is set back to the default for the tests that follow.
  setTextCodePage(kDefaultTextCodePage);
}

// logFolder appends Logfiles without a trailing slash. ensureLogFolder creates missing parent
// folders, succeeds when the folder already exists, and fails when a plain file stands in the
// path.
TEST(LogFolder, PathsAndCreation) {
  test_support::TempFolder temp;
  const std::string dataFolder = temp.folder() + "nested/data/";
  EXPECT_EQ(logFolder(dataFolder), dataFolder + "Logfiles");
  EXPECT_EQ(logFilePath(dataFolder, "a_b.ardx"), dataFolder + "Logfiles/a_b.ardx");
  ASSERT_TRUE(ensureLogFolder(dataFolder));
  EXPECT_TRUE(std::filesystem::is_directory(dataFolder + "Logfiles"));
  EXPECT_TRUE(ensureLogFolder(dataFolder));  // already there
  test_support::writeBytes(temp.file("plain"), "x");
  EXPECT_FALSE(ensureLogFolder(temp.file("plain") + "/"));
}

}  // namespace
}  // namespace ardeno
