/*
 * Checks how application settings become a fixed 1024-byte record in ardeno.ini and come back from
 * it, and how site options are read from and written to the sectioned text profile config.ini.
 * loadSettings takes a folder and fills an AppSettings, using defaults where a file is missing,
 * too short or out of range; it also sets the process-wide text code page. saveSettings,
 * saveShowOffset and saveActivationEnergy write back to the folders held in that struct and return
 * an empty string on success or a message otherwise. Each test works in its own TempFolder, so no
 * test sees another's files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "logdata/settings_file.h"
#include "test_files.h"

namespace ardeno {
namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::writeBytes;

// The record starts with the port as one byte. The baud rate follows as a little-endian 32-bit
// value: 115200 = 0x0001C200, stored as 00 C2 01 00. Then come the reserved byte and five flags in
// the order dew point, T/H combined, high/low lines, delete after sync and Excel comma. At index
// 11 is a flag saying that a folder follows.
TEST(SettingsRecord, LayoutOfTheWrittenFile) {
  AppSettings settings;
  settings.comPort = 0x104;  // only the low 8 bits are kept
  settings.baudRate = 115200;
  settings.showDewPoint = 0;
  settings.showExcelComma = 1;
  settings.dataFolder = "/srv/logs/";
  const SettingsRecord record = encodeSettingsRecord(settings);
  const std::uint8_t expected[] = {0x04, 0x00, 0xC2, 0x01, 0x00, 10, 0, 1, 0, 1, 1, 1};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), record.begin()));
  // The folder text starts at index 12 with no length prefix. A single 0x01 end mark follows it,
  // and the rest of the record is zero-filled.
  EXPECT_EQ(std::string(record.begin() + 12, record.begin() + 22), "/srv/logs/");
  EXPECT_EQ(record[22], 0x01);
  EXPECT_TRUE(std::all_of(record.begin() + 23, record.end(), [](std::uint8_t b) { return b == 0; }));
}

// A missing ardeno.ini and a 100-byte one, shorter than a full record, must both yield the same
// defaults. The loop runs the checks once without the file and once with it.
TEST(SettingsFile, MissingOrShortFileGivesTheDefaults) {
  TempFolder temp;
  for (bool shortFile : {false, true}) {
    if (shortFile) writeBytes(temp.file("ardeno.ini"), std::string(100, '\x07'));
    const AppSettings settings = loadSettings(temp.folder());
    EXPECT_EQ(settings.comPort, 3u);
    EXPECT_EQ(settings.baudRate, 19200);
    EXPECT_EQ(settings.reservedByte, 10);
    EXPECT_EQ(settings.showDewPoint, 1);
    EXPECT_EQ(settings.showTHCombined, 1);
    EXPECT_EQ(settings.showHighLowLines, 0);
    EXPECT_EQ(settings.showDeleteAfterSync, 1);
    EXPECT_EQ(settings.showExcelComma, 0);
    EXPECT_EQ(settings.showOffset, 1);
    // With no stored folder, the data folder falls back to the folder the settings were loaded
    // from.
    EXPECT_EQ(settings.dataFolder, temp.folder());
    // Without a [Passwords] section in config.ini, the expected passwords keep their built-in
    // defaults.
    EXPECT_EQ(settings.managementPasswordExpected, "ZEPHY");
    EXPECT_EQ(settings.servicePasswordExpected, "brumel");
  }
}

TEST(SettingsFile, SavedSettingsAreLoadedBack) {
  TempFolder temp;
  // The program subfolder does not exist yet, and loading still works. The folder is remembered in
  // the settings, so saveSettings, which takes no path, writes there and creates it.
  AppSettings settings = loadSettings(temp.folder() + "program");
  settings.comPort = 7;
  settings.baudRate = 9600;
  settings.showTHCombined = 0;
  settings.showHighLowLines = 1;
  settings.dataFolder = temp.folder() + "data/";
  settings.managementPassword = "typed";
  // An empty returned string means the save succeeded; any other value is the message to show.
  ASSERT_EQ(saveSettings(settings), "");
  // The file holds the full 1024-byte record, not just the bytes in use.
  EXPECT_EQ(readBytes(temp.folder() + "program/ardeno.ini").size(), 1024u);
  const AppSettings back = loadSettings(temp.folder() + "program");
  EXPECT_EQ(back.comPort, 7u);
  EXPECT_EQ(back.baudRate, 9600);
  EXPECT_EQ(back.showTHCombined, 0);
  EXPECT_EQ(back.showHighLowLines, 1);
  EXPECT_EQ(back.dataFolder, temp.folder() + "data/");
  EXPECT_EQ(back.managementPassword, "");  // never stored
}

// The flag at index 11 decides whether the folder text at index 12 is used at all.
TEST(SettingsFile, FolderFlagAndEndMark) {
  TempFolder temp;
  SettingsRecord record = encodeSettingsRecord(AppSettings{});
  // With the flag cleared, the stored folder text is ignored and the data folder falls back to the
  // loaded folder.
  record[11] = 0;
  std::copy_n("/elsewhere/", 11, record.begin() + 12);
  writeBytes(temp.file("ardeno.ini"), std::string(record.begin(), record.end()));
  EXPECT_EQ(loadSettings(temp.folder()).dataFolder, temp.folder());

  // A folder that fills every byte after the 12-byte header, with no zero and no end mark, is
  // still read whole: 1024 - 12 = 1012 characters.
  std::fill(record.begin() + 12, record.end(), 'a');
  record[11] = 1;
  writeBytes(temp.file("ardeno.ini"), std::string(record.begin(), record.end()));
  EXPECT_EQ(loadSettings(temp.folder()).dataFolder, std::string(1012, 'a'));

  // Without its end mark the folder text still ends at its first zero byte.
  std::fill(record.begin() + 12, record.end(), 0);
  std::copy_n("/srv/logs/", 10, record.begin() + 12);
  writeBytes(temp.file("ardeno.ini"), std::string(record.begin(), record.end()));
  EXPECT_EQ(loadSettings(temp.folder()).dataFolder, "/srv/logs/");
}

// A 512-byte file size limit cuts each save short. It is smaller than both the 1024-byte
// ardeno.ini and the profile padded past 600 bytes, so both writes fail part way.
TEST(SettingsFile, FailedSaveKeepsTheEarlierFiles) {
  TempFolder temp;
  AppSettings settings = loadSettings(temp.folder());
  settings.baudRate = 38400;
  ASSERT_EQ(saveSettings(settings), "");
  writeBytes(temp.file("config.ini"),
             "[Offset]\r\nShow=1\r\n; a long comment " + std::string(600, '-') + "\r\n");
  // Byte copies of both files are taken before the failing saves, to prove the saves leave them
  // exactly as they were.
  const std::string earlierSettings = readBytes(temp.file("ardeno.ini"));
  const std::string earlierProfile = readBytes(temp.file("config.ini"));
  settings.baudRate = 9600;
  settings.showOffset = 0;
  {
    test_support::FileSizeLimit full(512);  // the disk fills up half way through either file
    // Both calls must report the failure through a non-empty message.
    EXPECT_NE(saveSettings(settings), "");
    EXPECT_NE(saveShowOffset(settings), "");
  }
  EXPECT_EQ(readBytes(temp.file("ardeno.ini")), earlierSettings);
  EXPECT_EQ(readBytes(temp.file("config.ini")), earlierProfile);
  // Only the two original names may remain: a failed save leaves no partial or extra file in the
  // folder.
  EXPECT_EQ(test_support::namesIn(temp.folder()), (std::vector<std::string>{"ardeno.ini", "config.ini"}));
}

// The code page comes from the CodePage key in the [Text] section of config.ini. Loading it also
// changes the process-wide setting that textCodePage() returns.
TEST(ProfileFile, TextCodePageIsASiteSetting) {
  TempFolder temp;
  EXPECT_EQ(loadSettings(temp.folder()).textCodePage, TextCodePage::windows1252);
  writeBytes(temp.file("config.ini"), "[Text]\r\nCodePage=GBK\r\n");
  EXPECT_EQ(loadSettings(temp.folder()).textCodePage, TextCodePage::gbk);
  EXPECT_EQ(textCodePage(), TextCodePage::gbk) << "the loaded setting is the one every conversion uses";
  writeBytes(temp.file("config.ini"), "[Text]\r\nCodePage=EBCDIC\r\n");
  // An unknown code page name falls back to Windows-1252 and resets the process setting too, so an
  // earlier GBK choice does not stay in force.
  EXPECT_EQ(loadSettings(temp.folder()).textCodePage, TextCodePage::windows1252);
  EXPECT_EQ(textCodePage(), TextCodePage::windows1252);
}

// Three 100-character path parts push the program folder past the length the save accepts. The
// exact message text is part of the expected behaviour.
TEST(SettingsFile, OverlongPathIsRefusedWithItsMessage) {
  TempFolder temp;
  AppSettings settings;
  const std::string part(100, 'p');
  settings.programFolder = temp.folder() + part + "/" + part + "/" + part + "/";
  EXPECT_EQ(saveSettings(settings), "File Path too long,save ardeno.ini Faild!");
  // The length check happens before anything is created on disk.
  EXPECT_FALSE(std::filesystem::exists(settings.programFolder));
}

// readShowOffset looks only at the Show key inside [Offset]. saveShowOffset edits that section in
// place and leaves the rest of the file unchanged byte for byte.
TEST(ProfileFile, ShowOffsetIsReadAndWrittenInItsSection) {
  TempFolder temp;
  AppSettings settings;
  settings.dataFolder = temp.folder();
  EXPECT_EQ(readShowOffset(temp.folder()), 1);  // no file

  writeBytes(temp.file("config.ini"), "[Other]\r\nShow=0\r\n[Offset]\r\nKeep=5\r\n[Last]\r\nx=1\r\n");
  EXPECT_EQ(readShowOffset(temp.folder()), 1);  // the key of another section does not count
  settings.showOffset = 0;
  ASSERT_EQ(saveShowOffset(settings), "");
  // The new key goes at the end of [Offset], after its existing keys and before the next section,
  // and the CRLF line endings are kept.
  EXPECT_EQ(readBytes(temp.file("config.ini")),
            "[Other]\r\nShow=0\r\n[Offset]\r\nKeep=5\r\nShow=0\r\n[Last]\r\nx=1\r\n");
  EXPECT_EQ(readShowOffset(temp.folder()), 0);
  settings.showOffset = 1;
  ASSERT_EQ(saveShowOffset(settings), "");
  // The stored value flips back, so a later save overrides the earlier one.
  EXPECT_EQ(readShowOffset(temp.folder()), 1);

  // With the profile gone, saving creates a file holding only the [Offset] section.
  std::filesystem::remove(temp.file("config.ini"));
  settings.showOffset = 0;
  ASSERT_EQ(saveShowOffset(settings), "");
  EXPECT_EQ(readBytes(temp.file("config.ini")), "[Offset]\r\nShow=0\r\n");
}

// The activation energy lives in [Summary] as ActivationEnergy. Section and key names match
// regardless of case, and spaces around '=' are allowed. Zero, 1001, text after the number and nan
// all fall back to 83.144.
TEST(ProfileFile, ActivationEnergyIsReadInItsRangeAndWrittenBesideOtherSections) {
  TempFolder temp;
  AppSettings settings;
  settings.dataFolder = temp.folder();
  EXPECT_DOUBLE_EQ(readActivationEnergy(temp.folder()), 83.144);  // no file
  struct Case {
    const char* profile;
    double energy;
  };
  const Case cases[] = {
      {"[Summary]\r\nActivationEnergy=100.5\r\n", 100.5},
      {"[summary]\r\nactivationenergy = 60\r\n", 60.0},
      {"[Summary]\r\nActivationEnergy=0\r\n", 83.144},
      {"[Summary]\r\nActivationEnergy=1001\r\n", 83.144},
      {"[Summary]\r\nActivationEnergy=12kJ\r\n", 83.144},
      {"[Summary]\r\nActivationEnergy=nan\r\n", 83.144},
      {"[Other]\r\nActivationEnergy=50\r\n", 83.144},
  };
  for (const Case& c : cases) {
    writeBytes(temp.file("config.ini"), c.profile);
    EXPECT_DOUBLE_EQ(readActivationEnergy(temp.folder()), c.energy) << c.profile;
    // loadSettings must apply the same reading and fallback as readActivationEnergy.
    EXPECT_DOUBLE_EQ(loadSettings(temp.folder()).activationEnergy, c.energy) << c.profile;
  }

  writeBytes(temp.file("config.ini"), "[Offset]\r\nShow=0\r\n");
  settings.activationEnergy = 120.25;
  ASSERT_EQ(saveActivationEnergy(settings), "");
  // A missing [Summary] section is appended at the end, after the sections already there.
  EXPECT_EQ(readBytes(temp.file("config.ini")), "[Offset]\r\nShow=0\r\n[Summary]\r\nActivationEnergy=120.25\r\n");
  settings.activationEnergy = 83.144;
  ASSERT_EQ(saveActivationEnergy(settings), "");
  // Saving again rewrites the value in place instead of adding a second section, and writes it as
  // 83.144 with no padding digits.
  EXPECT_EQ(readBytes(temp.file("config.ini")), "[Offset]\r\nShow=0\r\n[Summary]\r\nActivationEnergy=83.144\r\n");
  // The [Offset] section is still read correctly after the activation energy save rewrote the
  // profile.
  EXPECT_EQ(readShowOffset(temp.folder()), 0);
}

TEST(ProfileFile, ExpectedPasswordsDefaultAndCanBeReplacedBySite) {
  TempFolder temp;
  AppSettings loaded = loadSettings(temp.folder());
  EXPECT_EQ(loaded.managementPasswordExpected, "ZEPHY");
  EXPECT_EQ(loaded.servicePasswordExpected, "brumel");

  writeBytes(temp.file("config.ini"),
             "[Offset]\r\nShow=1\r\n[Passwords]\r\nManagement=North7\r\nService=\r\n");
  loaded = loadSettings(temp.folder());
  EXPECT_EQ(loaded.managementPasswordExpected, "North7");
  EXPECT_EQ(loaded.servicePasswordExpected, "brumel") << "an empty value keeps the default";

  loaded.showOffset = 0;
  // Rewriting the profile for one option must not drop the [Passwords] section.
  ASSERT_EQ(saveShowOffset(loaded), "");
  EXPECT_EQ(loadSettings(temp.folder()).managementPasswordExpected, "North7")
      << "saving an option keeps the site's passwords";
}

// The program folder comes from ARDENO_HOME when it is set, with a '/' appended. Otherwise it is
// XDG_CONFIG_HOME plus 'ardeno/'.
TEST(ProgramFolder, ArdenoHomeThenXdgConfigHome) {
  const char* savedHome = std::getenv("ARDENO_HOME");
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  // The values are copied into strings because the text getenv returns may be overwritten by the
  // setenv calls below.
  const std::string home = savedHome ? savedHome : "";
  const std::string xdg = savedXdg ? savedXdg : "";
  ::setenv("ARDENO_HOME", "/opt/ardeno-home", 1);
  EXPECT_EQ(defaultProgramFolder(), "/opt/ardeno-home/");
  ::unsetenv("ARDENO_HOME");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // ARDENO_HOME was unset first, since it takes precedence over XDG_CONFIG_HOME.
  EXPECT_EQ(defaultProgramFolder(), "/cfg/ardeno/");
  // Each variable is put back as it was found, set or unset, so later tests see the original
  // environment.
  savedHome ? ::setenv("ARDENO_HOME", home.c_str(), 1) : ::unsetenv("ARDENO_HOME");
  savedXdg ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace ardeno
