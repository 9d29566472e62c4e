/*
 * Runs ardeno-cli ports against a fake /sys/class/tty tree built in a temporary folder and passed
 * with --sysfs. It checks the text listing, the JSON listing and the failure when no tty entries
 * exist. makeSysfs links each tty entry to a device folder and that folder to a driver folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "info_cli_runner.h"
#include "link/link_texts.h"

namespace ardeno::test_support {
namespace {

namespace fs = std::filesystem;

// A /sys/class/tty with one CDC ACM logger and one Prolific adapter.
void makeSysfs(const fs::path& root) {
  for (const auto& [name, driver] : {std::pair{"ttyUSB3", "pl2303"}, std::pair{"ttyACM1", "cdc_acm"}}) {
    fs::create_directories(root / "tty" / name);
    fs::create_directories(root / "devices" / name);
    fs::create_directories(root / "drivers" / driver);
    fs::create_directory_symlink(root / "drivers" / driver, root / "devices" / name / "driver");
    fs::create_directory_symlink(root / "devices" / name, root / "tty" / name / "device");
  }
}

TEST(PortsCli, ListsNumbersAndPathsInSearchOrder) {
  TempFolder home;
  const fs::path sysfs = fs::path(home.folder()) / "sys";
  makeSysfs(sysfs);
  const CliRun text = runCli(home.folder(), {"ports", "--sysfs", (sysfs / "tty").string()});
  EXPECT_EQ(text.status, 0) << text.err;
  // ttyUSB3 is created first but listed second, so both the order and the COM numbers come from
  // the command, not from creation order.
  EXPECT_EQ(text.out, "COM2   /dev/ttyACM1\nCOM20  /dev/ttyUSB3\n");

  const CliRun json = runCli(home.folder(), {"ports", "--json", "--sysfs", (sysfs / "tty").string()});
  ASSERT_EQ(json.status, 0);
  const auto list = nlohmann::json::parse(json.out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["number"], 20);
  EXPECT_EQ(list[1]["path"], "/dev/ttyUSB3");
}

TEST(PortsCli, NoPortsSaysSoAndFails) {
  TempFolder home;
  // Nothing is built at this path, so nothing goes to standard output and standard error holds
  // only the shared no-devices text.
  const CliRun run = runCli(home.folder(), {"ports", "--sysfs", home.file("none")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string(ardeno::text::kNoDevices) + "\n");
}

}  // namespace
}  // namespace ardeno::test_support
