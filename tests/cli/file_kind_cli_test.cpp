#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "info_cli_runner.h"

namespace ardeno::test_support {
namespace {

// A FIFO named like a log would block a plain open until someone writes to it; the commands that
// read logs refuse it at once. (Should one block, the writer opened here lets it go on.)
TEST(FileKindCli, CommandsReadingALogRefuseAFifoWithoutWaiting) {
  TempFolder home;
  const std::string fifo = home.file("waiting.ardx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> commands = {{"info", fifo},
                                                          {"info", "--json", fifo},
                                                          {"export", fifo, "--csv", home.file("x.csv")},
                                                          {"convert", fifo}};
  for (const auto& command : commands) {
    const CliRun run = runCli(home.folder(), command);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_NE(run.err.find("Cannot open the file " + fifo), std::string::npos)
        << command[0] << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(home.file("x.csv")));
  }
}

// A port must be a character device: a file named as the port is refused before anything is written
// into it, with the port-cannot-be-opened text.
TEST(FileKindCli, CommandsTalkingToALoggerRefuseAPortThatIsAFile) {
  TempFolder home;
  const std::string file = home.file("notes.txt");
  writeBytes(file, "precious");
  const std::vector<std::vector<std::string>> commands = {
      {"identify", "--port", file}, {"config", "read", "--port", file}, {"download", "--port", file}};
  for (const auto& command : commands) {
    const CliRun run = runCli(home.folder(), command);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_NE(run.out.find("\r\n Connect failed: port " + file + " can not be opened.\n"), std::string::npos)
        << command[0] << ": " << run.out << run.err;
    EXPECT_EQ(readBytes(file), "precious") << command[0];
  }
}

}  // namespace
}  // namespace ardeno::test_support
