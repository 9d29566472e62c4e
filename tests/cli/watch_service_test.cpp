// ardeno-cli watch as a service: the systemd user unit `cmake --install` puts in place, the options
// it takes from config.ini [Watch], and the udev monitor where udev runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "info_cli_runner.h"
#include "watch_processes.h"

namespace ardeno::test_support {
namespace {

using namespace std::chrono_literals;

// Only the watch component is installed into a fresh prefix. The expected path is built the same
// way the unit's ExecStart is checked, and normalized, so that a trailing separator on the
// temporary folder does not put a doubled slash into the expected line.
TEST(WatchService, InstallPutsAUserUnitThatStartsTheInstalledWatcher) {
  TempFolder prefix;
  const std::string install = "cmake --install '" + std::string(ARDENO_BIN_DIR) + "' --component watch --prefix '" +
                              prefix.folder() + "' > /dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  const std::string unit = readBytes(prefix.file("lib/systemd/user/ardeno-watch.service"));
  const std::string program = (std::filesystem::path(prefix.folder()) / "bin/ardeno-cli").lexically_normal().string();
  // The newlines on both sides make this a whole-line match, so an ExecStart that carried any
  // option after "watch" would fail it.
  EXPECT_NE(unit.find("\nExecStart=" + program + " watch\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("\nWantedBy=default.target\n"), std::string::npos) << unit;
}

TEST(WatchService, OptionsComeFromTheWatchSectionOfConfigIni) {
  TempFolder home;
  TempFolder links;
  // The command line below gives only --once, so the port pattern, clearing and JSON output can
  // reach the watcher only through the [Watch] section written on 535.
  BackgroundProcess sim({simProgram(), "--type", "1", "--model", "5", "--serial", "WI00000001", "--set", "logs=250",
                         "--link", links.file("logger-a")});
  // Waits up to 100 × 50 ms = 5 s for the simulator's link, so that the port exists before the
  // single pass of the watcher looks for it.
  for (int i = 0; i < 100 && !std::filesystem::exists(links.file("logger-a")); ++i)
    std::this_thread::sleep_for(50ms);
  writeBytes(home.file("config.ini"), "[Watch]\r\nPorts=" + links.file("logger-*") + "\r\nClear=1\r\nJson=1\r\n");
  const CliRun run = runCli(home.folder(), {"watch", "--once"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The expected text fixes the key order event, port, serial, so the match also depends on how
  // the event object is printed.
  EXPECT_NE(run.out.find("{\"event\":\"cleared\",\"port\":\"" + links.file("logger-a") + "\",\"serial\":\"WI00000001\""),
            std::string::npos)
      << run.out;

  // A switch that is neither 0 nor 1 is refused by its name before any port is touched.
  writeBytes(home.file("config.ini"), "[Watch]\r\nPorts=" + links.file("logger-*") + "\r\nClear=yes\r\n");
  const CliRun refused = runCli(home.folder(), {"watch", "--once"});
  // Status 2 with nothing on stdout shows that the refusal came before any event was printed.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("config.ini [Watch] Clear takes 0 or 1, not 'yes'"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
}

TEST(WatchService, TheUdevMonitorIsUsedWhereUdevRuns) {
  if (!std::filesystem::exists("/run/udev/control"))
    GTEST_SKIP() << "udev does not run here (no /run/udev/control): the watcher lists the ports once a second, "
                    "which the other watch tests cover";
  TempFolder home;
  TempFolder links;
  // --appear-after 2 makes the link appear only after the watcher below has started, so the port
  // has to be noticed as it arrives rather than found at startup.
  BackgroundProcess sim({simProgram(), "--type", "1", "--model", "5", "--serial", "WU00000001", "--set", "logs=250",
                         "--link", links.file("logger-a"), "--appear-after", "2"});
  BackgroundProcess watch({cliProgram(), "watch", "--json", "--ports", links.file("logger-*")}, home.folder());
  const auto events = waitForEvents(
      watch, [](const std::vector<nlohmann::json>& e) { return !eventsOf(e, "saved", "WU00000001").empty(); }, 60s);
  watch.signal(SIGTERM);
  EXPECT_EQ(watch.wait(30s), 0);
  // The stderr line is the only sign of which way the port was noticed; the saved event alone
  // would also pass with the once-a-second listing.
  EXPECT_NE(watch.err().find("ports are noticed through the udev monitor"), std::string::npos) << watch.err();
  EXPECT_EQ(eventsOf(events, "saved", "WU00000001").size(), 1u) << watchEventsText(events);
}

}  // namespace
}  // namespace ardeno::test_support
