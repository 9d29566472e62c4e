/*
 * Checks how ardeno-cli handles texts from loggers and log files, which are bytes of the site's
 * code page: Windows-1252 when the home holds no config.ini, GBK when config.ini names it. Every
 * JSON field must come out as UTF-8, a name typed in UTF-8 must be stored in the logger's code
 * page within its byte limit, and control characters must be shown escaped rather than sent to the
 * terminal. CodePageWords pairs raw bytes with their expected UTF-8; useCodePage must run before
 * the CLI so the code page is in place, and values outside that table are checked against
 * codePageToUtf8 of the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "identify_sim_process.h"
#include "info_cli_runner.h"
#include "logdata/log_file.h"
#include "logdata/text_codepage.h"

namespace ardeno::test_support {
namespace {

using nlohmann::json;

// Logger texts are bytes of the site's code page; these are the same words in both code pages.
struct CodePageWords {
  const char* configIni;  // contents of config.ini, empty for the default code page
  const char* name;       // raw bytes as the logger or the file holds them
  const char* nameUtf8;
  const char* serial;
  const char* serialUtf8;
};
// Each serial is exactly 10 raw bytes, four then six digits, as writeLogWithCodePageTexts copies
// them; the literals are split so a hex escape does not swallow the digits after it.
const CodePageWords kWindows1252 = {"", "K\xFChlraum \xB0", "K\xC3\xBChlraum \xC2\xB0",
                                    "SN\xE9\xE8"
                                    "000001",
                                    "SN\xC3\xA9\xC3\xA8"
                                    "000001"};
const CodePageWords kGbk = {"[Text]\r\nCodePage=GBK\r\n", "\xC0\xE4\xBF\xE2", "\xE5\x86\xB7\xE5\xBA\x93",
                            "\xB1\xB1\xBE\xA9"
                            "000001",
                            "\xE5\x8C\x97\xE4\xBA\xAC"
                            "000001"};

void useCodePage(const TempFolder& home, const CodePageWords& words) {
  // An empty configIni writes nothing, which leaves the default code page.
  if (*words.configIni) writeBytes(home.file("config.ini"), words.configIni);
}

json parsedJson(const CliRun& run, const std::string& what) {
  EXPECT_EQ(run.status, 0) << what << ": " << run.err;
  // Parsing without exceptions yields a discarded value on bad output, so a broken run fails an
  // expectation instead of throwing out of the test.
  const json parsed = json::parse(run.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << what << ": " << run.out;
  return parsed;
}

// A named-channel log whose every text field holds bytes of 0x80 and above, time stamps included.
std::string writeLogWithCodePageTexts(const TempFolder& home, const CodePageWords& words) {
  auto data = std::make_unique<LogDataSet>();
  std::memcpy(data->loggerName.data(), words.name, std::strlen(words.name));
  // The serial is copied as exactly 10 bytes whatever its length, so every CodePageWords serial
  // needs at least 10; none of the texts is copied with a terminator.
  std::memcpy(data->serialNumber.data(), words.serial, 10);
  std::memcpy(data->firmwareText.data(), "V\xB2.1\xB3", 5);
  data->modelCode = kNamedChannelsModel;
  data->channelCount = 2;
  data->channelName = {words.name, "\xB0\xB1"};
  data->channelUnit = {
      "\xB0"
      "C",
      "\xB0"
      "F"};
  data->channelDecimals = {1, 1};
  data->sampleCount = 2;
  std::memcpy(data->timeStamps[0].data(), "2024030512000\xB9", 14);
  std::memcpy(data->timeStamps[1].data(),
              "\xA9\xA9"
              "240305143015",
              14);
  const std::string path = home.file("texts.ardx");
  EXPECT_TRUE(writeLogFile(*data, path).ok());
  return path;
}

TEST(CodePageCli, EveryJsonCommandCarriesEveryTextFieldAsUtf8) {
  for (const CodePageWords* words : {&kWindows1252, &kGbk}) {
    SCOPED_TRACE(words->nameUtf8);
    TempFolder home;
    useCodePage(home, *words);
    // The page name follows the same rule as useCodePage: GBK when config.ini is written,
    // Windows-1252 otherwise.
    const std::string page = *words->configIni ? "GBK" : "Windows-1252";

    const json info = parsedJson(
        runCli(home.folder(), {"info", "--json", writeLogWithCodePageTexts(home, *words)}), "info");
    EXPECT_EQ(info["loggerName"], words->nameUtf8);
    EXPECT_EQ(info["serialNumber"], words->serialUtf8);
    // Expected values come from codePageToUtf8 of the same bytes, so one expectation holds for
    // either code page.
    EXPECT_EQ(info["firmwareText"], codePageToUtf8("V\xB2.1\xB3", *textCodePageNamed(page)));
    EXPECT_EQ(info["first"], codePageToUtf8("2024030512000\xB9", *textCodePageNamed(page)));
    EXPECT_EQ(info["last"], codePageToUtf8("\xA9\xA9"
                                           "240305143015",
                                           *textCodePageNamed(page)));
    EXPECT_EQ(info["channels"][0]["name"], words->nameUtf8);
    EXPECT_EQ(info["channels"][1]["name"], codePageToUtf8("\xB0\xB1", *textCodePageNamed(page)));
    EXPECT_EQ(info["channels"][0]["unit"], codePageToUtf8("\xB0"
                                                          "C",
                                                          *textCodePageNamed(page)));
    EXPECT_EQ(info["channels"][1]["label"], codePageToUtf8("\xB0"
                                                           "F",
                                                           *textCodePageNamed(page)));

    // The simulator is given the raw code-page bytes for serial, name, model text and firmware, as
    // a logger would hold them.
    SimProcess sim({"--type", "1", "--model", "4", "--serial", words->serial, "--set",
                    std::string("name=") + words->name, "--set", "model-text=\xB5T-1", "--set",
                    "firmware=\xB2.10"});
    ASSERT_FALSE(sim.path().empty());
    // The port is reached through a name that is not UTF-8 at all.
    const std::string port = home.file("port-\xFF");
    // The byte 0xFF never occurs in UTF-8, so the port path the CLI gets cannot be printed as it
    // stands.
    std::filesystem::create_symlink(sim.path(), port);

    const json identify =
        parsedJson(runCli(home.folder(), {"identify", "--port", port, "--json"}), "identify");
    // identify reports the logger's serial as its address.
    EXPECT_EQ(identify["address"], words->serialUtf8);
    // The port is echoed with the invalid byte replaced by U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(identify["port"], home.file("port-\xEF\xBF\xBD"));

    const json config =
        parsedJson(runCli(home.folder(), {"config", "read", "--port", port, "--json"}), "config");
    EXPECT_EQ(config["name"], words->nameUtf8);
    EXPECT_EQ(config["serialNumber"], words->serialUtf8);
    EXPECT_EQ(config["model"], codePageToUtf8("\xB5T-1", *textCodePageNamed(page)));
    EXPECT_EQ(config["firmware"], codePageToUtf8("\xB2.10", *textCodePageNamed(page)));
  }
}

// A logger name with terminal control sequences must not reach the terminal as such.
TEST(CodePageCli, TerminalOutputShowsControlCharactersInsteadOfSendingThem) {
  TempFolder home;
  // Only the raw fields are used, so the UTF-8 ones stay empty; the serial is exactly the 10 bytes
  // the log writer copies.
  const CodePageWords hostile = {"", "\x1B]0;pwned\x07\x1B[2J", "", "\x1B[31mSN001", ""};
  const std::string file = writeLogWithCodePageTexts(home, hostile);
  SimProcess sim({"--type", "1", "--model", "4", "--serial", hostile.serial, "--set",
                  std::string("name=") + hostile.name});
  ASSERT_FALSE(sim.path().empty());
  const std::vector<std::vector<std::string>> commands = {
      {"info", file}, {"identify", "--port", sim.path()}, {"config", "read", "--port", sim.path()}};
  for (const auto& command : commands) {
    const CliRun run = runCli(home.folder(), command);
    EXPECT_EQ(run.status, 0) << command[0] << ": " << run.err;
    // Neither the escape nor the bell byte may reach stdout; the escape must appear as the four
    // characters \x1B, with the rest of the text kept.
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << command[0] << ": " << run.out;
    EXPECT_EQ(run.out.find('\x07'), std::string::npos) << command[0];
    EXPECT_NE(run.out.find("\\x1B[31mSN001"), std::string::npos) << command[0] << ": " << run.out;
  }
}

TEST(CodePageCli, ConfigWriteStoresTheNameInTheLoggersCodePage) {
  struct Case {
    const CodePageWords* page;
    std::string name;  // as typed (UTF-8)
    int status;
    std::string nameReadBack;  // UTF-8, when written
    std::string error;         // part of the refusal, when refused
  };
  // The 24-byte limit is counted in the logger's code page, not in UTF-8: 22 'a' plus this
  // character are 25 UTF-8 bytes but 24 GBK bytes and are kept, 23 'a' make 25 GBK bytes and are
  // refused; in Windows-1252, 23 'b' plus two u-umlauts are 25 bytes and refused.
  const std::string cold = "\xE5\x86\xB7";  // one character, two bytes in GBK
  const Case cases[] = {
      {&kWindows1252, "K\xC3\xBChlraum", 0, "K\xC3\xBChlraum", ""},
      {&kWindows1252, "\xE5\x86\xB7\xE5\xBA\x93", 2, "", "cannot hold"},  // no Chinese in Windows-1252
      {&kGbk, "\xE5\x86\xB7\xE5\xBA\x93", 0, "\xE5\x86\xB7\xE5\xBA\x93", ""},
      // The name's field holds 24 bytes: a name that fills it is kept whole, a longer one is refused
      // and the logger keeps its name, never a cut one.
      {&kGbk, std::string(22, 'a') + cold, 0, std::string(22, 'a') + cold, ""},
      {&kGbk, std::string(23, 'a') + cold, 2, "", "at most 24 bytes"},
      {&kWindows1252, std::string(24, 'b'), 0, std::string(24, 'b'), ""},
      {&kWindows1252, std::string(23, 'b') + "\xC3\xBC\xC3\xBC", 2, "", "at most 24 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder home;
    useCodePage(home, *c.page);
    // Every case starts from a logger named Before, so a refusal shows as that name read back
    // unchanged.
    SimProcess sim({"--type", "1", "--model", "4", "--set", "name=Before"});
    ASSERT_FALSE(sim.path().empty());
    const CliRun write = runCli(home.folder(), {"config", "write", "--port", sim.path(), "name=" + c.name});
    EXPECT_EQ(write.status, c.status) << write.out << write.err;
    const json config =
        parsedJson(runCli(home.folder(), {"config", "read", "--port", sim.path(), "--json"}), "read");
    if (c.status == 0) {
      EXPECT_EQ(config["name"], c.nameReadBack);
    } else {
      EXPECT_NE(write.err.find(c.error), std::string::npos) << write.err;
      EXPECT_EQ(config["name"], "Before");
    }
  }
}

// The saved name is UTF-8 without control characters, so every listing shows the log.
TEST(CodePageCli, DownloadFromALoggerWithCodePageBytesInItsSerialNumber) {
  TempFolder home;
  SimProcess sim({"--type", "1", "--model", "5", "--serial", "\xE9\x1B[2J-0001", "--set", "logs=20"});
  ASSERT_FALSE(sim.path().empty());
  const CliRun run = runCli(home.folder(), {"download", "--port", sim.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  std::smatch saved;
  ASSERT_TRUE(std::regex_search(run.out, saved, std::regex("saved: (.*)\n"))) << run.out;
  const std::string name = std::filesystem::path(saved[1].str()).filename();
  // The first 11 bytes are the two-byte UTF-8 form of the serial's first byte and nine more: the
  // escape byte is gone and the rest of the serial follows.
  EXPECT_EQ(name.substr(0, 11), "\xC3\xA9[2J-0001_") << name;
  // validUtf8 returning the name unchanged means it was valid UTF-8 already.
  EXPECT_EQ(validUtf8(name), name);
  std::vector<std::string> listed;
  for (const auto& entry : std::filesystem::directory_iterator(home.folder() + "Logfiles"))
    listed.push_back(entry.path().filename());
  // Logfiles must hold exactly this one file, under the same name.
  EXPECT_EQ(listed, std::vector<std::string>{name});
}

}  // namespace
}  // namespace ardeno::test_support
