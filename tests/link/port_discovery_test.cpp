/*
 * Tests the mapping between port numbers and Linux serial device paths, the parsing of a typed
 * port choice, and port discovery from a sysfs-like tree. Numbers 1 to 16 map to ttyACM0 to
 * ttyACM15, 17 to 48 to ttyUSB0 to ttyUSB31, and 49 to 64 to ttyS0 to ttyS15; any other device
 * gets number 0. The SysfsTree fixture builds tty entries with driver links and UART type files in
 * a temporary folder, so the order, filtering and limits of discovery can be checked.
 */
#include "link/port_discovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace ardeno {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(PortNumbers, MapBothWaysByOneRule) {
  const std::pair<unsigned, const char*> table[] = {
      {1, "/dev/ttyACM0"},   {16, "/dev/ttyACM15"}, {17, "/dev/ttyUSB0"},
      {48, "/dev/ttyUSB31"}, {49, "/dev/ttyS0"},    {64, "/dev/ttyS15"},
  };
  // Each row is a family boundary, checked in both directions.
  for (const auto& [number, path] : table) {
    EXPECT_EQ(devicePathOfPort(number), path);
    EXPECT_EQ(portNumberOfDevice(path), number);
  }
  EXPECT_EQ(devicePathOfPort(0), "");
  EXPECT_EQ(devicePathOfPort(65), "");
  // Paths past a family's range, outside /dev, without a digit or from another family all come
  // back as 0.
  for (const char* unnumbered : {"/dev/ttyACM16", "/dev/ttyS16", "/dev/pts/3", "/tmp/ttyACM0", "/dev/ttyACM",
                                 "/dev/ttyACMx", "/dev/ttyAMA0"}) {
    EXPECT_EQ(portNumberOfDevice(unnumbered), 0u) << unnumbered;
  }
}

// A choice may be a number, "COM" with a number, or a device path: "COM50" is number 50, which is
// ttyS1 because 49 is ttyS0. A path outside the numbered range keeps number 0 and is labelled by
// its path.
TEST(PortNumbers, ChoiceTextAndLabel) {
  EXPECT_EQ(parsePortChoice("7"), (PortEntry{7, "/dev/ttyACM6"}));
  EXPECT_EQ(parsePortChoice("COM50"), (PortEntry{50, "/dev/ttyS1"}));
  EXPECT_EQ(parsePortChoice("/dev/ttyUSB2"), (PortEntry{19, "/dev/ttyUSB2"}));
  EXPECT_EQ(parsePortChoice("/dev/pts/9"), (PortEntry{0, "/dev/pts/9"}));
  for (const char* bad : {"", "0", "65", "-1", "COM", "COMx", "ttyUSB0", " 7"})
    EXPECT_FALSE(parsePortChoice(bad).has_value()) << bad;
  EXPECT_EQ(portLabel({7, "/dev/ttyACM6"}), "COM7");
  EXPECT_EQ(portLabel({0, "/dev/pts/9"}), "/dev/pts/9");
}

// A small /sys/class/tty: device directories with a driver link and, for UARTs, a port type.
class SysfsTree : public ::testing::Test {
 protected:
  // The process id and the test name make the folder unique, so concurrent runs do not share a
  // tree; TearDown removes it.
  fs::path root =
      fs::temp_directory_path() / ("ardeno-sysfs-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(root / "drivers"); }
  void TearDown() override { fs::remove_all(root); }

  // With a driver, devices/<name>/driver links to drivers/<driver> and tty/<name>/device links to
  // the device; without one the tty has no device link at all. uartType writes the tty's type
  // file.
  void addTty(const std::string& name, const char* driver = nullptr, const char* uartType = nullptr) {
    const fs::path tty = root / "tty" / name;
    fs::create_directories(tty);
    if (driver != nullptr) {
      const fs::path device = root / "devices" / name;
      fs::create_directories(device);
      fs::create_directories(root / "drivers" / driver);
      fs::create_directory_symlink(root / "drivers" / driver, device / "driver");
      fs::create_directory_symlink(device, tty / "device");
    }
    if (uartType != nullptr) std::ofstream(tty / "type") << uartType << "\n";
  }
};

TEST_F(SysfsTree, ListsTheFourFamiliesInOrderAndByNumber) {
  addTty("ttyUSB0", "pl2303");
  addTty("ttyS1", "serial8250", "0");  // no UART behind it
  addTty("ttyS0", "serial8250", "4");
  addTty("ttyS2");  // no device at all
  addTty("ttyUSB1", "ftdi_sio");
  addTty("ttyACM10", "cdc_acm");
  addTty("ttyACM2", "cdc_acm");
  addTty("tty0");
  addTty("ptmx");
  const auto ports = discoverPorts((root / "tty").string(), "/dev");
  // ACM ports sort by number (2 before 10), then other USB ports, then UARTs, and the pl2303 port
  // ttyUSB0 comes last; ttyS1 with type 0, ttyS2 without a device, tty0 and ptmx are left out.
  EXPECT_THAT(ports, ElementsAre(PortEntry{3, "/dev/ttyACM2"}, PortEntry{11, "/dev/ttyACM10"},
                                 PortEntry{18, "/dev/ttyUSB1"}, PortEntry{49, "/dev/ttyS0"},
                                 PortEntry{17, "/dev/ttyUSB0"}));
}

// The dialog list drops the pl2303 port and ttyS0 but keeps ttyS3, number 52.
TEST_F(SysfsTree, PortDialogLeavesOutProlificAndTheFirstBuiltInPort) {
  addTty("ttyUSB0", "pl2303");
  addTty("ttyS0", "serial8250", "4");
  addTty("ttyS3", "serial8250", "4");
  addTty("ttyUSB1", "ftdi_sio");
  addTty("ttyACM0", "cdc_acm");
  EXPECT_THAT(
      discoverDialogPorts((root / "tty").string(), "/dev"),
      ElementsAre(PortEntry{1, "/dev/ttyACM0"}, PortEntry{18, "/dev/ttyUSB1"}, PortEntry{52, "/dev/ttyS3"}));
}

// Ninety ACM devices give eighty entries; ttyACM79 lies past ttyACM15, so it has number 0. A
// missing tree gives an empty list instead of an error.
TEST_F(SysfsTree, StopsAtEightyPortsAndToleratesAMissingTree) {
  for (int i = 0; i < 90; ++i) addTty("ttyACM" + std::to_string(i), "cdc_acm");
  const auto ports = discoverPorts((root / "tty").string(), "/dev");
  ASSERT_EQ(ports.size(), 80u);
  EXPECT_EQ(ports.back().path, "/dev/ttyACM79");
  EXPECT_EQ(ports.back().number, 0u) << "beyond the numbered range a port is named by its path";
  EXPECT_TRUE(discoverPorts((root / "absent").string(), "/dev").empty());
}

}  // namespace
}  // namespace ardeno
