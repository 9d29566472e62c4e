/*
 * Exercises reading and writing the binary log format through readLogFile, writeLogFile,
 * encodeLogFile and saveLogFileBeside, using fixture files and scratch folders from test_support.
 * Reads are checked field by field and writes byte for byte against the fixtures, and a legacy
 * layout must be recognised on reading and rewritten in the current one. On the failure paths, a
 * broken or unopenable file must return a status and message and leave the LogDataSet it was read
 * into exactly as before. A failed write must leave the earlier file and no stray file behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>

#include "logdata/log_file.h"
#include "test_files.h"

namespace ardeno {
namespace {

using test_support::fixturePath;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::writeBytes;

// Compares the fields a read or write touches; channelMin and channelAvg are left out. The two
// sample tables go through EXPECT_TRUE so a mismatch is reported without printing the whole
// arrays.
void expectSameDataSet(const LogDataSet& a, const LogDataSet& b) {
  EXPECT_EQ(a.loggerName, b.loggerName);
  EXPECT_EQ(a.firmwareText, b.firmwareText);
  EXPECT_EQ(a.serialNumber, b.serialNumber);
  EXPECT_EQ(a.modelCode, b.modelCode);
  EXPECT_EQ(a.channelCount, b.channelCount);
  EXPECT_EQ(a.channelKind, b.channelKind);
  EXPECT_EQ(a.channelShown, b.channelShown);
  EXPECT_EQ(a.channelUnit, b.channelUnit);
  EXPECT_EQ(a.channelLabel, b.channelLabel);
  EXPECT_EQ(a.channelDecimals, b.channelDecimals);
  EXPECT_EQ(a.channelName, b.channelName);
  EXPECT_EQ(a.sampleCount, b.sampleCount);
  EXPECT_TRUE(a.timeStamps == b.timeStamps);
  EXPECT_TRUE(a.sampleValues == b.sampleValues);
  EXPECT_EQ(a.channelMax, b.channelMax);
  EXPECT_EQ(a.layoutMode, b.layoutMode);
  EXPECT_EQ(a.axisTop, b.axisTop);
  EXPECT_EQ(a.conversionAllowed, b.conversionAllowed);
  EXPECT_EQ(a.reloadMark, b.reloadMark);
  EXPECT_EQ(a.currentFilePath, b.currentFilePath);
  EXPECT_EQ(a.currentFileName, b.currentFileName);
}

// A failed read is a non-fatal expectation, so the caller still gets back whatever readLogFile
// left in the data set, and the message is printed with the fixture name.
LogDataSet readFixture(const std::string& name, const AppSettings& settings = {}) {
  LogDataSet data;
  const LogFileResult result = readLogFile(data, settings, fixturePath(name));
  EXPECT_TRUE(result.ok()) << name << ": " << result.message;
  return data;
}

// Reading also sets the layout from the channels and records the file's path and name. Channels
// beyond channelCount are not shown.
TEST(ReadLogFile, TemperatureHumidityDewPointLog) {
  const LogDataSet data = readFixture("th_dewpoint.ardx");
  EXPECT_EQ(loggerNameText(data), "Cold room 2");
  EXPECT_EQ(firmwareTextOf(data), "V2.10");
  EXPECT_EQ(serialNumberText(data), "1234567890");
  EXPECT_EQ(data.modelCode, 6);
  ASSERT_EQ(data.channelCount, 3u);
  ASSERT_EQ(data.sampleCount, 4u);
  EXPECT_EQ(data.channelKind[0], 0);
  EXPECT_EQ(data.channelKind[1], 1);
  EXPECT_EQ(data.channelKind[2], 7);
  // The stored unit text is the one the kind gives, so the kind's label stays with it.
  EXPECT_EQ(data.channelUnit[1], "%RH");
  EXPECT_EQ(data.channelLabel[1], "Humi(%RH)");
  EXPECT_EQ(data.channelLabel[2], "Dew Point");
  EXPECT_EQ(data.channelDecimals[2], 1);
  EXPECT_EQ(stampText(data.timeStamps[3]), "20240305143015");
  EXPECT_EQ(data.sampleValues[3][0], -3.2f);
  EXPECT_EQ(data.sampleValues[1][1], 50.0f);
  EXPECT_EQ(data.layoutMode, kLayoutCombined);
  EXPECT_EQ(data.reloadMark, 5u);
  EXPECT_EQ(data.channelShown, (std::array<std::uint8_t, 8>{1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(data.currentFileName, "th_dewpoint.ardx");
  EXPECT_EQ(data.currentFilePath, fixturePath("th_dewpoint.ardx"));
}

TEST(ReadLogFile, NamedChannelLogs) {
  const LogDataSet model39 = readFixture("named_model39.ardx");
  EXPECT_EQ(model39.modelCode, 39);
  EXPECT_EQ(model39.channelName[0], "Inside");
  EXPECT_EQ(model39.channelName[1], "Outside");
  EXPECT_EQ(model39.channelKind[1], 0);
  EXPECT_EQ(model39.channelUnit[1], "oC");
  EXPECT_EQ(model39.channelLabel[1], "Temp(oC)");
  EXPECT_EQ(model39.sampleValues[1][1], -7.25f);

  // The eight-channel fixture fills every slot that channelShown holds.
  const LogDataSet eight = readFixture("eight_channels.ardx");
  EXPECT_EQ(eight.modelCode, 17);
  ASSERT_EQ(eight.channelCount, 8u);
  EXPECT_EQ(eight.channelName[7], "Pressure");
  EXPECT_EQ(eight.channelUnit[7], "ABCDEFGH");  // eight bytes without a zero are read whole
  EXPECT_EQ(eight.channelLabel[7], "ABCDEFGH") << "a unit of its own is the label too";
  EXPECT_EQ(eight.channelDecimals[7], 3);
  EXPECT_EQ(eight.sampleValues[1][7], 7.5f);

  const LogDataSet wide = readFixture("wide_names_model39.ardx");
  EXPECT_EQ(wide.channelName[0], "K\xE4lte");
  EXPECT_EQ(wide.channelName[1], "?hm");
}

// The legacy fixture keeps its ten-character serial number from offset 41, where the current
// layout has eight other bytes first. readLogFile tells the two apart and gives the same fields
// either way.
TEST(ReadLogFile, LegacyLayoutIsDetected) {
  const LogDataSet data = readFixture("legacy_two_channels.ardx");
  EXPECT_EQ(serialNumberText(data), "AB12345678");
  EXPECT_EQ(firmwareTextOf(data), "V0.9");
  ASSERT_EQ(data.channelCount, 2u);
  ASSERT_EQ(data.sampleCount, 3u);
  EXPECT_EQ(data.channelKind[1], 1);
  EXPECT_EQ(data.channelUnit[1], "%RH");
  EXPECT_EQ(data.channelDecimals[1], 0);
  EXPECT_EQ(stampText(data.timeStamps[2]), "20080704103010");
  EXPECT_EQ(data.sampleValues[2][0], 24.5f);
}

TEST(ReadLogFile, LegacySerialOfFourEqualPairsIsStillReadAsLegacy) {
  // The serial number 0000000012 looks like four equal model-code words, so the current layout is
  // tried first; read as that the file falls eight bytes short, and the legacy layout reads it whole.
  std::string bytes = readBytes(fixturePath("legacy_two_channels.ardx"));
  // Offset 41 is where the legacy layout keeps the ten-character serial number.
  bytes.replace(41, 10, "0000000012");
  TempFolder temp;
  writeBytes(temp.file("legacy.ardx"), bytes);
  LogDataSet data;
  const LogFileResult result = readLogFile(data, AppSettings{}, temp.file("legacy.ardx"));
  ASSERT_TRUE(result.ok()) << result.message;
  const LogDataSet expected = readFixture("legacy_two_channels.ardx");
  EXPECT_EQ(serialNumberText(data), "0000000012");
  EXPECT_EQ(data.channelCount, expected.channelCount);
  EXPECT_EQ(data.channelUnit, expected.channelUnit);
  ASSERT_EQ(data.sampleCount, expected.sampleCount);
  EXPECT_TRUE(data.timeStamps == expected.timeStamps);
  EXPECT_TRUE(data.sampleValues == expected.sampleValues);
}

// A log with a sample count of 0 still yields its channels, unit texts, logger name and reload
// mark.
TEST(ReadLogFile, EmptySampleTableKeepsNamesAndTexts) {
  const LogDataSet data = readFixture("no_samples.ardx");
  EXPECT_EQ(data.sampleCount, 0u);
  EXPECT_EQ(data.channelCount, 2u);
  EXPECT_EQ(data.channelUnit[1], "%RH");
  EXPECT_EQ(loggerNameText(data), "Fresh");
  EXPECT_EQ(data.reloadMark, 1u);
}

// A _C ending before the extension marks a converted file and clears conversionAllowed. The same
// bytes under the plain name set it again, even in the data set that had it cleared.
TEST(ReadLogFile, ConvertedNameDisablesConversion) {
  TempFolder temp;
  const std::string original = readBytes(fixturePath("named_model39.ardx"));
  writeBytes(temp.file("3900000001_20230101_0001_C.ardx"), original);
  writeBytes(temp.file("3900000001_20230101_0001.ardx"), original);
  LogDataSet data;
  ASSERT_TRUE(readLogFile(data, AppSettings{}, temp.file("3900000001_20230101_0001_C.ardx")).ok());
  EXPECT_FALSE(data.conversionAllowed);
  ASSERT_TRUE(readLogFile(data, AppSettings{}, temp.file("3900000001_20230101_0001.ardx")).ok());
  EXPECT_TRUE(data.conversionAllowed);
}

// With keepChannelSelection set, a reload keeps the channelShown entries the user changed; with it
// cleared, the reload shows every channel again.
TEST(ReadLogFile, ReloadKeepsTheUsersChannelSelectionOnlyWhenAsked) {
  LogDataSet data = readFixture("named_model39.ardx");
  data.channelShown[1] = 0;
  data.keepChannelSelection = true;
  ASSERT_TRUE(readLogFile(data, AppSettings{}, fixturePath("named_model39.ardx")).ok());
  EXPECT_EQ(data.channelShown[1], 0);
  EXPECT_EQ(data.channelShown[0], 1);
  data.keepChannelSelection = false;
  ASSERT_TRUE(readLogFile(data, AppSettings{}, fixturePath("named_model39.ardx")).ok());
  EXPECT_EQ(data.channelShown[1], 1);
}

// Layout 3 writes no statistics for a hidden channel: after a reload that keeps the selection, the
// chart header still shows the values of the last pass in which the channel was shown.
TEST(ReadLogFile, ReloadKeepsTheStatisticsOfHiddenChannels) {
  LogDataSet data = readFixture("named_model39.ardx");
  ASSERT_EQ(data.layoutMode, 3);
  data.channelShown[1] = 0;
  data.channelMax[1] = 99.5f;
  data.channelMin[1] = -42.25f;
  data.channelAvg[1] = 7.75f;
  data.keepChannelSelection = true;
  ASSERT_TRUE(readLogFile(data, AppSettings{}, fixturePath("named_model39.ardx")).ok());
  EXPECT_EQ(data.channelMax[1], 99.5f);
  EXPECT_EQ(data.channelMin[1], -42.25f);
  EXPECT_EQ(data.channelAvg[1], 7.75f);
}

// Reading and then writing each fixture must give back its exact bytes, so every field the reader
// keeps is written back in its stored form.
TEST(WriteLogFile, ReproducesFilesOfAnotherWriterByteForByte) {
  TempFolder temp;
  for (const char* name : {"th_dewpoint.ardx", "named_model39.ardx", "eight_channels.ardx"}) {
    const LogDataSet data = readFixture(name);
    ASSERT_TRUE(writeLogFile(data, temp.file(name)).ok());
    EXPECT_EQ(readBytes(temp.file(name)), readBytes(fixturePath(name))) << name;
  }
}

// For two channels and three samples, the current layout is 59 + 2 + 16 + 8 + 3 × 22 = 151 bytes.
// The eight bytes at offset 41 are written as zeros and the serial number moves to offset 49.
// Reading the result back gives the legacy data set again, apart from the path and name.
TEST(WriteLogFile, LegacyFileIsWrittenInTheCurrentLayout) {
  TempFolder temp;
  const LogDataSet legacy = readFixture("legacy_two_channels.ardx");
  ASSERT_TRUE(writeLogFile(legacy, temp.file("out.ardx")).ok());
  const std::string bytes = readBytes(temp.file("out.ardx"));
  EXPECT_EQ(bytes.size(), 59u + 2 + 16 + 8 + 3 * 22);
  EXPECT_EQ(bytes.substr(41, 8), std::string(8, '\0'));
  EXPECT_EQ(bytes.substr(49, 10), "AB12345678");
  LogDataSet back;
  ASSERT_TRUE(readLogFile(back, AppSettings{}, temp.file("out.ardx")).ok());
  back.currentFilePath = legacy.currentFilePath;
  back.currentFileName = legacy.currentFileName;
  expectSameDataSet(back, legacy);
}

// A longer unit keeps only its first eight bytes, so Kilopascal reads back as Kilopasc.
TEST(WriteLogFile, UnitTextIsCutToEightBytes) {
  TempFolder temp;
  LogDataSet data = readFixture("named_model39.ardx");
  data.channelUnit[0] = "Kilopascal";
  ASSERT_TRUE(writeLogFile(data, temp.file("long.ardx")).ok());
  LogDataSet back;
  ASSERT_TRUE(readLogFile(back, AppSettings{}, temp.file("long.ardx")).ok());
  EXPECT_EQ(back.channelUnit[0], "Kilopasc");
}

// A folder that does not exist gives cannotWrite with a message, not a format error.
TEST(WriteLogFile, UnwritablePathIsReported) {
  const LogDataSet data = readFixture("named_model39.ardx");
  const LogFileResult result = writeLogFile(data, "/nonexistent-folder/x.ardx");
  EXPECT_EQ(result.status, LogFileStatus::cannotWrite);
  EXPECT_FALSE(result.message.empty());
}

// Each broken file must leave an already loaded log exactly as it was and report the format error.
TEST(ReadLogFile, BrokenFilesLeaveTheDataSetUntouched) {
  const std::string good = readBytes(fixturePath("th_dewpoint.ardx"));
  const std::string named = readBytes(fixturePath("named_model39.ardx"));
  const std::string legacy = readBytes(fixturePath("legacy_two_channels.ardx"));
  // Overwrites the four bytes at offset with v, lowest byte first. In these fixtures offset 29
  // holds the sample count and offset 33 the channel count.
  auto withU32 = [](std::string bytes, std::size_t offset, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<char>(v >> (8 * k));
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Channel counts of 0 and 9 are both refused, while 8 reads in the eight-channel fixture. The
  // fixture stores four samples, so announcing five runs past its end. In the named fixture the
  // name data begin at offset 59, right after the header.
  const Case cases[] = {
      {"empty file", ""},
      {"channel count 0", withU32(good, 33, 0)},
      {"channel count 9", withU32(good, 33, 9)},
      {"sample count above capacity", withU32(good, 29, 140001)},
      {"more samples announced than stored", withU32(good, 29, 5)},
      {"ends inside the last sample", good.substr(0, good.size() - 1)},
      {"ends inside the header", good.substr(0, 30)},
      {"ends inside the unit texts", good.substr(0, 65)},
      {"absurd name length",
       named.substr(0, 59) + std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + named.substr(66)},
      {"legacy layout ending early", legacy.substr(0, legacy.size() - 3)},
      {"name runs past the end", named.substr(0, 59) + "\xF0" + named.substr(60)},
  };
  TempFolder temp;
  for (const Case& c : cases) {
    // Each case starts from a real loaded log, so an untouched result means that whole log
    // survives, not merely an empty data set.
    LogDataSet data = readFixture("legacy_two_channels.ardx");
    const LogDataSet before = data;
    writeBytes(temp.file("broken.ardx"), c.bytes);
    const LogFileResult result = readLogFile(data, AppSettings{}, temp.file("broken.ardx"));
    EXPECT_EQ(result.status, LogFileStatus::formatError) << c.what;
    EXPECT_EQ(result.message, "\r\nFile format error.") << c.what;
    SCOPED_TRACE(c.what);
    expectSameDataSet(data, before);
  }
}

// Covers a missing file, a folder, a device and a FIFO. Each is refused with cannotOpen and a
// message naming the path.
TEST(ReadLogFile, UnopenableFileIsReportedAndTheDataSetKept) {
  TempFolder temp;
  // A FIFO named like a log is refused at once: opening it must not wait for a writer.
  ASSERT_EQ(::mkfifo(temp.file("fifo.ardx").c_str(), 0600), 0);
  for (const std::string& path :
       {temp.file("missing.ardx"), temp.folder(), std::string("/dev/null"), temp.file("fifo.ardx")}) {
    LogDataSet data = readFixture("legacy_two_channels.ardx");
    const LogDataSet before = data;
    // Reading runs on its own thread with a ten-second wait, so an open that blocks fails the test
    // instead of hanging it.
    auto reading = std::async(std::launch::async, [&] { return readLogFile(data, AppSettings{}, path); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "reading " << path << " blocks";
      ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));  // a writer lets the blocked open return
    }
    const LogFileResult result = reading.get();
    EXPECT_EQ(result.status, LogFileStatus::cannotOpen) << path;
    EXPECT_NE(result.message.find(path), std::string::npos);
    expectSameDataSet(data, before);
  }
}

// The size limit applies only inside the inner scope, so writing the larger demo log fails part
// way. The file already at the path must keep the earlier log's bytes, and the folder must hold no
// other file afterwards.
TEST(WriteLogFile, FailedWriteKeepsTheEarlierLog) {
  TempFolder temp;
  const std::string path = temp.file("1234567890_20240305_1430.ardx");
  writeBytes(path, readBytes(fixturePath("th_dewpoint.ardx")));
  const LogDataSet big = readFixture("demo_th.ardx");
  LogFileResult result;
  {
    test_support::FileSizeLimit full(1024);  // the demo log is 3.8 KiB
    result = writeLogFile(big, path);
  }
  EXPECT_EQ(result.status, LogFileStatus::cannotWrite);
  EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
  EXPECT_TRUE(readBytes(path) == readBytes(fixturePath("th_dewpoint.ardx")));
  EXPECT_EQ(test_support::namesIn(temp.folder()), std::vector<std::string>{"1234567890_20240305_1430.ardx"});
}

// An automatic save never replaces another log; the same log over itself is no change.
TEST(SaveLogFileBeside, TakesTheFirstNameThatIsFreeOrHoldsTheSameLog) {
  const LogDataSet log = readFixture("th_dewpoint.ardx");
  const std::string same = encodeLogFile(log);
  const std::string other = readBytes(fixturePath("named_model39.ardx"));
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> existing;  // name, bytes ("" for a folder)
    const char* name;
    const char* savedAs;
  };
  // A name taken by different bytes or by a folder moves on to _1, then _2 and so on, with the
  // number placed before a _C ending. A file holding exactly the encoded log counts as free and is
  // written over with the same bytes. One appended byte, as in the two-others case, already makes
  // it another log.
  const Case cases[] = {
      {"free name", {}, "S_20240305_1430.ardx", "S_20240305_1430.ardx"},
      {"the same log", {{"S_20240305_1430.ardx", same}}, "S_20240305_1430.ardx", "S_20240305_1430.ardx"},
      {"another log", {{"S_20240305_1430.ardx", other}}, "S_20240305_1430.ardx", "S_20240305_1430_1.ardx"},
      {"two others",
       {{"S_20240305_1430.ardx", other}, {"S_20240305_1430_1.ardx", same + "x"}},
       "S_20240305_1430.ardx",
       "S_20240305_1430_2.ardx"},
      {"same log numbered",
       {{"S_20240305_1430.ardx", other}, {"S_20240305_1430_1.ardx", same}},
       "S_20240305_1430.ardx",
       "S_20240305_1430_1.ardx"},
      {"a folder in the way",
       {{"S_20240305_1430.ardx", ""}},
       "S_20240305_1430.ardx",
       "S_20240305_1430_1.ardx"},
      {"converted log",
       {{"S_20240305_1430_C.ardx", other}},
       "S_20240305_1430_C.ardx",
       "S_20240305_1430_1_C.ardx"},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    for (const auto& [name, bytes] : c.existing) {
      if (bytes.empty()) {
        std::filesystem::create_directory(temp.file(name));
      } else {
        writeBytes(temp.file(name), bytes);
      }
    }
    std::string savedPath;
    ASSERT_TRUE(saveLogFileBeside(log, temp.file(c.name), savedPath).ok()) << c.what;
    EXPECT_EQ(savedPath, temp.file(c.savedAs)) << c.what;
    // The saved file always holds encodeLogFile's bytes, and every file already present keeps its
    // own.
    EXPECT_EQ(readBytes(savedPath), same) << c.what;
    for (const auto& [name, bytes] : c.existing) {
      if (!bytes.empty()) EXPECT_EQ(readBytes(temp.file(name)), bytes) << c.what << ": " << name;
    }
  }
}

}  // namespace
}  // namespace ardeno
